// Enemy search at the scale of a big wave, on the game's physics backend and on Bullet: a sphere and a ray fan per unit
// per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "alloc_counter.h"
#include "platform/app/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "content/units/unit_templates.h"
#include "units/enemy_searcher.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

constexpr int kGears = 40;
constexpr int kEnemies = 300;
constexpr float kRingRadius = 3.0f;
constexpr float kFieldRadius = 12.0f;
constexpr int kGearLayer = 8;
constexpr int kEnemyLayer = 9;
// The search's settings as units get them by default.
constexpr float kViewDistance = 10.0f;
constexpr float kCloseRadius = 2.0f;
constexpr float kFanDegrees = 60.0f;
constexpr int kRayCount = 30;
// Searchers sit at the middle of the bodies, so flat rays meet the enemies'
// capsules and the gears' spheres alike.
constexpr float kSearchHeight = 0.5f;
constexpr float kWalkSpeed = 1.5f;  // units a second

struct Tally {
    std::size_t hits = 0;
};

// One unit's query load: the close-range sphere, then the fan of rays.
class Searcher : public Component {
public:
    Searcher(LayerMask targets, Tally& tally) : targets_(targets), tally_(tally) {}

    void Start() override {
        found_.reserve(64);
        directions_.resize(kRayCount);
        hits_.reserve(kRayCount);
    }

    void Update() override {
        const glm::vec3 origin = transform().position();
        const glm::vec3 forward = transform().forward();
        Physics::OverlapSphere(scene(), origin, kCloseRadius, targets_, found_);
        tally_.hits += found_.size();
        for (int k = 0; k < kRayCount; ++k) {
            const float degrees =
                -kFanDegrees / 2 + static_cast<float>(k) / static_cast<float>(kRayCount - 1) * kFanDegrees;
            directions_[static_cast<std::size_t>(k)] =
                glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * forward;
        }
        Physics::RaycastFan(scene(), origin, directions_, kViewDistance, targets_, hits_);
        for (const RaycastHit& hit : hits_) {
            if (hit.collider) ++tally_.hits;
        }
    }

private:
    LayerMask targets_;
    Tally& tally_;
    std::vector<Collider*> found_;
    std::vector<glm::vec3> directions_;
    std::vector<RaycastHit> hits_;
};

// Walks every enemy towards the ring in one pass, as the crowd does, and
// sends those that arrive back out, so the field stays full.
class Crowd : public Component {
public:
    void Update() override {
        const float step = kWalkSpeed * time().deltaTime;
        for (Transform* enemy : enemies) {
            glm::vec3 p = enemy->position();
            const float r = std::sqrt(p.x * p.x + p.z * p.z);
            const float next = r - step < kRingRadius + 1.0f ? kFieldRadius : r - step;
            p.x *= next / r;
            p.z *= next / r;
            enemy->SetPosition(p);
        }
    }
    std::vector<Transform*> enemies;
};

enum class Motion { Still, Walking };

// Enemy i of the field on a golden-angle spiral: even cover without a random source.
float SpiralAngle(int i) { return 137.508f * static_cast<float>(i); }
glm::vec3 SpiralPoint(int i) {
    const float r = kRingRadius + 1.5f + (kFieldRadius - kRingRadius - 1.5f) *
                                             std::sqrt(static_cast<float>(i) / static_cast<float>(kEnemies));
    return {r * std::sin(glm::radians(SpiralAngle(i))), 0, r * std::cos(glm::radians(SpiralAngle(i)))};
}

GameObject& Unit(Scene& scene, const std::string& name, glm::vec3 position, int layer) {
    GameObject& root = scene.CreateObject(name);
    root.transform().SetPosition(position);
    root.SetLayer(layer);
    return root;
}

void AddSearcher(Scene& scene, GameObject& unit, LayerMask targets, Tally& tally, float facing) {
    GameObject& eye = scene.CreateObject("Searcher", &unit.transform());
    eye.transform().SetLocalPosition({0, kSearchHeight, 0});
    unit.transform().SetEulerAngles({0, facing, 0});
    eye.AddComponent<Searcher>(targets, tally);
}

