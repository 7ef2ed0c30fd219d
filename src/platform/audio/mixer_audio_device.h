// The audio device of windowed runs, on SDL_mixer.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.h"

struct Mix_Chunk;

namespace gw {

// Every playing sound gets a mixer channel of its own (more are allocated
// when all are busy) with its volume set per channel. A clip is converted
// to the device's format the first time it plays, and kept while it lives.
// One per process: SDL_mixer's state is global.
class MixerAudioDevice final : public AudioDevice {
public:
    // Starts SDL audio and opens the mixer; nullptr and SDL's message on failure,
    // with SDL audio left as it was.
    static std::unique_ptr<MixerAudioDevice> Open(std::string& error);
    ~MixerAudioDevice() override;

    std::string Describe() const override { return description_; }
    std::size_t CachedClipCount() const { return chunks_.size(); }

protected:
    void StartVoice(const Voice& voice, float volume) override;
    void StopVoice(VoiceId voice) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    bool IsVoiceSounding(VoiceId voice) override;

private:
    MixerAudioDevice() = default;
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    void DropDeadChunks();
    int FreeMixChannel();

    struct Cached {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<const AudioClip*, Cached> chunks_;
    std::vector<VoiceId> mixOwners_;  // by mixer channel; 0 = free
    std::unordered_map<VoiceId, int> voiceChannels_;
    std::string description_;
};

}  // namespace gw
