// Channel bookkeeping shared by every audio backend.
#include "platform/audio/audio_device.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"

namespace gw {

AudioDevice::~AudioDevice() = default;

AudioChannel AudioDevice::OpenChannel() {
    const AudioChannel id = nextChannel_++;
    channels_.emplace(id, Channel{});
    return id;
}

void AudioDevice::CloseChannel(AudioChannel channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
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
    for (const Voice& voice : c->voices) SetVoiceVolume(voice.id, c->state.volume * voice.scale);
}

void AudioDevice::Play(AudioChannel channel, std::shared_ptr<const AudioClip> clip, bool loop) {
    Channel* c = Find(channel);
    if (!c) return;
    for (auto it = c->voices.begin(); it != c->voices.end(); ++it) {
        if (!it->oneShot) {
            StopVoice(it->id);
            c->voices.erase(it);
            break;
        }
    }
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
    time_ = time;
    frame_ = frame;
    for (auto& [id, channel] : channels_) {
        auto& voices = channel.voices;
        const auto finished = std::stable_partition(voices.begin(), voices.end(),
                                                    [this](const Voice& v) { return IsVoiceSounding(v.id); });
        if (finished == voices.end()) continue;
        for (auto it = finished; it != voices.end(); ++it) StopVoice(it->id);
        voices.erase(finished, voices.end());
        Recount(channel);
    }
}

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
