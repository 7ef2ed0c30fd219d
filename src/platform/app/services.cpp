// The services' few operations that are more than an accessor.
#include "platform/app/services.h"

#include "platform/app/event_log.h"
#include "platform/base/clock.h"
#include "platform/inject/template.h"
#include "platform/scene/scene_manager.h"

namespace gw {

// Carries out component requests on objects the engine owns: pacing settings are written straight
// into the shared clock, while scene loads go to the scene manager, whose answer is returned
// unchanged.
void Services::SetTargetFrameRate(int framesPerSecond) { clock_.targetFrameRate = framesPerSecond; }

bool Services::SetGameSpeed(int factor) {
    if (factor != 1 && factor != 2 && factor != 4) return false;
    // Repeating the current speed succeeds without a second log entry.
    if (clock_.gameSpeed == factor) return true;
    clock_.gameSpeed = factor;
    eventLog_.Write("speed", {{"factor", factor}});
    return true;
}

void Services::ApplyGameSpeed(bool isApplied) { clock_.isGameSpeedApplied = isApplied; }

// Dereferences prototypes_, which is null until the engine sets it.
const GameObject& Services::Prototype(const Template& recipe) { return recipe.Prototype(*prototypes_); }

bool Services::LoadScene(int index) { return scenes_.LoadScene(index); }
bool Services::LoadScene(const std::string& name) { return scenes_.LoadScene(name); }

}  // namespace gw
