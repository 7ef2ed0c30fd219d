// Physics queries at the scale of a busy wave: 340 colliders, each casting a ray fan and one overlap per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include <glm/trigonometric.hpp>

#include "platform/app/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace gw {
namespace {

constexpr int kColliders = 340;
constexpr int kRaysPerFan = 30;
constexpr int kGearLayer = 8;
constexpr int kEnemyLayer = 9;

// Looks for the other side the way gears and enemies do: a fan of rays
// ahead and a sphere around itself.
class Seeker : public Component {
public:
    Seeker(LayerMask targets, bool walks) : targets_(targets), walks_(walks) {}

    void Update() override {
        if (walks_) {
            // Creep towards the origin, as enemies do between their searches.
            const glm::vec3 p = transform().position();
            transform().SetPosition(p * 0.999f + glm::vec3(0.0f, 0.0f, 0.001f * std::sin(p.x)));
        }
        const glm::vec3 origin = transform().position();
        const float heading = std::atan2(-origin.x, -origin.z);  // facing the centre
        RaycastHit hit;
        for (int i = 0; i < kRaysPerFan; ++i) {
            const float angle = heading + glm::radians(-60.0f + 120.0f * static_cast<float>(i) / (kRaysPerFan - 1));
            const Ray ray{origin, {std::sin(angle), 0.0f, std::cos(angle)}};
            if (Physics::Raycast(scene(), ray, 8.0f, targets_, hit)) ++hits;
        }
        hits += Physics::OverlapSphere(scene(), origin, 2.5f, targets_).size();
    }

    std::size_t hits = 0;

private:
    LayerMask targets_;
    bool walks_;
};

// A ring of 12 gears round the origin; enemies scattered over a disc of radius 24.
void BuildField(Scene& scene, bool walking) {
    for (int i = 0; i < kColliders; ++i) {
        const bool gear = i < 12;
        GameObject& object = scene.CreateObject((gear ? "Gear" : "Enemy") + std::to_string(i));
        float radius;
        float angle;
        if (gear) {
            radius = 3.0f;
            angle = glm::radians(30.0f * static_cast<float>(i));
        } else {
            // Golden-angle spiral: even cover without a random source.
            radius = 5.0f + 19.0f * std::sqrt(static_cast<float>(i - 12) / (kColliders - 12));
            angle = 2.39996f * static_cast<float>(i);
        }
        object.transform().SetPosition({radius * std::sin(angle), 0.0f, radius * std::cos(angle)});
        object.SetLayer(gear ? kGearLayer : kEnemyLayer);
        object.AddComponent<SphereCollider>(gear ? 1.0f : 0.5f);
        object.AddComponent<Seeker>(Layers::Bit(gear ? kEnemyLayer : kGearLayer) | Layers::Bit(kEnemyLayer),
                                    walking && !gear);
    }
}

void RunField(benchmark::State& state, bool walking) {
    EngineSettings settings;
    settings.echoLog = false;
    Engine engine(settings);
    engine.scenes().Register({0, "Bench", [walking](Scene& s) { BuildField(s, walking); }});
    std::string error;
    engine.Start(0, error);
    engine.Step(1.0 / 60.0);
    for (auto _ : state) engine.Step(1.0 / 60.0);
    state.counters["colliders"] = kColliders;
    state.counters["queries/frame"] = kColliders * (kRaysPerFan + 1);
}

void BM_PhysicsQueriesStill(benchmark::State& state) { RunField(state, false); }
void BM_PhysicsQueriesWalking(benchmark::State& state) { RunField(state, true); }
BENCHMARK(BM_PhysicsQueriesStill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsQueriesWalking)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gw
