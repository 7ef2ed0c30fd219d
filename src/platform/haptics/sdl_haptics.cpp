// Haptics on SDL: a rumble on the first haptic device or game controller, if any.
#include <SDL.h>

#include "platform/haptics/haptics.h"

namespace gw {
namespace {

// Turns each preset into a strength and a length and plays it on a motor found through SDL. The
// first Rumble searches for a device, trying haptic devices before game controllers, and later
// calls reuse the result. With no motor found, Rumble does nothing.
struct Pulse {
    float strength;  // 0..1
    Uint32 milliseconds;
};

// Short and soft for taps, longer for outcomes, so they read apart by feel.
Pulse PulseOf(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::LightImpact:
            return {0.25f, 20};
        case HapticPreset::MediumImpact:
            return {0.5f, 40};
        case HapticPreset::Success:
            return {0.6f, 150};
        case HapticPreset::Failure:
            return {1.0f, 300};
    }
    return {0.0f, 0};
}

class SdlHaptics final : public Haptics {
public:
    using Haptics::Haptics;
    ~SdlHaptics() override {
        // Devices are closed before the subsystems they belong to are shut down.
        if (haptic_ != nullptr) SDL_HapticClose(haptic_);
        if (controller_ != nullptr) SDL_GameControllerClose(controller_);
        if (subsystems_ != 0) SDL_QuitSubSystem(subsystems_);
    }

protected:
    void Rumble(HapticPreset preset) override {
        if (!looked_) LookForMotor();
        const Pulse pulse = PulseOf(preset);
        if (haptic_ != nullptr) {
            SDL_HapticRumblePlay(haptic_, pulse.strength, pulse.milliseconds);
        } else if (controller_ != nullptr) {
            // Scales 0..1 to the full 16-bit range: 0.5 becomes 32767, the fraction being cut off,
            // and 1.0 becomes 65535.
            const auto level = static_cast<Uint16>(pulse.strength * 65535.0f);
            SDL_GameControllerRumble(controller_, level, level, pulse.milliseconds);
        }
    }

private:
    // Once: most desktops have no motor at all, and that is not an error.
    void LookForMotor() {
        // Set before the search, so a failed one is not repeated on every play.
        looked_ = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
            // Records only what started successfully, so the destructor quits just those
            // subsystems.
            subsystems_ |= SDL_INIT_HAPTIC;
            for (int i = 0; i < SDL_NumHaptics() && haptic_ == nullptr; ++i) {
                haptic_ = SDL_HapticOpen(i);
                // A device that opens but cannot do simple rumble is closed again, and the search
                // moves on to the next.
                if (haptic_ != nullptr && SDL_HapticRumbleInit(haptic_) != 0) {
                    SDL_HapticClose(haptic_);
                    haptic_ = nullptr;
                }
            }
        }
        // A haptic device wins; the controller subsystem is then never started.
        if (haptic_ != nullptr) return;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            subsystems_ |= SDL_INIT_GAMECONTROLLER;
            for (int i = 0; i < SDL_NumJoysticks() && controller_ == nullptr; ++i) {
                // A failed open leaves the pointer null, so the loop tries the next joystick.
                if (SDL_IsGameController(i) == SDL_TRUE) controller_ = SDL_GameControllerOpen(i);
            }
        }
    }

    bool looked_ = false;
    Uint32 subsystems_ = 0;
    SDL_Haptic* haptic_ = nullptr;
    SDL_GameController* controller_ = nullptr;
};

}  // namespace

std::unique_ptr<Haptics> CreateHaptics(bool headless, EventLog& events) {
    // The base class has an empty Rumble, so headless runs never reach SDL from here.
    if (headless) return std::make_unique<Haptics>(events);
    return std::make_unique<SdlHaptics>(events);
}

}  // namespace gw
