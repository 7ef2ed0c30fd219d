// The silent device times each sound by its clip's length.
#include "platform/audio/silent_audio_device.h"

#include <limits>

#include "platform/audio/audio_clip.h"

namespace gw {

void SilentAudioDevice::StartVoice(const Voice& voice, float) {
    started_.push_back({voice.clip->name(), voice.channel, voice.oneShot, voice.loop, frame()});
    ends_[voice.id] = voice.loop ? std::numeric_limits<double>::infinity() : time() + voice.clip->duration();
}

bool SilentAudioDevice::IsVoiceSounding(VoiceId voice) {
    auto it = ends_.find(voice);
    // A hair of slack so a clip of whole frames ends on the frame it should.
    return it != ends_.end() && time() + 1e-9 < it->second;
}

}  // namespace gw
