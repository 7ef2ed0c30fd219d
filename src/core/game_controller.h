// The scene's hub: the saved record, victory and defeat, and the scene-wide events.
#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "core/color_type.h"
#include "core/game_model.h"
#include "core/scene_event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class BaseView;

class GameController : public Component {
public:
    SceneEvent<> OnLevelStartEventHandler{"OnLevelStartEventHandler"};
    SceneEvent<> OnWaveStartEventHandler{"OnWaveStartEventHandler"};
    SceneEvent<> OnWaveFinishEventHandler{"OnWaveFinishEventHandler"};
    SceneEvent<> OnVictoryEventHandler{"OnVictoryEventHandler"};
    SceneEvent<> OnDefeatEventHandler{"OnDefeatEventHandler"};
    SceneEvent<> OnUpdateWaveProgressEventHandler{"OnUpdateWaveProgressEventHandler"};
    SceneEvent<> OnGearsRotationEventHandler{"OnGearsRotationEventHandler"};
    SceneEvent<> OnCoinsUpdateEventHandler{"OnCoinsUpdateEventHandler"};
    SceneEvent<> OnEnergyUpdateEventHandler{"OnEnergyUpdateEventHandler"};
    SceneEvent<> OnGearCardActivationEventHandler{"OnGearCardActivationEventHandler"};
    SceneEvent<> OnUpdateCircleEventHandler{"OnUpdateCircleEventHandler"};
    SceneEvent<> OnStartDragEventHandler{"OnStartDragEventHandler"};
    SceneEvent<> OnEndDragEventHandler{"OnEndDragEventHandler"};
    SceneEvent<glm::vec3, std::string, ColorType> OnCreateFloatingTextEventHandler{"OnCreateFloatingTextEventHandler"};

    Handle<BaseView> baseView;  // received
    bool isPlayingLevel = false;

    // The record in use; it outlives the scene but each play scene reloads it.
    static gw::GameModel& GameModel();
    static void SaveGame();
    static void LoadGame();
    static void LoadScene(int index);

    void Victory();
    void Defeat();

    void Inject(const Container& container) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static Engine* engine_;  // of the live controller; the statics need it
};

}  // namespace gw
