// A small play scene for level tests: the scene controllers, a camera placed as
// in the game, a known ring of plain gears, and hand-made waves and enemy kinds.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/audio_controller.h"
#include "core/game_controller.h"
#include "core/game_model.h"
#include "core/saving_system.h"
#include "levels/charachter_movement.h"
#include "levels/level_controller.h"
#include "levels/unit_death.h"
#include "levels/wave_model.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/inject/container.h"
#include "platform/inject/template.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/find_object.h"
#include "platform/scene/game_object.h"
#include "ring/playfield_controller.h"
#include "support/gear_table.h"
#include "support/test_engine.h"
#include "ui/base_view.h"
#include "units/damage_receiver.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw::test {

// Two weights of equal size would split the draws evenly; with the default single kind the draw
// has one outcome, so a test knows which enemy it gets. The rate is a gap in seconds between
// spawns, not a count per second: Wave(3, 0.5f) spawns at 0, 0.5 and 1.0 s after the wave begins.
inline WaveModel Wave(int units, float rate, std::vector<WeightedUnit> weights = {{"grunt", 1.0f}}) {
    WaveModel wave;
    wave.unitsAmount = units;
    wave.charachterCreationRate = rate;
    wave.unitsWeights = std::move(weights);
    return wave;
}

// The scene reads this while LevelScene is being constructed, so a test has to fill it in
// beforehand; changes made later do not reach the running level.
struct LevelSetup {
    LevelModel level{{Wave(3, 0.5f), Wave(2, 0.5f)}};
    // Templates in this order; spawns look them up by title.
    std::vector<GameUnitModel> enemies{
        {.title = "grunt", .maxHP = 10.0f, .movementSpeed = 2.0f, .coinsToGive = 3, .energyToGive = 2},
        {.title = "runner", .maxHP = 6.0f, .movementSpeed = 3.0f, .coinsToGive = 5, .energyToGive = 7},
    };
    std::optional<GameModel> saved = std::nullopt;  // in the data folder when the scene loads
};

// Scene 0 is built and its first frame has not run yet: the level starts on the first Step.
class LevelScene {
public:
    static constexpr glm::vec3 kCameraPosition{0.0f, 14.0f, -9.0f};

    // The setup is moved in first because the callbacks given to gears_ and run read it through
    // this. Constructing run builds the scene, which is why the Find calls after it already have
    // objects to return.
    explicit LevelScene(LevelSetup setup = {})
        : setup_(std::move(setup)),
          gears_(6, [this](GameObject& root) { AddGearParts(root); }),
          run([this](Engine& engine) { Setup(engine); }, 0, RecordingEvents()),
          game(Find<GameController>()),
          level(Find<LevelController>()),
          ring(Find<PlayfieldController>()),
          camera(Find<Camera>()) {}

    // Enemies alive now, in spawn order.
    std::vector<GameUnit*> LivingEnemies() {
        // An enemy that has died stays in the list for a while with no HP, and its handle turns
        // null once it is removed, so both are filtered out. The raw pointers are good for
        // immediate use; fetch them again after stepping or after a kill.
        std::vector<GameUnit*> out;
        for (const Handle<GameUnit>& enemy : level.currentWaveEnemies) {
            if (GameUnit* unit = enemy.Get(); unit && unit->currentHP > 0.0f) out.push_back(unit);
        }
        return out;
    }
    // Through the normal hit path, as the game's damage-all action does.
    void HitAllEnemies(float damage) {
        // The loop walks the separate vector that LivingEnemies built, so a death that changes
        // currentWaveEnemies cannot upset the iteration.
        for (GameUnit* enemy : LivingEnemies()) enemy->ReceiveDamage(damage);
    }
    // Lets the running wave spawn all of its enemies and start them.
    void SpawnWholeWave() {
        if (!level.currentWave) run.Step();  // the level starts on the first frame
        const WaveModel& wave = *level.currentWave;
        // The first enemy comes at offset zero, so n enemies need n - 1 gaps: for Wave(3, 0.5f)
        // that is 0.5 * 2 = 1.0 s.
        const double last = static_cast<double>(wave.charachterCreationRate) * (wave.unitsAmount - 1);
        // The wait counts from now, not from the start of the wave, so a call in mid-wave runs
        // longer than needed. The 0.05 s covers the frame in which the last spawn falls due, and
        // the extra step after it lets that enemy start.
        run.RunUntil(run.engine.clock().time + last + 0.05);
        run.Step();
    }
    void ClearWave() {
        // Spawning comes first because a hit reaches just the enemies that exist at that moment.
        // The damage of 1000 is far above the default kinds' 10 and 6 HP; a setup with tougher
        // kinds needs a larger hit.
        SpawnWholeWave();
        HitAllEnemies(1000.0f);
    }
    std::size_t Count(const std::string& needle) { return run.EventsWith(needle).size(); }

private:
    template <class T>
    T& Find() {
        // Checked before it is dereferenced, since the constructor binds the result to a reference
        // member that cannot be set again later.
        T* found = FindObjectOfType<T>(run.scene());
        if (!found) detail::NullHandleDereferenced();
        return *found;
    }

    // The samples are zeros, so the clip is silent; what matters is its name, which tests look for
    // in the recorded sfx events.
    static std::shared_ptr<const AudioClip> Clip(const char* name) {
        return std::make_shared<const AudioClip>(name, std::vector<float>(64, 0.0f));
    }

    static MeshRenderer& Body(GameObject& root) {
        return root.scene().CreateObject("Model", &root.transform()).AddComponent<MeshRenderer>();
    }

