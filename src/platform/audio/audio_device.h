// The engine's sound output: channels that play clips, behind a backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gw {

class AudioClip;
class Log;

// Names one channel of a device; 0 is no channel.
using AudioChannel = std::uint32_t;

// What a channel is doing, the same whichever backend plays it.
struct AudioChannelState {
    float volume = 1.0f;
    std::shared_ptr<const AudioClip> clip;  // the last clip given to Play
    bool loop = false;
    bool clipPlaying = false;  // the Play sound still sounds
    std::size_t oneShots = 0;  // one-shots still sounding
    bool isPlaying() const { return clipPlaying || oneShots > 0; }
};

// Channels and their sounds are kept here; a backend only makes them audible.
// A channel plays one clip at a time through Play, plus any number of one-shots
// on top. Every sound of a channel follows the channel's volume as it changes
// (times the one-shot's own scale), so fading a channel fades its one-shots too.
// Sounds that end by themselves are noticed in Update, once a frame, so state
// changes between frames only through calls made on the device.
class AudioDevice {
public:
    AudioDevice() { finished_.reserve(kFinishedRoom); }
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    virtual std::string Describe() const = 0;

    AudioChannel OpenChannel();
    void CloseChannel(AudioChannel channel);  // stops its sounds

    // Volume is clamped to 0..1 and applies at once to what is sounding.
    void SetVolume(AudioChannel channel, float volume);
    // Replaces the channel's clip sound (one-shots go on). A null or empty clip plays nothing.
    void Play(AudioChannel channel, std::shared_ptr<const AudioClip> clip, bool loop);
    void PlayOneShot(AudioChannel channel, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    void Stop(AudioChannel channel);  // the clip sound and every one-shot
    bool IsPlaying(AudioChannel channel) const;
    // Null for a channel that is not open.
    const AudioChannelState* State(AudioChannel channel) const;
    std::size_t ChannelCount() const;

    // The engine calls this at the start of each frame: drops finished sounds.
    void Update(double time, std::int64_t frame);

protected:
    using VoiceId = std::uint64_t;
    struct Voice {
        VoiceId id = 0;
        AudioChannel channel = 0;
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        bool oneShot = false;
        float scale = 1.0f;  // times the channel volume
    };

    double time() const { return time_; }
    std::int64_t frame() const { return frame_; }

    // Backend hooks. StopVoice is also how a finished voice is released.
    virtual void StartVoice(const Voice& voice, float volume) = 0;
    virtual void StopVoice(VoiceId voice) = 0;
    virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
    virtual bool IsVoiceSounding(VoiceId voice) = 0;

private:
    struct Channel {
        AudioChannelState state;
        std::vector<Voice> voices;  // the clip voice, if any, is marked !oneShot
    };
    Channel* Find(AudioChannel channel);
    const Channel* Find(AudioChannel channel) const;
    void Start(AudioChannel id, Channel& channel, std::shared_ptr<const AudioClip> clip, bool loop, bool oneShot,
               float scale);
    void StopAll(Channel& channel);
    static void Recount(Channel& channel);

    std::map<AudioChannel, Channel> channels_;
    static constexpr std::size_t kVoiceRoom = 128;
    static constexpr std::size_t kFinishedRoom = 64;  // a busy frame's ended voices, without growing
    std::vector<VoiceId> finished_;                   // scratch for Update
    AudioChannel nextChannel_ = 1;
    VoiceId nextVoice_ = 1;
    double time_ = 0.0;
    std::int64_t frame_ = 0;
};

// Windowed runs get the SDL_mixer device, or the silent one (with one warning
// in `log`) when no sound device can be opened; headless runs the silent one.
std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless, Log& log);

}  // namespace gw
