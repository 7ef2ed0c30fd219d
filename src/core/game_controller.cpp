// Victory, defeat, the record's load and save.
#include "core/game_controller.h"

#include <memory>

#include "core/saving_system.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/app/engine.h"
#include "platform/base/saturating.h"
#include "platform/inject/container.h"
#include "platform/scene/scene_manager.h"
#include "ui/base_view.h"
#include "ui/screen_type.h"

namespace gw {
namespace {

std::unique_ptr<gw::GameModel>& Record() {
    static std::unique_ptr<gw::GameModel> record = std::make_unique<gw::GameModel>();
    return record;
}

}  // namespace

Engine* GameController::engine_ = nullptr;

gw::GameModel& GameController::GameModel() { return *Record(); }

void GameController::SaveGame() {
    if (engine_) SavingSystem<gw::GameModel>::SaveJsonData(*engine_, GameModel());
}

void GameController::LoadGame() {
    if (!engine_) return;
    if (auto loaded = SavingSystem<gw::GameModel>::LoadJsonData(*engine_)) {
        Record() = std::make_unique<gw::GameModel>(*loaded);
    }
}

void GameController::LoadScene(int index) {
    if (engine_) engine_->scenes().LoadScene(index);
}

void GameController::Inject(const Container& container) { baseView = container.Resolve<BaseView>(); }

void GameController::Awake() {
    engine_ = &engine();
    EventLog& log = engine().eventLog();
    for (auto* e :
         {&OnLevelStartEventHandler, &OnWaveStartEventHandler, &OnWaveFinishEventHandler, &OnVictoryEventHandler,
          &OnDefeatEventHandler, &OnUpdateWaveProgressEventHandler, &OnGearsRotationEventHandler,
          &OnCoinsUpdateEventHandler, &OnEnergyUpdateEventHandler, &OnGearCardActivationEventHandler,
          &OnUpdateCircleEventHandler, &OnStartDragEventHandler, &OnEndDragEventHandler}) {
        e->BindLog(log);
    }
    OnCreateFloatingTextEventHandler.BindLog(log);
    // A default record first, so a failed load still leaves one in place.
    Record() = std::make_unique<gw::GameModel>();
    LoadGame();
}

void GameController::Start() { engine().clock().targetFrameRate = 120; }

void GameController::OnDestroy() {
    if (engine_ == &engine()) engine_ = nullptr;
}

void GameController::Victory() {
    if (!isPlayingLevel) return;
    if (BaseView* view = baseView.Get()) view->OpenScreen(ScreenType::Victory, 1.0f);
    isPlayingLevel = false;
    GameModel().currentlevelIndex = SaturatingAdd(GameModel().currentlevelIndex, 1);
    SaveGame();
    OnVictoryEventHandler.Raise();
    engine().analytics().LevelCompleted();
}

void GameController::Defeat() {
    if (!isPlayingLevel) return;
    isPlayingLevel = false;
    if (BaseView* view = baseView.Get()) view->OpenScreen(ScreenType::Defeat, 1.0f);
    OnDefeatEventHandler.Raise();
    engine().analytics().LevelFailed("Out of gears");
}

}  // namespace gw
