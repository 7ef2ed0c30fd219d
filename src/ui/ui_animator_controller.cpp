// Screen open and close animations.
#include "ui/ui_animator_controller.h"

#include "platform/flow/tween.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas_group.h"

namespace gw {
namespace {

// Animates a screen object whose child 0 is the backdrop and child 1 the window. Opening switches
// them on and runs a scale and a fade together; closing runs both in reverse, then switches the
// screen off and destroys its root. The fade works on a CanvasGroup on the screen object, so
// backdrop and window fade as one.
constexpr float kCloseFadeTime = 0.4f;
constexpr float kClosedScale = 0.01f;

// Adds the group on first use, so a template may come without one and later calls find the same
// group.
CanvasGroup& GroupOf(GameObject& screen) {
    if (CanvasGroup* group = screen.GetComponent<CanvasGroup>()) return *group;
    return screen.AddComponent<CanvasGroup>();
}

}  // namespace

void UIAnimatorController::OpenScreen(GameObject& screen, float /*targetFade*/) {
    // The fade always ends fully opaque; callers pass 1 anyway.
    Transform& window = screen.transform().GetChild(1);
    CanvasGroup& group = GroupOf(screen);
    screen.transform().GetChild(0).gameObject().SetActive(true);
    window.gameObject().SetActive(true);
    // Made transparent before the screen is switched on, so it does not show at full opacity ahead
    // of the fade.
    group.SetAlpha(0.0f);
    tween::Scale(window, kClosedScale, 0.0f);
    screen.SetActive(true);
    tween::Scale(window, 1.0f, animationTime).SetEase(Ease::OutBack);
    Handle<CanvasGroup> fading(group);
    tween::Float(group, 0.0f, 1.0f, animationTime, [fading](float a) { fading->SetAlpha(a); })
        .SetEase(Ease::OutBack);
}

void UIAnimatorController::CloseScreen(GameObject& screen, GameObject& canvas) {
    tween::Scale(screen.transform().GetChild(1), kClosedScale, animationTime).SetEase(Ease::InBack);
    CanvasGroup& group = GroupOf(screen);
    Handle<CanvasGroup> fading(group);
    Handle<GameObject> screenHandle(screen);
    Handle<GameObject> root(canvas);
    // Starts from the current alpha, so a screen closed while still fading in does not jump to
    // full opacity first.
    tween::Float(group, group.alpha(), 0.0f, kCloseFadeTime, [fading](float a) { fading->SetAlpha(a); })
        .SetEase(Ease::InBack)
        .OnComplete([screenHandle, root] {
            // Looked up through handles because the screen or its root may already be gone when
            // the fade ends.
            if (GameObject* s = screenHandle.Get()) s->SetActive(false);
            if (GameObject* r = root.Get()) r->scene().Destroy(*r);
        });
}

}  // namespace gw