// Gears on the ring facing out; enemies spread over the field facing the
// origin, with the three enemy sizes the unit templates use.
void BuildField(Scene& scene, Tally& tally, Motion motion) {
    Layers::SetName(kGearLayer, "Gear");
    Layers::SetName(kEnemyLayer, "Enemy");
    Crowd* crowd = motion == Motion::Walking ? &scene.CreateObject("Crowd").AddComponent<Crowd>() : nullptr;
    for (int i = 0; i < kGears; ++i) {
        const float angle = 360.0f * static_cast<float>(i) / kGears;
        const glm::vec3 at{kRingRadius * std::sin(glm::radians(angle)), 0, kRingRadius * std::cos(glm::radians(angle))};
        GameObject& gear = Unit(scene, "Gear" + std::to_string(i), at, kGearLayer);
        gear.AddComponent<SphereCollider>(i == 0 ? 0.75f : 0.6f);
        AddSearcher(scene, gear, Layers::Bit(kEnemyLayer), tally, angle);
    }
    constexpr float kSizes[] = {0.55f, 0.45f, 0.75f};
    for (int i = 0; i < kEnemies; ++i) {
        const float angle = SpiralAngle(i);
        const glm::vec3 at = SpiralPoint(i);
        GameObject& enemy = Unit(scene, "Enemy" + std::to_string(i), at, kEnemyLayer);
        const float size = kSizes[i % 3];
        enemy.AddComponent<CapsuleCollider>(size * 0.6f, size * 2.0f, Axis::Y, glm::vec3(0, size, 0));
        AddSearcher(scene, enemy, Layers::Bit(kGearLayer), tally, angle + 180.0f);
        if (crowd) crowd->enemies.push_back(&enemy.transform());
    }
}

// The game's own units: a GameUnit with the EnemySearcher its kind's template
// gives it, on the templates' upright capsules; gears of every searching kind
// round the ring, the three enemy kinds over the field, turning their bodies
// towards what they see.
void BuildUnits(Scene& scene, Motion motion) {
    Layers::SetName(kGearLayer, "Gear");
    Layers::SetName(kEnemyLayer, "Enemy");
    static const char* const kGearKinds[] = {"meleeGear", "rangeGear", "areaGear", "teslaGear",
                                             "healerGear", "energyGear", "multiplierGear"};
    static const struct {
        const char* title;
        float range, size;
    } kEnemyKinds[] = {{"grunt", 1.2f, 0.55f}, {"runner", 1.0f, 0.45f}, {"brute", 1.5f, 0.75f}};
    Crowd* crowd = motion == Motion::Walking ? &scene.CreateObject("Crowd").AddComponent<Crowd>() : nullptr;
    auto add = [&](glm::vec3 at, int layer, float radius, float bottom, float top, const GameUnitModel& kind,
                   UnitType type, float facing) -> GameObject& {
        GameObject& root = Unit(scene, kind.title, at, layer);
        root.transform().SetEulerAngles({0, facing, 0});
        GameUnit& unit = root.AddComponent<GameUnit>();
        unit.unitType = type;
        unit.charachterModel = std::make_shared<const GameUnitModel>(kind);
        root.AddComponent<CapsuleCollider>(radius, top - bottom + 2.0f * radius, Axis::Y,
                                           glm::vec3(0, (bottom + top) / 2.0f, 0));
        EnemySearcher& searcher = root.AddComponent<EnemySearcher>();
        ConfigureSearch(searcher, kind, type, Layers::Bit(kGearLayer), Layers::Bit(kEnemyLayer));
        searcher.unitTransform = scene.CreateObject("Model", &root.transform());
        return root;
    };
    for (int i = 0; i < kGears; ++i) {
        const float angle = 360.0f * static_cast<float>(i) / kGears;
        const glm::vec3 at{kRingRadius * std::sin(glm::radians(angle)), 1.0f,
                           kRingRadius * std::cos(glm::radians(angle))};
        const GameUnitModel kind{.title = kGearKinds[i % 7], .maxHP = 10.0f};
        add(at, kGearLayer, 0.6f, -1.2f, 0.2f, kind, UnitType::Gear, angle);
    }
    for (int i = 0; i < kEnemies; ++i) {
        const float angle = SpiralAngle(i);
        const glm::vec3 at = SpiralPoint(i);
        const auto& e = kEnemyKinds[i % 3];
        const GameUnitModel kind{.title = e.title, .maxHP = 10.0f, .range = e.range};
        GameObject& enemy = add(at, kEnemyLayer, e.size * 0.6f, 0.0f, 1.2f, kind, UnitType::Enemy, angle + 180.0f);
        if (crowd) crowd->enemies.push_back(&enemy.transform());
    }
}

