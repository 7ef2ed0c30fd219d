// Level and wave flow, and the spawning of a wave's enemies.
#include "levels/level_controller.h"

#include <glm/geometric.hpp>

#include "core/game_controller.h"
#include "core/game_speed.h"
#include "levels/wave_model.h"
#include "platform/analytics/analytics_sdk.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/base/random.h"
#include "platform/inject/container.h"
#include "platform/inject/template.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ring/playfield_controller.h"
#include "ui/base_view.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

constexpr std::size_t kColliderMargin = 64;

}  // namespace

void LevelController::Inject(const Container& container) {
    baseView = container.Resolve<BaseView>();
    gameController = container.Resolve<GameController>();
    gameSpeed = container.Resolve<GameSpeed>();
    playfieldController = container.Resolve<PlayfieldController>();
}

void LevelController::Awake() {
    if (!levels.empty() && levels[0]) PrewarmEnemies(*levels[0]);
}

void LevelController::PrewarmEnemies(const LevelModel& level) {
    std::size_t readied = 0;
    for (const WaveUnitCount& kind : level.LikelyMostUnits()) {
        if (const Template* recipe = GetEnemyByTitle(kind.unitTitle)) {
            scene().Prewarm(*recipe, static_cast<std::size_t>(kind.count));
            readied += static_cast<std::size_t>(kind.count);
        }
    }
    // An enemy is one collider; the shots in flight and the ring's spare room ride in the margin.
    Physics::ReserveColliders(scene(), readied + kColliderMargin);
}

void LevelController::StartrLevel() {
    if (levels.empty() || !levels[0] || levels[0]->waves.empty()) return;  // content guarantees both
    currentLevel = levels[0];
    GameController& game = *gameController;
    game.OnLevelStartEventHandler.Raise();
    if (PlayfieldController* playfield = playfieldController.Get()) playfield->GenerateCircularGrid();
    currentWave = &currentLevel->waves[static_cast<std::size_t>(currentLevelWave)];
    gw::GameModel& record = GameController::GameModel();
    record.currentlevelCoins = 0;
    record.currentlevelEnergy = 0;
    game.OnCoinsUpdateEventHandler.Raise(record.currentlevelCoins);
    game.OnEnergyUpdateEventHandler.Raise(record.currentlevelEnergy);
    services().analytics().LevelStarted(GameController::GameModel().currentlevelIndex);
    StartWave();
}

void LevelController::StartWave() {
    GameController& game = *gameController;
    game.SetPlayingLevel(true, "LevelController");
    currentWaveProgression = 0;
    currentWave = &currentLevel->waves[static_cast<std::size_t>(currentLevelWave)];
    currentWaveLength = currentWave->unitsAmount;
    // The last wave's spawning may still be waiting out its rate after its
    // last enemy: left running, it would go on counting into this wave.
    StopAllRoutines();
    // The list takes the wave's enemies without growing a step at a time as they come.
    if (currentWaveLength > 0) {
        currentWaveEnemies.reserve(currentWaveEnemies.size() + static_cast<std::size_t>(currentWaveLength));
    }
    StartRoutine(GenerateCurrentWaveEnemies());
    game.OnWaveStartEventHandler.Raise();
}

void LevelController::UpdateWaveProgression() {
    currentWaveProgression += 1;
    gameController->OnUpdateWaveProgressEventHandler.Raise(currentWaveProgression, currentWaveLength);
    if (currentWaveProgression >= currentWaveLength) FinishWave();
}

void LevelController::FinishWave() {
    GameController& game = *gameController;
    currentLevelWave += 1;
    game.OnWaveFinishEventHandler.Raise();
    if (currentLevelWave >= static_cast<int>(currentLevel->waves.size())) {
        game.Victory();
    } else {
        game.SetPlayingLevel(false, "LevelController");
        if (BaseView* view = baseView.Get()) view->OpenScreen(ScreenType::GearCardsStore, 1.0f);
    }
}

Routine LevelController::GenerateCurrentWaveEnemies() {
    for (int i = 0; i < currentWave->unitsAmount; ++i) {
        const WeightedUnit* entry = currentWave->SelectItem(services().random());
        if (const Template* recipe = entry ? GetEnemyByTitle(entry->unitTitle) : nullptr) {
            GameObject& instance = scene().Instantiate(*recipe);
            GameUnit* unit = instance.GetComponent<GameUnit>();
            currentWaveEnemies.emplace_back(unit);
            glm::vec2 viewport;
            const glm::vec3 spawn = GetSpawnPositionOnCameraBorder(viewport);
            instance.transform().SetPosition(spawn);
            services().eventLog().Write("unit_spawned", {{"title", entry->unitTitle},
                                                         {"x", spawn.x},
                                                         {"z", spawn.z},
                                                         {"id", unit ? unit->id : 0},
                                                         {"vx", viewport.x},
                                                         {"vy", viewport.y}});
        }
        co_await WaitSeconds{currentWave->charachterCreationRate};
        // The player's pause holds the wave back; a spawn due meanwhile comes when it ends.
        while (gameSpeed && gameSpeed->isPaused()) co_await NextFrame{};
    }
}

glm::vec3 LevelController::GetSpawnPositionOnCameraBorder() {
    glm::vec2 viewport;
    return GetSpawnPositionOnCameraBorder(viewport);
}

glm::vec3 LevelController::GetSpawnPositionOnCameraBorder(glm::vec2& viewport) {
    Random& random = services().random();
    const float r1 = random.Value();
    const float r2 = random.Value();
    const float r3 = random.Value();
    const float r4 = random.Value();
    const glm::vec2 candidates[] = {{r1, -0.05f}, {r2, 1.05f}, {-0.05f, r3}, {1.05f, r4}};
    viewport = candidates[random.Range(0, 4)];
    Camera* camera = Camera::main(scene());
    if (!camera) return {0.0f, 0.0f, 0.0f};  // a scene without a main camera cannot spawn
    // Where the view ray through the point meets the ground, so a camera
    // looking down at an angle still spawns outside what it shows.
    glm::vec3 ground;
    if (Physics::RaycastGroundPlane(camera->ViewportPointToRay(viewport), 0.0f, ground)) return ground;
    // A ray above the horizon never meets the ground: fall back to the
    // camera's distance along it.
    const float depth = glm::length(camera->transform().position());
    const glm::vec3 world = camera->ViewportToWorldPoint({viewport.x, viewport.y, depth});
    return {world.x, 0.0f, world.z};
}

const Template* LevelController::GetEnemyByTitle(const std::string& title) const {
    for (const Template* recipe : enemies) {
        if (!recipe) continue;
        const GameUnit* unit = services().Prototype(*recipe).GetComponent<GameUnit>();
        if (unit && unit->charachterModel && unit->charachterModel->title == title) return recipe;
    }
    return nullptr;
}

}  // namespace gw