    // Takes deathEffect_ as it stands when the callback runs: it is null until Setup has
    // registered the effect.
    void AddGearParts(GameObject& root) {
        DamageReceiver& damage = root.AddComponent<DamageReceiver>();
        damage.renderes.emplace_back(Body(root));
        UnitDeath& death = root.AddComponent<UnitDeath>();
        death.destroySFX = Clip("gearDestroy");
        death.deathEffect = deathEffect_;
    }

    // Screens are opened from templates; a bare root, screen, backdrop and window will do.
    static void RegisterScreen(TemplateLibrary& library, const std::string& name) {
        // The name is captured by value because the template outlives this call, and the string
        // passed in by Setup is a temporary.
        library.Register("Screens/" + name, [name](Scene& s, Transform* parent) -> GameObject& {
            GameObject& root = s.CreateObject(name, parent);
            GameObject& screen = s.CreateObject("Screen", &root.transform());
            s.CreateObject("Backdrop", &screen.transform());
            s.CreateObject("Window", &screen.transform());
            return root;
        });
    }

    void Setup(Engine& engine) {
        if (setup_.saved) SavingSystem<GameModel>::SaveJsonData(engine.services(), *setup_.saved);
        for (const char* name : {"GearCardsStoreView", "VictoryView", "DefeatView"}) {
            RegisterScreen(engine.templates(), name);
        }
        // The effect must be registered before the enemy loop, and its address has to stay valid
        // while more templates join the same library, because enemies and gears keep the pointer.
        deathEffect_ = &enemyLibrary_.Register("Effects/Death", [](Scene& s, Transform* parent) -> GameObject& {
            return s.CreateObject("DeathEffect", parent);
        });
        for (const GameUnitModel& kind : setup_.enemies) {
            // One immutable copy per kind is shared by its spawned units; the template's lambda
            // holds it, so it lives as long as the template.
            auto model = std::make_shared<const GameUnitModel>(kind);
            // The index keeps paths distinct: the defaults become Enemies/0/grunt and
            // Enemies/1/runner, and two kinds both titled grunt would still not collide.
            const std::string path =
                "Enemies/" + std::to_string(enemies_.size()) + "/" + kind.title;  // titles may repeat
            enemies_.push_back(&enemyLibrary_.Register(path, [this, model](Scene& s, Transform* parent) -> GameObject& {
                GameObject& root = s.CreateObject("Enemy_" + model->title, parent);
                GameUnit& unit = root.AddComponent<GameUnit>();
                unit.unitType = UnitType::Enemy;
                unit.charachterModel = model;
                root.AddComponent<NavMeshAgent>().radius = 0.3f;
                root.AddComponent<CapsuleCollider>(0.3f, 1.0f, Axis::Y, glm::vec3(0.0f, 0.5f, 0.0f));
                MeshRenderer& body = Body(root);
                unit.animator = root.AddComponent<Animator>();
                DamageReceiver& damage = root.AddComponent<DamageReceiver>();
                damage.renderes.emplace_back(body);
                damage.hitSFX = Clip("hit");
                root.AddComponent<CharachterMovement>();
                UnitDeath& death = root.AddComponent<UnitDeath>();
                death.deathSFX = Clip("enemyDeath");
                death.deathEffect = deathEffect_;
                return root;
            }));
        }
        // Build runs later, when the scene loads, and copies enemies_, so the templates have to be
        // in place by then.
        engine.scenes().Register({0, "Level", [this](Scene& s) { Build(s); }});
    }

    void Build(Scene& s) {
        GameObject& cameraObject = s.CreateObject("Main Camera");
        // The tag is what lets Camera::main find this camera; enemy spawn points are worked out
        // from its view.
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition(kCameraPosition);
        cameraObject.transform().LookAt({0.0f, 0.0f, 0.0f});
        cameraObject.AddComponent<Camera>();

        GameController& controller = s.CreateObject("GameController").AddComponent<GameController>();
        BaseView& view = s.CreateObject("BaseView").AddComponent<BaseView>();

        PlayfieldController& playfield = s.CreateObject("PlayfieldController").AddComponent<PlayfieldController>();
        playfield.gears = gears_.templates;
        playfield.slotParent = s.CreateObject("SlotParent");

        LevelController& levelController = s.CreateObject("LevelController").AddComponent<LevelController>();
        levelController.levels.push_back(std::make_shared<const LevelModel>(setup_.level));
        // Same order as setup_.enemies, since Setup appends one template per kind as it goes
        // through them.
        levelController.enemies = enemies_;

        GameObject& audio = s.CreateObject("AudioController");
        audio.AddComponent<AudioController>();
        s.CreateObject("Music", &audio.transform()).AddComponent<AudioSource>();
        // The music source keeps the default and this one turns play-on-awake off, so it stays
        // quiet until a sound is asked for.
        s.CreateObject("SFX", &audio.transform()).AddComponent<AudioSource>().SetPlayOnAwake(false);

        // Bound once the four objects exist, so that whatever asks the container for a controller
        // gets the one placed in this scene.
        s.container().BindInstance(controller);
        s.container().BindInstance(view);
        s.container().BindInstance(playfield);
        s.container().BindInstance(levelController);
    }

    LevelSetup setup_;
    // Declared ahead of gears_, whose callback reads it, so that it is already null rather than
    // uninitialised at that point.
    const Template* deathEffect_ = nullptr;
    GearTable gears_;
    TemplateLibrary enemyLibrary_;
    std::vector<const Template*> enemies_;

public:
    // Must stay below the members above. Constructing it runs Setup and Build, which use the
    // setup, the gear table and the enemy library; and since members are destroyed in reverse
    // order, the engine and its scene go before the templates they point to. The references below
    // are bound from its scene, so they must follow it.
    TestEngine run;
    GameController& game;
    LevelController& level;
    PlayfieldController& ring;
    Camera& camera;
};

}  // namespace gw::test
