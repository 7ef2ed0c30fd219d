// Component helpers: activation, routines and delayed calls.
#include "platform/scene/component.h"

#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/flow/delayed_calls.h"
#include "platform/flow/routine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace gw {

// Passes a component's requests on to its owner's scene, with the component itself as the key for
// its routines and delayed calls. The accessors go through owner_, which GameObject::Attach sets
// after construction, so a component's constructor can't use them. SetEnabled and
// isActiveAndEnabled check owner_ and work without one.
Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Services& Component::services() const { return owner_->scene().services(); }
const Clock& Component::time() const { return services().clock(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_) return;
    if (enabled) {
        // Before Awake just the flag is stored; Scene::Wake reads it once Awake has run. On an
        // inactive object, ActivateTree reads it later.
        if (owner_->activeInHierarchy() && awakened_) scene().Enable(*this);
    } else {
        // Routines aren't stopped here, unlike when the object is deactivated.
        scene().Disable(*this);
    }
}

void Component::StartRoutine(Routine routine) {
    const Clock& clock = time();
    scene().routines().Start(*this, std::move(routine), clock.time, clock.requestFrame());
}

void Component::StopAllRoutines() { scene().routines().StopAll(*this); }

void Component::Invoke(CallName name, float seconds, std::function<void()> fn) {
    const Clock& clock = time();
    scene().delayedCalls().Add(*this, name.text(), clock.time + static_cast<double>(seconds), clock.requestFrame(),
                               std::move(fn));
}

void Component::CancelInvoke(std::string_view name) { scene().delayedCalls().Cancel(*this, &name); }
void Component::CancelInvoke() { scene().delayedCalls().Cancel(*this, nullptr); }
bool Component::IsInvoking(std::string_view name) const { return scene().delayedCalls().Has(*this, name); }

}  // namespace gw
