// Runs the level: starts waves, spawns their enemies, counts deaths, ends waves.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/flow/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class BaseView;
class GameController;
class GameSpeed;
class GameUnit;
class PlayfieldController;
class Template;
struct LevelModel;
struct WaveModel;

class LevelController : public Component {
public:
    std::vector<std::shared_ptr<const LevelModel>> levels;  // the scene plays the first
    std::shared_ptr<const LevelModel> currentLevel;
    const WaveModel* currentWave = nullptr;  // inside currentLevel
    std::vector<const Template*> enemies;    // enemy templates, found by their model's title
    std::vector<Handle<GameUnit>> currentWaveEnemies;
    int currentLevelWave = 0;
    int currentWaveProgression = 0;
    int currentWaveLength = 0;
    Handle<BaseView> baseView;
    Handle<GameController> gameController;
    Handle<GameSpeed> gameSpeed;
    Handle<PlayfieldController> playfieldController;

    void Inject(const Container& container) override;
    // Readies room for the level's enemies while it loads, so that spawning takes no fresh memory.
    void Awake() override;
    void Start() override { StartrLevel(); }

    void StartrLevel();
    void StartWave();
    void FinishWave();
    void UpdateWaveProgression();
    glm::vec3 GetSpawnPositionOnCameraBorder();
    // Also gives the viewport point it started from.
    glm::vec3 GetSpawnPositionOnCameraBorder(glm::vec2& viewport);
    const Template* GetEnemyByTitle(const std::string& title) const;

private:
    void PrewarmEnemies(const LevelModel& level);
    Routine GenerateCurrentWaveEnemies();
};

}  // namespace gw
