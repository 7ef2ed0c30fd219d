// The SDL_mixer device on the dummy driver, and the fall back to silence.
#include "platform/audio/mixer_audio_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/app/event_log.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/silent_audio_device.h"
#include "platform/base/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "support/event_lines.h"

namespace gw {
namespace {

// Long enough that nothing ends by itself while a test looks at it.
std::shared_ptr<const AudioClip> LongClip(const std::string& name) {
    // One steady, quiet note of five seconds.
    SynthRecipe recipe{.notes = {{.duration = 5.0f, .startHz = 220.0f, .endHz = 220.0f, .gain = 0.1f}}};
    return AudioClip::Synthesize(name, recipe);
}

// Volumes of the mixer channels that are playing, in channel order.
std::vector<int> PlayingVolumes() {
    std::vector<int> out;
    // An argument of -1 asks for the number of channels without changing it.
    const int count = Mix_AllocateChannels(-1);
    for (int i = 0; i < count; ++i) {
        // A volume of -1 likewise reads the current setting, on SDL_mixer's scale of 0 to 128.
        // Idle channels are skipped, so the result does not depend on how many the device has
        // allocated.
        if (Mix_Playing(i) != 0) out.push_back(Mix_Volume(i, -1));
    }
    return out;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // The name is kept as a pointer and must outlive this object; the value is handed straight to
    // setenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        // The old value is copied because the setenv below may invalidate the pointer from getenv.
        if (had_) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            // A variable that did not exist is removed again, since an empty one is not the same
            // as none.
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The setup passes 0 to setenv, so a driver chosen from outside is kept. ScopedEnv passes 1,
// because its value has to win.
class MixerTest : public testing::Test {
protected:
    // ctest sets this; a hand run should not make noise either.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};

TEST_F(MixerTest, OpensOnTheDummyDriverAndClosesSdlAudioAgain) {
    std::string error;
    std::unique_ptr<MixerAudioDevice> device = MixerAudioDevice::Open(error);
    ASSERT_NE(device, nullptr) << error;
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_NE(device->Describe().find("dummy"), std::string::npos) << device->Describe();
    // Destroying the device shuts the audio subsystem down, which the next check and the second
    // Open depend on.
    device.reset();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // And again, as a second engine in the same process would.
    device = MixerAudioDevice::Open(error);
    ASSERT_NE(device, nullptr) << error;
}

TEST_F(MixerTest, RefusesASecondDeviceWhileOneIsOpen) {
    std::string error;
    const std::unique_ptr<MixerAudioDevice> first = MixerAudioDevice::Open(error);
    ASSERT_NE(first, nullptr) << error;
    // SDL_mixer has one output for the whole process, so a second device would share and later
    // close the first one's. Open returns null instead.
    EXPECT_EQ(MixerAudioDevice::Open(error), nullptr);
    EXPECT_NE(error.find("already open"), std::string::npos) << error;
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the refusal must not close the first";
}

TEST_F(MixerTest, SoundsGetMixerChannelsThatFollowTheChannelVolume) {
    std::string error;
    const std::unique_ptr<MixerAudioDevice> device = MixerAudioDevice::Open(error);
    ASSERT_NE(device, nullptr) << error;
    const auto music = LongClip("music");
    const auto hit = LongClip("hit");
    const AudioChannel channel = device->OpenChannel();

    device->SetVolume(channel, 0.5f);
    device->Play(channel, music, true);
    // SDL_mixer's full volume is 128, so a channel at 0.5 gives 64.
    EXPECT_EQ(PlayingVolumes(), (std::vector<int>{64}));
    device->PlayOneShot(channel, hit);
    device->PlayOneShot(channel, hit, 0.5f);
    // The last one-shot has its own 0.5 on top: 128 * 0.5 * 0.5 = 32.
    EXPECT_EQ(PlayingVolumes(), (std::vector<int>{64, 64, 32}));
    device->SetVolume(channel, 1.0f);
    // Sounds already playing are set again from their own volumes: 128 * 1.0 * 0.5 = 64 for the
    // quieter one.
    EXPECT_EQ(PlayingVolumes(), (std::vector<int>{128, 128, 64}));
    // Three sounds have started so far, but from two clips.
    EXPECT_EQ(device->CachedClipCount(), 2u) << "a clip converts once, however often it plays";

    device->Update(0.1, 6);
    EXPECT_TRUE(device->IsPlaying(channel));
    EXPECT_EQ(device->State(channel)->oneShots, 2u);

    device->Play(channel, hit, false);
    // The new clip sound takes the place of the looping one, and the two one-shots stay: 1 + 2 =
    // 3.
    EXPECT_EQ(PlayingVolumes().size(), 3u) << "Play replaces the clip sound";
    device->Stop(channel);
    EXPECT_TRUE(PlayingVolumes().empty());
    EXPECT_FALSE(device->IsPlaying(channel));
}

TEST_F(MixerTest, MoreSoundsThanChannelsAllPlay) {
    std::string error;
    const std::unique_ptr<MixerAudioDevice> device = MixerAudioDevice::Open(error);
    ASSERT_NE(device, nullptr) << error;
    const auto hit = LongClip("hit");
    const AudioChannel channel = device->OpenChannel();
    // SDL_mixer starts out with eight channels, so the device has to allocate more for forty
    // sounds to play at once.
    for (int i = 0; i < 40; ++i) device->PlayOneShot(channel, hit);
    // An argument of -1 counts the playing channels of the whole mixer.
    EXPECT_EQ(Mix_Playing(-1), 40);
    EXPECT_EQ(device->State(channel)->oneShots, 40u);
    device->CloseChannel(channel);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerTest, DeadClipsLeaveTheCache) {
    std::string error;
    const std::unique_ptr<MixerAudioDevice> device = MixerAudioDevice::Open(error);
    ASSERT_NE(device, nullptr) << error;
    const AudioChannel channel = device->OpenChannel();
    auto first = LongClip("first");
    device->PlayOneShot(channel, first);
    // The sound is stopped before the clip is let go, so nothing is playing from it when the test
    // drops its pointer.
    device->Stop(channel);
    first.reset();
    const auto second = LongClip("second");
    device->PlayOneShot(channel, second);
    // One entry means that the conversion of the dead first clip is gone by the time the second
    // has been played.
    EXPECT_EQ(device->CachedClipCount(), 1u);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(MixerTest, WindowedEnginePlaysSourcesThroughTheMixer) {
    EngineSettings settings;
    // A headless engine plays silently; this setting makes the engine try the mixer.
    settings.headless = false;
    settings.echoLog = false;
    Engine engine(settings);
    ASSERT_NE(dynamic_cast<MixerAudioDevice*>(&engine.audio()), nullptr) << engine.audio().Describe();
    AudioSource* source = nullptr;
    // The builder fills in the pointer when Start loads scene 0, so source must not be used before
    // that.
    engine.scenes().Register({0, "Sound", [&](Scene& s) {
                                  source = &s.CreateObject("Music").AddComponent<AudioSource>(LongClip("m"), true);
                              }});
    std::string error;
    ASSERT_TRUE(engine.Start(0, error)) << error;
    engine.Step(1.0 / 60.0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 1);
    source->SetVolume(0.25f);
    // 128 * 0.25 = 32, set on a sound that is already playing.
    EXPECT_EQ(PlayingVolumes(), (std::vector<int>{32}));
}

TEST_F(MixerTest, NoSoundDeviceFallsBackToSilenceWithOneWarning) {
    // The old driver comes back at the end of the scope, so later tests can open a device again.
    const ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    std::string error;
    EXPECT_EQ(MixerAudioDevice::Open(error), nullptr);
    // The message names the step that failed, and the failed attempt must leave SDL audio closed.
    EXPECT_NE(error.find("SDL_INIT_AUDIO"), std::string::npos) << error;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // The listener and the log both refer to this object, so it is declared first and destroyed
    // last.
    EventLog events;
    test::EventLines lines(events);
    Log log(events);
    log.SetEcho(false);
    // Unlike Open, this function does not give null on failure; the caller gets a silent device it
    // can use as usual.
    const std::unique_ptr<AudioDevice> device = CreateAudioDevice(false, log);
    EXPECT_NE(dynamic_cast<SilentAudioDevice*>(device.get()), nullptr) << device->Describe();
    const auto logs = lines.Of("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "warning");
    EXPECT_NE(logs[0]["text"].get<std::string>().find("no sound device"), std::string::npos) << logs[0];

    EngineSettings settings;
    settings.headless = false;
    settings.echoLog = false;
    Engine engine(settings);
    // The engine takes the same fall back when it is built, so a missing sound device does not
    // keep it from running.
    EXPECT_EQ(engine.audio().Describe(), "silent");
}

}  // namespace
}  // namespace gw
