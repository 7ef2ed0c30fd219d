// Victory, defeat, the record's load and save.
#include "core/game_controller.h"

#include <memory>

#include "core/saving_system.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/base/saturating.h"
#include "platform/haptics/haptics.h"
#include "platform/inject/container.h"
#include "platform/scene/scene_manager.h"
#include "ui/base_view.h"
#include "ui/screen_type.h"

namespace gw {
namespace {

// Owns the saved record and decides when a level is won or lost. The record is a function-local
// static built on first use, so it is there before any controller wakes. Awake makes its
// controller the live one, through which the static operations reach the services, and then loads
// the record. Loading replaces the whole object, so a reference from GameModel must not be kept
// across it. Victory and Defeat act only while the play flag is up, and both lower it.
std::unique_ptr<gw::GameModel>& Record() {
    static std::unique_ptr<gw::GameModel> record = std::make_unique<gw::GameModel>();
    return record;
}

}  // namespace

Handle<GameController> GameController::live_;

gw::GameModel& GameController::GameModel() { return *Record(); }

void GameController::SaveGame() {
    if (GameController* live = live_.Get()) SavingSystem<gw::GameModel>::SaveJsonData(live->services(), GameModel());
}

void GameController::LoadGame() {
    GameController* live = live_.Get();
    if (!live) return;
    // A load that yields nothing leaves the current record untouched.
    if (auto loaded = SavingSystem<gw::GameModel>::LoadJsonData(live->services())) {
        Record() = std::make_unique<gw::GameModel>(*loaded);
    }
}

void GameController::LoadScene(int index) {
    if (GameController* live = live_.Get()) live->services().LoadScene(index);
}

void GameController::Inject(const Container& container) { baseView = container.Resolve<BaseView>(); }

void GameController::Awake() {
    // Must precede LoadGame, which returns at once without a live controller.
    live_ = *this;
    events_.Bind(services().eventLog());
    // A default record first, so a failed load still leaves one in place.
    Record() = std::make_unique<gw::GameModel>();
    LoadGame();
    // Haptics outlive the scene; a switch saved off must hold from the first frame.
    services().haptics().SetEnabled(GameModel().isVibroOn);
}

void GameController::Start() { services().SetTargetFrameRate(120); }

void GameController::OnDestroy() {
    // Clears the handle only if it is still this one, so a controller that woke before this was
    // destroyed stays live.
    if (live_.Get() == this) live_ = {};
}

void GameController::CreateFloatingText(glm::vec3 position, std::string_view text, ColorType color) {
    services().eventLog().Write("floating_text", {{"text", text}, {"color", ColorTypeName(color)}});
    if (OnCreateFloatingTextEventHandler.SubscriberCount() > 0) OnCreateFloatingTextEventHandler.Raise(position, text, color);
}

void GameController::SetPlayingLevel(bool on, const char* by) {
    ++playFlagChange_;  // every request counts, even one that changes nothing: it still overrides a pause
    if (isPlayingLevel == on) return;
    isPlayingLevel = on;
    services().eventLog().Write("play_flag", {{"on", on}, {"by", by}});
}

void GameController::RestorePlayingLevel(bool on, std::uint64_t change, const char* by) {
    SetPlayingLevel(on, by);
    // Undoes the count SetPlayingLevel just made: if a pause found change 7 and its own call made
    // 8, restoring makes 9 and then puts back 7.
    playFlagChange_ = change;
}

void GameController::Victory() {
    // The flag is lowered below, so a second Victory or a late Defeat stops here and the level
    // index rises once per win.
    if (!isPlayingLevel) return;
    if (BaseView* view = baseView.Get()) view->OpenScreen(ScreenType::Victory, 1.0f);
    SetPlayingLevel(false, "GameController");
    GameModel().currentlevelIndex = SaturatingAdd(GameModel().currentlevelIndex, 1);
    // Saved before the event is raised, so subscribers already find the next level's index in the
    // record.
    SaveGame();
    OnVictoryEventHandler.Raise();
    services().analytics().LevelCompleted();
}

void GameController::Defeat() {
    if (!isPlayingLevel) return;
    SetPlayingLevel(false, "GameController");
    if (BaseView* view = baseView.Get()) view->OpenScreen(ScreenType::Defeat, 1.0f);
    OnDefeatEventHandler.Raise();
    services().analytics().LevelFailed("Out of gears");
}

}  // namespace gw
