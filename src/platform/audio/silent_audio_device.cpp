// The silent device times each sound by its clip's length.
#include "platform/audio/silent_audio_device.h"

#include <algorithm>
#include <limits>

#include "platform/audio/audio_clip.h"

namespace gw {

void SilentAudioDevice::StartVoice(const Voice& voice, float) {
    if (started_.size() < kRecordedStarts) {
        started_.push_back({voice.clip->name(), voice.channel, voice.oneShot, voice.loop, frame()});
    }
    const double end = voice.loop ? std::numeric_limits<double>::infinity() : time() + voice.clip->duration();
    auto it = std::find_if(ends_.begin(), ends_.end(), [&](const End& e) { return e.voice == voice.id; });
    if (it != ends_.end()) {
        it->time = end;
    } else {
        ends_.push_back({voice.id, end});
    }
}

void SilentAudioDevice::StopVoice(VoiceId voice) {
    auto it = std::find_if(ends_.begin(), ends_.end(), [&](const End& e) { return e.voice == voice; });
    if (it == ends_.end()) return;
    *it = ends_.back();
    ends_.pop_back();
}

bool SilentAudioDevice::IsVoiceSounding(VoiceId voice) {
    auto it = std::find_if(ends_.begin(), ends_.end(), [&](const End& e) { return e.voice == voice; });
    // A hair of slack so a clip of whole frames ends on the frame it should.
    return it != ends_.end() && time() + 1e-9 < it->time;
}

}  // namespace gw
