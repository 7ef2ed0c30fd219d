// Pointer routing: UI hit test, world fallback, press capture; and its script actions.
#include "platform/input/pointer_input.h"

#include <cstdio>
#include <string>

#include "platform/app/engine.h"
#include "platform/base/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace gw {
namespace {

// Finds which component a pointer event belongs to and carries one press through to its release.
// Press hit-tests the UI, then the world, climbs from the hit object to a handler and stores it as
// the target. Move and Release refresh the shared event data through Fill and call that stored
// target, so a new hit test only decides whether the pointer is still over it. Script actions
// enter through the same Press, Move and Release, with Click pairing a press and a release for a
// named button.
Component* HandlerOn(GameObject& hit) {
    for (Transform* t = &hit.transform(); t; t = t->parent()) {
        // The nearest object wins over its ancestors, so a press on a child without a handler of
        // its own can still reach the parent's.
        for (Component* c : t->gameObject().GetComponents<Component>()) {
            if (c->isActiveAndEnabled() && c->HandlesPointer()) return c;
        }
    }
    return nullptr;
}

// Several objects may share the name (a closing screen and the one that
// replaces it): the first that is visible and takes clicks wins, else the
// first active one, whose press then does what the player's would.
Button* FindActiveButton(const Scene& scene, const std::string& name) {
    Button* first = nullptr;
    for (GameObject* object : scene.AllObjects()) {
        if (!object->activeInHierarchy() || object->name() != name) continue;
        Button* button = object->GetComponent<Button>();
        if (!button || !button->enabled()) continue;
        if (button->IsInteractable() && CanvasGroup::EffectiveAlpha(*object) > 0.0f) return button;
        // Keeps the first enabled button as a fallback, but goes on looking for one that is
        // visible and interactable.
        if (!first) first = button;
    }
    return first;
}

std::string FormatPoint(glm::vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

}  // namespace

PointerInput::PointerInput(Scene& scene) : scene_(scene) {
    worldPicker = [&scene](glm::vec2 screen, PointerEventData& data) { return PickCollider(scene, screen, data); };
}

GameObject* PointerInput::PickCollider(Scene& scene, glm::vec2 screen, PointerEventData& data) {
    Camera* camera = Camera::main(scene);
    if (!camera) return nullptr;
    RaycastHit hit;
    // The ray ends at the far clip plane. On a miss `data` is left as it was, so hasWorldHit stays
    // false for a fresh press.
    if (!Physics::Raycast(scene, camera->ScreenPointToRay(screen), camera->farClipPlane, Physics::kAllLayers, hit)) {
        return nullptr;
    }
    data.hasWorldHit = true;
    data.worldHit = hit.point;
    return &hit.collider->attachedObject();
}

Graphic* PointerInput::RaycastUI(glm::vec2 screen) const {
    const std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder(scene_);
    // Both lists are in draw order, so walking them backwards meets the topmost graphic first and
    // the first match can be returned.
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        const std::vector<Graphic*> graphics = (*canvas)->GraphicsInDrawOrder();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if (!(*g)->raycastTarget) continue;
            if (!CanvasGroup::EffectiveBlocksRaycasts((*g)->gameObject())) continue;
            if (UIContainsScreenPoint((*g)->gameObject(), screen)) return *g;
        }
    }
    return nullptr;
}

Component* PointerInput::FindHandler(glm::vec2 screen, PointerEventData& data) const {
    GameObject* hit = nullptr;
    if (Graphic* graphic = RaycastUI(screen)) {
        hit = &graphic->gameObject();
    } else if (worldPicker) {
        hit = worldPicker(screen, data);
    }
    return hit ? HandlerOn(*hit) : nullptr;
}

Component* PointerInput::HandlerAt(glm::vec2 screen) const {
    // Scratch data keeps the picker from overwriting data_, whose worldHit must stay the point of
    // the original press during drags.
    PointerEventData scratch;
    scratch.position = screen;
    return FindHandler(screen, scratch);
}

