// Fades and locks a whole UI subtree at once.
#pragma once

#include "platform/scene/component.h"

namespace gw {

// Groups on an object and its parents combine: alphas multiply, interactable
// and blocksRaycasts AND together. Disabled groups have no effect.
class CanvasGroup : public Component {
public:
    bool interactable = true;    // false: buttons below ignore the pointer
    bool blocksRaycasts = true;  // false: the pointer passes through the subtree

    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);  // clamped to 0..1

    static float EffectiveAlpha(const GameObject& object);
    static bool EffectiveInteractable(const GameObject& object);
    static bool EffectiveBlocksRaycasts(const GameObject& object);

    // Joining and leaving the scene's CanvasGroupRegistry; a subclass that
    // overrides these calls them.
    void Awake() override;
    void OnDestroy() override;

private:
    float alpha_ = 1.0f;
};

}  // namespace gw
