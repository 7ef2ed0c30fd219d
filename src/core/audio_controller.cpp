// Music and effects channels: fades, switches and one-shot effects.
#include "core/audio_controller.h"

#include "core/game_controller.h"
#include "core/sfx_model.h"
#include "platform/app/services.h"
#include "platform/app/event_log.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/flow/routine.h"
#include "platform/flow/tween.h"
#include "platform/inject/template.h"
#include "platform/scene/game_object.h"

namespace gw {

// Keeps one music and one effects channel in class-wide state, so callers reach them without an
// instance. Start fills that state from the first two children, takes their volumes as the levels
// to fade back up to, then applies the saved switches. Turning a channel on or off also saves the
// record, while pausing only fades. With a channel missing, playing on it does nothing.
Handle<AudioSource> AudioController::music;
Handle<AudioSource> AudioController::sfx;
float AudioController::musicVolume = 1.0f;
float AudioController::sfxVolume = 1.0f;
std::shared_ptr<const gw::SFXModel> AudioController::SFXModel;
// Shared by every host, so one host's one-shot also holds back another's.
bool AudioController::isPLayingSFX = false;

namespace {

constexpr float kSoundFade = 1.0f;
constexpr float kOneShotGap = 0.5f;

void FadeTo(AudioSource& channel, float target, float duration) {
    Handle<AudioSource> h(channel);
    tween::Float(channel, channel.volume(), target, duration, [h](float v) { h->SetVolume(v); });
}

// Clears the flag however the routine ends, also when its host is destroyed
// mid-wait; otherwise one lost host would silence every later one-shot.
struct OneShotFlag {
    OneShotFlag() { AudioController::isPLayingSFX = true; }
    ~OneShotFlag() { AudioController::isPLayingSFX = false; }
    OneShotFlag(const OneShotFlag&) = delete;
    OneShotFlag& operator=(const OneShotFlag&) = delete;
};

// The clip is taken by value: the routine outlives the call that started it, and a reference could
// dangle across the wait.
Routine PlaySFXOneTime(AudioController::Clip clip) {
    OneShotFlag flag;
    AudioController::PlaySFX(clip);
    co_await WaitSeconds{kOneShotGap};
}

}  // namespace

void AudioController::Start() {
    SFXModel = services().templates().LoadAsset<gw::SFXModel>("SFXData");
    Transform& t = transform();
    music = t.childCount() > 0 ? t.GetChild(0).gameObject().GetComponent<AudioSource>() : nullptr;
    sfx = t.childCount() > 1 ? t.GetChild(1).gameObject().GetComponent<AudioSource>() : nullptr;
    // Volumes must be read before the switches are applied, since a fade to silence would
    // otherwise be taken as the full level.
    if (AudioSource* m = music.Get()) musicVolume = m->volume();
    if (AudioSource* s = sfx.Get()) sfxVolume = s->volume();
    CheckMusicSettings();
}

void AudioController::CheckMusicSettings() {
    if (!GameController::GameModel().isSoundOn) TurnOnSound(false);
    if (!GameController::GameModel().isMusicOn) TurnOnMusic(false, 0.0f);
}

namespace {

// Switching on needs the record's switch already on; then the channel jumps
// to silence and fades up. Switching off fades down from where it is.
void SwitchChannel(AudioSource* channel, bool& recordSwitch, bool isPlay, float volume, float duration) {
    if (isPlay && !recordSwitch) return;
    if (channel) {
        // Silence comes before FadeTo, which starts from the current volume: with a stored level
        // of 0.8 the fade runs from 0 to 0.8.
        if (isPlay) channel->SetVolume(0.0f);
        FadeTo(*channel, isPlay ? volume : 0.0f, duration);
    }
    // The switch is a reference into the record, so it must be set before the save; it changes
    // even without a channel.
    recordSwitch = isPlay;
    GameController::SaveGame();
}

}  // namespace

void AudioController::TurnOnSound(bool isPlay) {
    SwitchChannel(sfx.Get(), GameController::GameModel().isSoundOn, isPlay, sfxVolume, kSoundFade);
}

void AudioController::TurnOnMusic(bool isPlay, float duration) {
    SwitchChannel(music.Get(), GameController::GameModel().isMusicOn, isPlay, musicVolume, duration);
}

void AudioController::PauseMusic(bool isToPause, float duration) {
    // With music switched off, ending a pause must not bring the volume back up.
    if (!GameController::GameModel().isMusicOn) return;
    if (AudioSource* channel = music.Get()) FadeTo(*channel, isToPause ? 0.0f : musicVolume, duration);
}

void AudioController::PlaySFX(const Clip& clip) {
    AudioSource* channel = sfx.Get();
    if (!clip || !channel) return;
    channel->PlayOneShot(clip);
    channel->services().eventLog().Write("sfx", {{"clip", clip->name()}});
}

void AudioController::PlayMusic(const Clip& clip) {
    AudioSource* channel = music.Get();
    if (!channel) return;
    channel->SetClip(clip);
    channel->Play();
}

void AudioController::PlayOneShot(const Clip& clip, Component& host) {
    // Calls inside the gap are dropped, not queued: after a clip at 0 s, one at 0.3 s is lost and
    // one at 0.6 s plays.
    if (isPLayingSFX) return;
    host.StartRoutine(PlaySFXOneTime(clip));
}

}  // namespace gw
