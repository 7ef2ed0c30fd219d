// The start box: how the ring plays, and a button that dismisses it.
#include "content/screens/tutorial_template.h"

#include "content/ui_builder.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/tutorial_controller.h"

namespace gw {
namespace {

// Builds the tutorial's own canvas with one box: a title, a column of help lines and a close
// button. The controller sits on the canvas root, outside the box, so it stays active while the
// box is hidden. It gets the box and the button through its fields, and the box is left switched
// off at the end.
constexpr int kTutorialSortingOrder = 5;  // over the HUD and the words, under every screen

constexpr const char* kLines[] = {
    "The hook turns the ring one step at a time:",
    "every step charges your gears' attacks.",
    "Drag a gear onto another to swap them.",
    "Buy new gears between waves.",
};

}  // namespace

TutorialController& BuildTutorial(Scene& scene, Camera& uiCamera) {
    GameObject& root = ui::CanvasRoot(scene, "TutorialCanvas", kTutorialSortingOrder);
    // CanvasRoot sets just the sorting order, so the camera has to be assigned here.
    root.GetComponent<Canvas>()->worldCamera = uiCamera;
    TutorialController& tutorial = root.AddComponent<TutorialController>();

    // Low on the screen, so the ring stays in view above it.
    Image& box = ui::Panel(scene, "TutorialBox_Start", &root.transform(), {960, 640}, {0, -520},
                           Color{0.16f, 0.20f, 0.32f, 0.96f}, "Panel");
    box.gameObject().AddComponent<CanvasGroup>();
    Text& title = ui::Label(scene, "Title", &box.transform(), "How to play", 80, {880, 110}, {0, 230});
    title.fontStyle = FontStyle::Bold;
    title.color = Color{1.0f, 0.84f, 0.32f, 1.0f};
    title.outlineWidth = 0.07f;
    title.outlineColor = Color{0.10f, 0.06f, 0.02f, 1.0f};
    float y = 120.0f;
    // The lines land at y 120, 50, -20 and -90. The last one ends at -120 and the button's top is
    // at -220 + 65 = -155; a fifth line at -160 would run into the button.
    for (const char* line : kLines) {
        Text& text = ui::Label(scene, "Line", &box.transform(), line, 40, {900, 60}, {0, y});
        text.color = Color{0.94f, 0.96f, 1.0f, 1.0f};
        y -= 70.0f;
    }
    Button& close = ui::TextButton(scene, "TutorialCloseButton", &box.transform(), "Got it!", {380, 130}, {0, -220},
                                   Color{0.36f, 0.78f, 0.40f, 1.0f});
    // Panel builds its object through Node, which adds a RectTransform, so this lookup finds one.
    tutorial.tutorialBox_Start = *box.gameObject().GetComponent<RectTransform>();
    tutorial.closeButton = close;
    box.gameObject().SetActive(false);  // the controller opens it
    return tutorial;
}

}  // namespace gw
