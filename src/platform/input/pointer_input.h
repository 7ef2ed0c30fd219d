// Routes pointer presses, drags and releases to the components that take them.
#pragma once

#include <functional>

#include <glm/vec2.hpp>

#include "platform/input/pointer_event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace gw {

class Button;
class Component;
class Engine;
class GameObject;
class Graphic;

// One per scene (a scene system), made on first use and gone with the scene.
//
// A press is hit-tested against the UI first: active, enabled graphics with
// raycastTarget set, not under a canvas group that lets raycasts through,
// canvases by sortingOrder then hierarchy order, the last drawn on top. With
// no UI under the point it goes to worldPicker. It is then delivered to the
// first active, enabled component on the hit object or its parents whose
// HandlesPointer() is true. A UI hit with no such component still swallows
// the press, so panels keep clicks off the world behind them.
//
// Drags and the release go to the component that took the press, wherever
// the pointer is by then.
class PointerInput final : public SceneSystem {
public:
    // Fills hasWorldHit and worldHit and returns the object hit, or null. It is
    // also asked during drags and on release (with scratch data) to tell
    // whether the pointer is still over the pressed object.
    using WorldPicker = std::function<GameObject*(glm::vec2 screen, PointerEventData& data)>;

    static PointerInput& Of(Scene& scene) { return scene.System<PointerInput>(); }
    explicit PointerInput(Scene& scene);  // made by the scene; use Of
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    // By default the ray through the main camera against the scene's colliders.
    WorldPicker worldPicker;
    // That default: the closest non-trigger collider on the ray, on any layer.
    static GameObject* PickCollider(Scene& scene, glm::vec2 screen, PointerEventData& data);

    // Screen pixels from the lower left. A press while already pressed first
    // releases the old one where the pointer last was.
    void Press(glm::vec2 screen);
    void Move(glm::vec2 screen);  // a drag while pressed; otherwise only moves the pointer
    void Release(glm::vec2 screen);
    void Release();  // where the pointer last was

    bool isPressed() const { return pressed_; }
    glm::vec2 position() const { return data_.position; }
    Component* pressTarget() const { return target_.Get(); }

    // A tap on the button's centre: press and release there, through the usual
    // routing. False when the press reached something else (a panel on top).
    bool Click(const Button& button);

    // The topmost UI graphic a press at `screen` would hit, or null.
    Graphic* RaycastUI(glm::vec2 screen) const;
    // The component a press at `screen` would be delivered to, or null.
    Component* HandlerAt(glm::vec2 screen) const;

private:
    Component* FindHandler(glm::vec2 screen, PointerEventData& data) const;
    void Fill(glm::vec2 screen);

    Scene& scene_;
    PointerEventData data_;
    Handle<Component> target_;
    bool pressed_ = false;
};

// Script actions for headless runs, in screen pixels from the lower left:
//   press X Y, move X Y, release   the pointer, through the usual routing
//   click NAME                     press and release at the centre of the
//                                  active Button on the object called NAME;
//                                  of several, a visible, interactable one
void RegisterPointerScriptActions(Engine& engine);

}  // namespace gw
