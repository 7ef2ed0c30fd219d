// Canvas group alpha and flags, combined down the hierarchy.
#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas_group_registry.h"
#include "platform/ui/graphic.h"

namespace gw {
namespace {

// Calls fn for every enabled group from the object itself up to its root. Several groups on one
// object all count, and nothing stops the walk early, so fn must combine results in a way that
// does not depend on order.
template <class Fn>
void ForEachGroup(const GameObject& object, Fn fn) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (const CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>()) {
            if (group->enabled()) fn(*group);
        }
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    // NaN would poison every alpha below it; treat it as fully faded.
    alpha_ = alpha >= 0.0f ? std::min(alpha, 1.0f) : 0.0f;
}

// Starts at 1, so an object with no groups is unfaded. Groups of 0.5 on a panel and 0.5 on its
// parent give 0.25.
float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha(); });
    return alpha;
}

// One enabled group with the flag off locks everything below it; a group further down cannot
// unlock it again.
bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
    bool interactable = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { interactable = interactable && g.interactable; });
    return interactable;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { blocks = blocks && g.blocksRaycasts; });
    return blocks;
}

void CanvasGroup::Awake() { scene().System<CanvasGroupRegistry>().Join(*this); }

void CanvasGroup::OnDestroy() {
    if (CanvasGroupRegistry* registry = scene().FindSystem<CanvasGroupRegistry>()) registry->Leave(*this);
}

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::EffectiveAlpha(gameObject()); }

}  // namespace gw
