// The loading scene's label dots and progress bar.
#include "core/loading_scene_controller.h"

#include <string>

#include "core/game_model.h"
#include "core/level_scene.h"
#include "core/saving_system.h"
#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace gw {

void LoadingSceneController::Start() {
    StartRoutine(AnimateLoadingText());
    StartRoutine(LoadGameplayScene());
}

Routine LoadingSceneController::AnimateLoadingText() {
    int dots = 0;
    while (!isSceneLoaded) {
        dots = dots % 3 + 1;
        if (Text* label = loadingText.Get()) label->text = "Loading" + std::string(static_cast<std::size_t>(dots), '.');
        co_await WaitSeconds{0.2f};
    }
}

Routine LoadingSceneController::LoadGameplayScene() {
    // Summed in double with a hair of slack: float steps of 1/60 add up to a
    // little under 2 s after 120 frames and would cost a frame.
    constexpr double kSlack = 1e-6;
    double elapsed = 0.0;
    while (elapsed + kSlack < static_cast<double>(loadingTime)) {
        elapsed += static_cast<double>(time().deltaTime);
        if (Image* bar = filledImage.Get()) bar->fillAmount = static_cast<float>(elapsed) / loadingTime;
        co_await NextFrame{};
    }
    isSceneLoaded = true;
    // Read at the moment of leaving, so a returning player goes on where the save says.
    const auto saved = SavingSystem<GameModel>::LoadJsonData(services());
    services().LoadScene(LevelScene(saved ? saved->currentlevelIndex : 0));
}

}  // namespace gw