// Crowding enemies and a few shots in flight: the contact pass has pairs
// everywhere, but only those with a shot's trigger matter.
class Shots : public Component {
public:
    void Update() override {
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const float angle = time().timef() * 0.7f + static_cast<float>(i) * 0.31f;
            const float r = 2.0f + 3.0f * static_cast<float>(i % 5) / 4.0f;
            shots[i]->SetPosition({r * std::sin(angle), 0.5f, r * std::cos(angle)});
        }
    }
    std::vector<Transform*> shots;
};

void BuildCrowd(Scene& scene) {
    for (int i = 0; i < kGears; ++i) {
        const float angle = glm::radians(360.0f * static_cast<float>(i) / kGears);
        Unit(scene, "Gear", {kRingRadius * std::sin(angle), 0, kRingRadius * std::cos(angle)}, kGearLayer)
            .AddComponent<SphereCollider>(0.6f);
    }
    for (int i = 0; i < kEnemies; ++i) {
        // Packed into the band outside the ring, closer than their own width.
        const float r = kRingRadius + 1.0f + 3.0f * std::sqrt(static_cast<float>(i) / static_cast<float>(kEnemies));
        const float angle = glm::radians(137.508f * static_cast<float>(i));
        Unit(scene, "Enemy", {r * std::sin(angle), 0, r * std::cos(angle)}, kEnemyLayer)
            .AddComponent<CapsuleCollider>(0.33f, 1.1f, Axis::Y, glm::vec3(0, 0.55f, 0));
    }
    Shots& shots = scene.CreateObject("Shots").AddComponent<Shots>();
    for (int i = 0; i < 20; ++i) {
        SphereCollider& shot = scene.CreateObject("Shot").AddComponent<SphereCollider>(0.2f);
        shot.isTrigger = true;
        shots.shots.push_back(&shot.transform());
    }
}

enum class Load { Still, Walking, CrowdedContacts, Searchers, SearchersWalking };

void Run(benchmark::State& state, PhysicsBackendKind backend, Load load) {
    Tally tally;
    EngineSettings settings;
    settings.echoLog = false;
    settings.physicsBackend = backend;
    Engine engine(settings);
    engine.scenes().Register({0, "Bench", [&tally, load](Scene& s) {
                                  if (load == Load::CrowdedContacts) {
                                      BuildCrowd(s);
                                  } else if (load == Load::Searchers || load == Load::SearchersWalking) {
                                      BuildUnits(s, load == Load::Searchers ? Motion::Still : Motion::Walking);
                                  } else {
                                      BuildField(s, tally, load == Load::Walking ? Motion::Walking : Motion::Still);
                                  }
                              }});
    std::string error;
    engine.Start(0, error);
    // Long enough for every walker to come round once: the grid has seen all its cells.
    for (int i = 0; i < 400; ++i) engine.Step(1.0 / 60.0);
    const std::size_t allocations = bench::AllocationCount();
    const std::size_t hits = tally.hits;
    for (auto _ : state) engine.Step(1.0 / 60.0);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - allocations) / frames;
    if (load == Load::Still || load == Load::Walking) {
        state.counters["queries"] = (kGears + kEnemies) * (kRayCount + 1);
        state.counters["hits"] = static_cast<double>(tally.hits - hits) / frames;
    }
}

void BM_Perception(benchmark::State& state, Load load) { Run(state, PhysicsBackendKind::Perception, load); }
void BM_Perception_Bullet(benchmark::State& state, Load load) { Run(state, PhysicsBackendKind::Bullet, load); }

BENCHMARK_CAPTURE(BM_Perception, Still, Load::Still)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Perception_Bullet, Still, Load::Still)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Perception, Walking, Load::Walking)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Perception_Bullet, Walking, Load::Walking)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Perception, CrowdedContacts, Load::CrowdedContacts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Perception_Bullet, CrowdedContacts, Load::CrowdedContacts)->Unit(benchmark::kMillisecond);
// The same field with the game's EnemySearcher components: search, lists and turns.
BENCHMARK_CAPTURE(BM_Perception, Searchers, Load::Searchers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Perception_Bullet, Searchers, Load::Searchers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Perception, SearchersWalking, Load::SearchersWalking)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Perception_Bullet, SearchersWalking, Load::SearchersWalking)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gw
