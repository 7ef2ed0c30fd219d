// Button press state, tint and click.
#include "platform/ui/button.h"

#include "platform/input/pointer_event.h"
#include "platform/scene/scene.h"
#include "platform/ui/button_registry.h"
#include "platform/ui/canvas_group.h"

namespace gw {

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(gameObject());
}

// The disabled check comes first because pressed_ can still be set when a canvas group or the
// interactable flag locks the button in the middle of a press.
Color Button::CurrentTint() const {
    if (!IsInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

// held_ remembers whether the press was accepted, so a button that unlocks while the pointer is
// down still gives no click.
void Button::OnPointerDown(const PointerEventData&) {
    held_ = IsInteractable();
    pressed_ = held_;
}

// Leaving the button clears only pressed_; held_ survives, so dragging back restores the pressed
// tint.
void Button::OnDrag(const PointerEventData& data) { pressed_ = held_ && data.isOverPressTarget; }

void Button::OnPointerUp(const PointerEventData& data) {
    // Decided before the flags are cleared, and raised after, so handlers already see the button
    // released.
    const bool click = held_ && data.isOverPressTarget && IsInteractable();
    held_ = false;
    pressed_ = false;
    if (click) onClick.Raise();
}

void Button::OnDisable() {
    held_ = false;
    pressed_ = false;
}

void Button::Awake() { scene().System<ButtonRegistry>().Join(*this); }

void Button::OnDestroy() {
    if (ButtonRegistry* registry = scene().FindSystem<ButtonRegistry>()) registry->Leave(*this);
}

}  // namespace gw
