// The scene's hub: the saved record, victory and defeat, and the scene-wide events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "core/color_type.h"
#include "core/game_model.h"
#include "core/scene_event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class BaseView;

class GameController : public Component {
    SceneEventLog events_;  // before the events, which refer to it

public:
    // Every raise is logged with its scalar arguments.
    SceneEvent<> OnLevelStartEventHandler{events_, "OnLevelStartEventHandler"};
    SceneEvent<> OnWaveStartEventHandler{events_, "OnWaveStartEventHandler"};
    SceneEvent<> OnWaveFinishEventHandler{events_, "OnWaveFinishEventHandler"};
    SceneEvent<> OnVictoryEventHandler{events_, "OnVictoryEventHandler"};
    SceneEvent<> OnDefeatEventHandler{events_, "OnDefeatEventHandler"};
    // The wave's deaths counted so far, and its length.
    SceneEvent<int, int> OnUpdateWaveProgressEventHandler{
        events_, "OnUpdateWaveProgressEventHandler", {"progress", "length"}};
    SceneEvent<> OnGearsRotationEventHandler{events_, "OnGearsRotationEventHandler"};
    // The level's coins and energy after the change.
    SceneEvent<int> OnCoinsUpdateEventHandler{events_, "OnCoinsUpdateEventHandler", {"coins"}};
    SceneEvent<int> OnEnergyUpdateEventHandler{events_, "OnEnergyUpdateEventHandler", {"energy"}};
    SceneEvent<> OnGearCardActivationEventHandler{events_, "OnGearCardActivationEventHandler"};
    SceneEvent<> OnUpdateCircleEventHandler{events_, "OnUpdateCircleEventHandler"};
    SceneEvent<> OnStartDragEventHandler{events_, "OnStartDragEventHandler"};
    SceneEvent<> OnEndDragEventHandler{events_, "OnEndDragEventHandler"};
    SceneEvent<glm::vec3, std::string_view, ColorType> OnCreateFloatingTextEventHandler{
        events_, "OnCreateFloatingTextEventHandler", {"position", "text", "color"}};

    Handle<BaseView> baseView;  // received
    bool isPlayingLevel = false;  // change it through SetPlayingLevel, so the log says who did

    // Logged as "play_flag" with `by`, the component that changed it, when the flag changes.
    void SetPlayingLevel(bool on, const char* by);
    // Each SetPlayingLevel makes a new change number, so a pause can tell whether it is still the one in force.
    std::uint64_t playFlagChange() const { return playFlagChange_; }
    // Puts back a flag and its change number as a pause found them.
    void RestorePlayingLevel(bool on, std::uint64_t change, const char* by);

    // The record in use; it outlives the scene but each play scene reloads it.
    static gw::GameModel& GameModel();
    // Through the scene's live controller; without one (between scenes) they do nothing.
    static void SaveGame();
    static void LoadGame();
    static void LoadScene(int index);

    void Victory();
    void Defeat();
    // A text rising over the battlefield: logged as "floating_text", raised
    // only when something shows it.
    void CreateFloatingText(glm::vec3 position, std::string_view text, ColorType color);

    void Inject(const Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::uint64_t playFlagChange_ = 0;
    static Handle<GameController> live_;  // the scene's controller, for the static operations
};

}  // namespace gw