void PointerInput::Fill(glm::vec2 screen) {
    // The delta needs the old position, so it comes before the overwrite: from (100, 50) to (110,
    // 45) it is (10, -5).
    data_.delta = screen - data_.position;
    data_.position = screen;
    // Looked up afresh on each event, since the target may have gone since the press; then
    // pressTarget is null and isOverPressTarget false.
    Component* target = target_.Get();
    data_.pressTarget = target ? &target->gameObject() : nullptr;
    data_.isOverPressTarget = target && HandlerAt(screen) == target;
}

void PointerInput::Press(glm::vec2 screen) {
    if (pressed_) Release();
    // Starting from empty data drops the last press's world hit, which FindHandler sets only when
    // a collider is struck.
    data_ = PointerEventData{};
    data_.position = screen;
    data_.pressPosition = screen;
    Component* target = FindHandler(screen, data_);
    target_ = target;
    // Set even when nothing took the press, so later moves count as drags without a receiver. It
    // is also set before OnPointerDown, so a handler sees the press as under way.
    pressed_ = true;
    if (!target) return;
    data_.pressTarget = &target->gameObject();
    data_.isOverPressTarget = true;
    target->OnPointerDown(data_);
}

void PointerInput::Move(glm::vec2 screen) {
    if (!pressed_) {
        data_.position = screen;
        return;
    }
    Fill(screen);
    if (Component* target = target_.Get()) target->OnDrag(data_);
}

void PointerInput::Release(glm::vec2 screen) {
    if (!pressed_) return;
    Fill(screen);
    // The press is closed before the handler runs, so a handler that calls Release or Press does
    // not release this one a second time.
    pressed_ = false;
    Component* target = target_.Get();
    target_.Reset();
    if (target) target->OnPointerUp(data_);
}

void PointerInput::Release() { Release(data_.position); }

bool PointerInput::Click(const Button& button) {
    const std::array<glm::vec2, 4> corners = UIScreenCorners(button.gameObject());
    // The midpoint of two opposite corners: (100, 40) and (180, 80) give (140, 60).
    const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
    Press(centre);
    // Must be read before Release, which clears the target.
    const bool reached = pressTarget() == &button;
    Release(centre);
    return reached;
}

void RegisterPointerScriptActions(Engine& engine) {
    // Looks up the active scene each time an action runs, so the actions follow scene changes;
    // without a scene they do nothing.
    auto input = [&engine]() -> PointerInput* {
        Scene* scene = engine.activeScene();
        return scene ? &PointerInput::Of(*scene) : nullptr;
    };
    auto point = [](const ScriptAction& a) { return glm::vec2(a.FloatArg(0), a.FloatArg(1)); };
    engine.RegisterScriptAction({"press", {ScriptArg::Float, ScriptArg::Float}}, [=](const ScriptAction& a) {
        if (PointerInput* p = input()) p->Press(point(a));
    });
    engine.RegisterScriptAction({"move", {ScriptArg::Float, ScriptArg::Float}}, [=](const ScriptAction& a) {
        if (PointerInput* p = input()) p->Move(point(a));
    });
    engine.RegisterScriptAction({"release", {}}, [=](const ScriptAction&) {
        if (PointerInput* p = input()) p->Release();
    });
    engine.RegisterScriptAction({"click", {ScriptArg::Word}}, [&engine](const ScriptAction& a) {
        Scene* scene = engine.activeScene();
        if (!scene) return;
        const std::string& name = a.WordArg(0);
        Button* button = FindActiveButton(*scene, name);
        if (!button) {
            engine.log().Warning("click: no active button named " + name);
            return;
        }
        PointerInput& pointer = PointerInput::Of(*scene);
        // A failed click has still sent its press and release to whatever took them. The pointer
        // is left at the button's centre, which the warning prints.
        if (!pointer.Click(*button)) {
            engine.log().Warning("click: the press at " + FormatPoint(pointer.position()) + " did not reach button " +
                                 name);
        }
    });
}

}  // namespace gw
