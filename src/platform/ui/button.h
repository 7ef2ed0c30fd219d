// A clickable UI element: tint states and a click on release.
#pragma once

#include "platform/base/color.h"
#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class Graphic;

// A click is raised on release when the release is over the same button that
// took the press and the button is still interactable and active.
class Button : public Component {
public:
    Event<> onClick;
    bool interactable = true;

    Handle<Graphic> targetGraphic;  // what the tint applies to; empty: the graphic on this object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Own flag, the canvas groups above, and active and enabled.
    bool IsInteractable() const;
    // Held down with the pointer still over it.
    bool isPressed() const { return pressed_; }
    Color CurrentTint() const;

    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnDisable() override;
    // Joining and leaving the scene's ButtonRegistry; a subclass that
    // overrides these calls them.
    void Awake() override;
    void OnDestroy() override;

private:
    bool held_ = false;  // took the press while interactable
    bool pressed_ = false;
};

}  // namespace gw
