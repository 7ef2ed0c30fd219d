// Crowd update cost: a wave of agents walking in from a circle to the ring at the origin.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace gw {
namespace {

constexpr float kSpawnRadius = 20.0f;

glm::vec3 SpawnPoint(int i, int count) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    return {kSpawnRadius * std::cos(a), 0.0f, kSpawnRadius * std::sin(a)};
}

// Args: agents, frames before the wave is sent back out. 180 frames (3 s) is
// the open walk; 360 (6 s) adds the crush at the ring, where every agent has
// neighbours to avoid.
void BM_NavigationCrowdUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int framesPerWave = static_cast<int>(state.range(1));
    std::vector<NavMeshAgent*> agents;
    EngineSettings settings;
    settings.echoLog = false;
    Engine engine(settings);
    engine.scenes().Register({0, "Bench", [&](Scene& s) {
                                  for (int i = 0; i < count; ++i) {
                                      GameObject& enemy = s.CreateObject("Enemy" + std::to_string(i));
                                      enemy.transform().SetPosition(SpawnPoint(i, count));
                                      NavMeshAgent& agent = enemy.AddComponent<NavMeshAgent>();
                                      agent.speed = 3.5f + 0.5f * static_cast<float>(i % 3);
                                      agent.stoppingDistance = 3.0f;
                                      agent.SetDestination({0.0f, 0.0f, 0.0f});
                                      agents.push_back(&agent);
                                  }
                              }});
    std::string error;
    engine.Start(0, error);
    engine.Step(1.0 / 60.0);  // sets deltaTime for the direct updates below
    NavigationWorld& world = NavigationWorld::Of(*engine.activeScene());

    int frame = 0;
    for (auto _ : state) {
        world.AfterLateUpdate();
        if (++frame == framesPerWave) {
            state.PauseTiming();
            frame = 0;
            for (int i = 0; i < count; ++i) agents[static_cast<std::size_t>(i)]->transform().SetPosition(SpawnPoint(i, count));
            world.AfterLateUpdate();  // the warps back out
            state.ResumeTiming();
        }
    }
    state.counters["agents"] = static_cast<double>(world.agentCount());
}
BENCHMARK(BM_NavigationCrowdUpdate)
    ->ArgNames({"agents", "frames"})
    ->Args({300, 180})
    ->Args({300, 360})
    ->Args({512, 360})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gw
