// The overlay screens' common frame.
#include "content/screens/screen_shape.h"

#include "content/ui_builder.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace gw {
namespace {

// Builds the frame shared by the overlay screens: a root canvas, a screen node, then a backdrop
// and a window inside it. The view must be on the root before BuildScreenParts runs, because that
// function stores the screen node in it. Content is then hung on the returned window.
constexpr int kScreenSortingOrder = 10;
constexpr Color kBackdrop{0.02f, 0.03f, 0.06f, 0.72f};
constexpr Color kGold{1.0f, 0.84f, 0.32f, 1.0f};
constexpr Color kInk{0.10f, 0.06f, 0.02f, 1.0f};

}  // namespace

GameObject& ScreenRoot(Scene& scene, const std::string& name, Transform* parent) {
    GameObject& root = ui::CanvasRoot(scene, name, kScreenSortingOrder);
    // CanvasRoot makes the object without a parent, so a null parent here leaves the screen at the
    // top of the scene.
    if (parent) root.transform().SetParent(parent, false);
    return root;
}

ScreenShape BuildScreenParts(Scene& scene, GameObject& root, ScreenView& view, const ScreenLook& look) {
    GameObject& screen = ui::Node(scene, "Screen", &root.transform());
    if (look.withCanvasGroup) screen.AddComponent<CanvasGroup>();
    view.screen = Handle<GameObject>(screen);
    ui::Panel(scene, "Backdrop", &screen.transform(), {0, 0}, {0, 0}, kBackdrop).gameObject().SetActive(false);
    Image& window =
        ui::Panel(scene, "Window", &screen.transform(), look.windowSize, {0, 60}, look.windowColor, "Panel");
    window.gameObject().SetActive(false);
    // Backdrop and window carry their own off state, so switching this node on does not by itself
    // switch them on.
    screen.SetActive(false);
    return {&root, &window.transform()};
}

Text& ScreenTitle(Scene& scene, Transform* window, const std::string& title) {
    Text& heading = ui::Label(scene, "Title", window, title, 96, {820, 160}, {0, 400});
    heading.fontStyle = FontStyle::Bold;
    heading.color = kGold;
    heading.outlineWidth = 0.07f;
    heading.outlineColor = kInk;
    return heading;
}

}  // namespace gw
