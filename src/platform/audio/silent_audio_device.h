// The audio device of headless runs and of machines without sound: plays in silence.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.h"

namespace gw {

// Sounds last exactly their clip's length in game time, so a headless run
// sees the same playing state on every machine.
class SilentAudioDevice final : public AudioDevice {
public:
    // Every sound started since the device was made, in order.
    struct Started {
        std::string clip;
        AudioChannel channel = 0;
        bool oneShot = false;
        bool loop = false;
        std::int64_t frame = 0;
    };

    std::string Describe() const override { return "silent"; }
    const std::vector<Started>& started() const { return started_; }

protected:
    void StartVoice(const Voice& voice, float volume) override;
    void StopVoice(VoiceId voice) override { ends_.erase(voice); }
    void SetVoiceVolume(VoiceId, float) override {}
    bool IsVoiceSounding(VoiceId voice) override;

private:
    std::vector<Started> started_;
    std::unordered_map<VoiceId, double> ends_;  // game time a voice ends; looping voices never do
};

}  // namespace gw
