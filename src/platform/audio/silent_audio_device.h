// The audio device of headless runs and of machines without sound: plays in silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace gw {

// Sounds last exactly their clip's length in game time, so a headless run
// sees the same playing state on every machine.
class SilentAudioDevice final : public AudioDevice {
public:
    // The first sounds started since the device was made, in order: enough
    // for a test to read, bounded so a long run does not keep every sound.
    static constexpr std::size_t kRecordedStarts = 256;
    struct Started {
        std::string clip;
        AudioChannel channel = 0;
        bool oneShot = false;
        bool loop = false;
        std::int64_t frame = 0;
    };

    // The record and the sounding list have their room from the start.
    SilentAudioDevice() {
        started_.reserve(kRecordedStarts);
        ends_.reserve(kSoundingRoom);
    }
    std::string Describe() const override { return "silent"; }
    const std::vector<Started>& started() const { return started_; }

protected:
    void StartVoice(const Voice& voice, float volume) override;
    void StopVoice(VoiceId voice) override;
    void SetVoiceVolume(VoiceId, float) override {}
    bool IsVoiceSounding(VoiceId voice) override;

private:
    std::vector<Started> started_;
    struct End {
        VoiceId voice;
        double time;  // game time the voice ends; looping voices never do
    };
    // A few dozen voices at most sound at once: a list that keeps its room
    // costs no allocation per sound.
    static constexpr std::size_t kSoundingRoom = 64;
    std::vector<End> ends_;
};

}  // namespace gw
