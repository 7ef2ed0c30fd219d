// Channel bookkeeping shared by every audio backend.
#include "platform/audio/audio_device.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/audio/audio_clip.h"

namespace gw {

// Tracks which sounds each channel has and drives the backend through its voice hooks. Public
// calls look the channel up with Find and do nothing for an unknown id. Start numbers a voice,
// hands it to the backend and stores it; Play, Stop and Update take voices out again. Recount then
// rebuilds the playing flags from the voices left, so any change to a channel's voices must be
// followed by it.
AudioDevice::~AudioDevice() = default;

AudioChannel AudioDevice::OpenChannel() {
    // Ids count up and are not handed back on close, so a closed channel's id finds nothing.
    const AudioChannel id = nextChannel_++;
    Channel& channel = channels_.emplace(id, Channel{}).first->second;
    channel.voices.reserve(kVoiceRoom);  // a busy channel's overlapping one-shots, without growing
    return id;
}

void AudioDevice::CloseChannel(AudioChannel channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    // Must come before the erase, which discards the voice ids needed to stop the sounds.
    StopAll(it->second);
    channels_.erase(it);
}

AudioDevice::Channel* AudioDevice::Find(AudioChannel channel) {
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : &it->second;
}

const AudioDevice::Channel* AudioDevice::Find(AudioChannel channel) const {
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : &it->second;
}

void AudioDevice::SetVolume(AudioChannel channel, float volume) {
    Channel* c = Find(channel);
    if (!c) return;
    c->state.volume = std::clamp(volume, 0.0f, 1.0f);
    // A one-shot of scale 0.4 on a channel at 0.5 sounds at 0.2; the stored volume also applies to
    // sounds started later.
    for (const Voice& voice : c->voices) SetVoiceVolume(voice.id, c->state.volume * voice.scale);
}

void AudioDevice::Play(AudioChannel channel, std::shared_ptr<const AudioClip> clip, bool loop) {
    Channel* c = Find(channel);
    if (!c) return;
    for (auto it = c->voices.begin(); it != c->voices.end(); ++it) {
        if (!it->oneShot) {
            StopVoice(it->id);
            c->voices.erase(it);
            // A channel holds at most one voice that is not a one-shot, and the erase has
            // invalidated the iterator.
            break;
        }
    }
    // Recorded even when the clip is null or empty; Start then adds no voice and Recount leaves
    // clipPlaying false.
    c->state.clip = clip;
    c->state.loop = loop;
    Start(channel, *c, std::move(clip), loop, false, 1.0f);
    Recount(*c);
}

void AudioDevice::PlayOneShot(AudioChannel channel, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Channel* c = Find(channel);
    if (!c) return;
    Start(channel, *c, std::move(clip), false, true, std::clamp(volumeScale, 0.0f, 1.0f));
    Recount(*c);
}

void AudioDevice::Start(AudioChannel id, Channel& channel, std::shared_ptr<const AudioClip> clip, bool loop,
                        bool oneShot, float scale) {
    if (!clip || clip->samples().empty()) return;
    Voice voice;
    voice.id = nextVoice_++;
    voice.channel = id;
    voice.clip = std::move(clip);
    voice.loop = loop;
    voice.oneShot = oneShot;
    voice.scale = scale;
    // The backend sees a local that is moved into the vector next, so it must not keep the
    // reference; the id is what later calls use.
    StartVoice(voice, channel.state.volume * scale);
    channel.voices.push_back(std::move(voice));
}

void AudioDevice::Stop(AudioChannel channel) {
    if (Channel* c = Find(channel)) StopAll(*c);
}

void AudioDevice::StopAll(Channel& channel) {
    for (const Voice& voice : channel.voices) StopVoice(voice.id);
    channel.voices.clear();
    Recount(channel);
}

bool AudioDevice::IsPlaying(AudioChannel channel) const {
    const Channel* c = Find(channel);
    return c && c->state.isPlaying();
}

const AudioChannelState* AudioDevice::State(AudioChannel channel) const {
    const Channel* c = Find(channel);
    return c ? &c->state : nullptr;
}

std::size_t AudioDevice::ChannelCount() const { return channels_.size(); }

void AudioDevice::Update(double time, std::int64_t frame) {
    // Set before any hook runs, so a backend reading time() or frame() during this update gets the
    // current frame's values.
    time_ = time;
    frame_ = frame;
    for (auto& [id, channel] : channels_) {
        // Sounding voices keep their order; swapping rather than moving keeps each finished voice's clip
        // alive until the backend has been told to stop it. A stable_partition would take a buffer a frame.
        auto& voices = channel.voices;
        // One scratch list serves all channels, so it is emptied for each.
        finished_.clear();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < voices.size(); ++i) {
            if (!IsVoiceSounding(voices[i].id)) {
                finished_.push_back(voices[i].id);
                continue;
            }
            // With A, B, C and B finished, C swaps with B to give A, C, B, and kept ends at 2,
            // where the erase below begins.
            if (kept != i) std::swap(voices[kept], voices[i]);
            ++kept;
        }
        if (finished_.empty()) continue;
        // Voices that ended by themselves are stopped too, since this is how the backend releases
        // them.
        for (const VoiceId voice : finished_) StopVoice(voice);
        voices.erase(voices.begin() + static_cast<std::ptrdiff_t>(kept), voices.end());
        Recount(channel);
    }
}

// Leaves volume, clip and loop alone, so the state still names the last clip after it has ended.
void AudioDevice::Recount(Channel& channel) {
    channel.state.clipPlaying = false;
    channel.state.oneShots = 0;
    for (const Voice& voice : channel.voices) {
        if (voice.oneShot) {
            ++channel.state.oneShots;
        } else {
            channel.state.clipPlaying = true;
        }
    }
}

}  // namespace gw
