// Vibration feedback: a few named patterns behind a master switch.
#pragma once

#include <memory>
#include <string_view>

namespace gw {

class EventLog;

enum class HapticPreset { LightImpact, MediumImpact, Success, Failure };
std::string_view HapticPresetName(HapticPreset preset);

// Every played preset is written to the event log as `haptic` with its
// "preset", whether or not a motor exists, so headless runs show it too.
// Plays nothing while switched off (it starts on).
class Haptics {
public:
    explicit Haptics(EventLog& events) : events_(events) {}
    virtual ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    bool isEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    void Play(HapticPreset preset);

protected:
    // What a backend does with the motor; the headless one has none.
    virtual void Rumble(HapticPreset) {}

private:
    EventLog& events_;
    bool enabled_ = true;
};

// Windowed runs rumble the first haptic device or game controller, opened at
// the first Play; headless runs only log.
std::unique_ptr<Haptics> CreateHaptics(bool headless, EventLog& events);

}  // namespace gw
