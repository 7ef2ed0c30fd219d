// The loading scene: logo, label, progress bar and its controller.
#include "content/scenes/scenes.h"

#include "content/ui_builder.h"
#include "core/loading_scene_controller.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace gw {

// Builds the loading screen as one canvas of panels and labels, then a separate object whose
// controller is given the two parts that change, the label and the bar's fill. Everything else is
// set once here and left alone.
void BuildLoadingScene(Scene& scene) {
    GameObject& canvas = ui::CanvasRoot(scene, "Canvas", 0);
    Transform* root = &canvas.transform();
    ui::Panel(scene, "Background", root, {0, 0}, {0, 0}, Color{0.055f, 0.065f, 0.10f, 1.0f});
    ui::Panel(scene, "Halo", root, {900, 900}, {0, 330}, Color{0.35f, 0.45f, 0.85f, 0.16f}, "Glow");
    ui::Panel(scene, "Logo", root, {340, 340}, {0, 360}, Color::White(), "mainGear");
    Text& title = ui::Label(scene, "Title", root, "GEARWARD", 124, {1000, 170}, {0, 80});
    title.fontStyle = FontStyle::Bold;
    title.color = Color{1.0f, 0.80f, 0.26f, 1.0f};
    title.outlineWidth = 0.08f;
    title.outlineColor = Color{0.22f, 0.11f, 0.02f, 1.0f};

    // Left-aligned in a box about as wide as "Loading...", so the dots grow
    // to the right instead of shifting the word.
    Text& text = ui::Label(scene, "LoadingText", root, "Loading", 58, {330, 90}, {8, -250});
    text.alignment = TextAlignment::Left;
    text.color = Color{0.78f, 0.84f, 0.95f, 1.0f};

    Image& bar = ui::Panel(scene, "ProgressBar", root, {720, 64}, {0, -340}, Color{0.62f, 0.68f, 0.82f, 1.0f}, "Bar");
    Image& fillImage = ui::Panel(scene, "Fill", &bar.transform(), {0, 0}, {0, 0}, Color{0.98f, 0.75f, 0.18f, 1.0f},
                                 "BarFill");
    // A negative size shrinks the fill from its parent's: 720 by 64 less 14 each way is 706 by 50,
    // a margin of 7 on every side. It follows the bar if the bar is resized.
    fillImage.gameObject().GetComponent<RectTransform>()->sizeDelta = {-14.0f, -14.0f};  // inside the track's rim
    fillImage.fillMethod = FillMethod::Horizontal;
    fillImage.fillOrigin = FillOrigin::Left;
    // Starts the bar empty; as the amount rises, the fill grows rightwards from its left edge.
    fillImage.fillAmount = 0.0f;

    auto& controller = scene.CreateObject("LoadingSceneController").AddComponent<LoadingSceneController>();
    // The controller works on these two references, so both have to be set for the label and the
    // bar to change.
    controller.loadingText = text;
    controller.filledImage = fillImage;
}

}  // namespace gw
