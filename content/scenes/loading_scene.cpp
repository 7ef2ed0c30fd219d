// The loading scene: label, progress bar and its controller.
#include "content/scenes/scenes.h"

#include "core/loading_scene_controller.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace gw {

void BuildLoadingScene(Scene& scene) {
    GameObject& canvas = scene.CreateObject("Canvas");
    GameObject& label = scene.CreateObject("LoadingText", &canvas.transform());
    Text& text = label.AddComponent<Text>();
    text.text = "Loading";
    GameObject& bar = scene.CreateObject("ProgressBar", &canvas.transform());
    bar.AddComponent<Image>().color = Color{0.15f, 0.17f, 0.22f, 1.0f};
    GameObject& fill = scene.CreateObject("Fill", &bar.transform());
    Image& fillImage = fill.AddComponent<Image>();
    fillImage.color = Color{0.98f, 0.75f, 0.18f, 1.0f};
    fillImage.fillAmount = 0.0f;

    auto& controller = scene.CreateObject("LoadingSceneController").AddComponent<LoadingSceneController>();
    controller.loadingText = text;
    controller.filledImage = fillImage;
}

}  // namespace gw
