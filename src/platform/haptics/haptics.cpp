// The haptics switch and its event-log line.
#include "platform/haptics/haptics.h"

#include "platform/app/event_log.h"

namespace gw {

// Names presets for the event log and plays them: unless switched off, Play logs the name, then
// passes the preset to Rumble.
std::string_view HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::LightImpact:
            return "LightImpact";
        case HapticPreset::MediumImpact:
            return "MediumImpact";
        case HapticPreset::Success:
            return "Success";
        case HapticPreset::Failure:
            return "Failure";
    }
    return "?";
}

Haptics::~Haptics() = default;

void Haptics::Play(HapticPreset preset) {
    if (!enabled_) return;
    // Written before Rumble, so the log entry does not depend on what the backend finds.
    events_.Write("haptic", {{"preset", HapticPresetName(preset)}});
    Rumble(preset);
}

}  // namespace gw
