// The stress scene's whole tick: the forty-gear ring against its wave, per tick median, 90th percentile and
// allocations, over the wave coming out and over the fight once about 300 enemies are in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "content/game.h"
#include "core/level_scene.h"
#include "platform/app/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "units/game_unit.h"

namespace gw {
namespace {

constexpr double kStep = 1.0 / 60.0;

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

int LiveEnemies(Scene& scene) {
    int count = 0;
    for (GameObject* object : scene.AllObjects()) {
        const GameUnit* unit = object->activeInHierarchy() ? object->GetComponent<GameUnit>() : nullptr;
        count += unit && unit->unitType == UnitType::Enemy && unit->currentHP > 0.0f;
    }
    return count;
}

// Pairs of walking enemies standing in each other's half-width: the crowd failing to keep them apart.
int StackedPairs(Scene& scene) {
    std::vector<const NavMeshAgent*> agents;
    for (GameObject* object : scene.AllObjects()) {
        const NavMeshAgent* agent = object->activeInHierarchy() ? object->GetComponent<NavMeshAgent>() : nullptr;
        if (agent && agent->enabled()) agents.push_back(agent);
    }
    int stacked = 0;
    for (std::size_t i = 0; i < agents.size(); ++i) {
        for (std::size_t j = i + 1; j < agents.size(); ++j) {
            const glm::vec3 d = agents[i]->transform().position() - agents[j]->transform().position();
            const float apart = 0.5f * (agents[i]->radius + agents[j]->radius);
            stacked += d.x * d.x + d.z * d.z < apart * apart;
        }
    }
    return stacked;
}

// Range 0: the first tick measured; range 1: how many. Each iteration plays the scene from its start, untimed up
// to the first measured tick.
void BM_StressTick(benchmark::State& state) {
    const int first = static_cast<int>(state.range(0));
    const int ticks = static_cast<int>(state.range(1));
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(ticks) * 8);
    std::size_t allocations = 0;
    std::size_t allocatingTicks = 0;
    double enemies = 0.0;
    double stacked = 0.0;
    // GW_ALLOC_TRACE=N prints the N most frequent allocating stacks of the first iteration's measured ticks.
    const char* traceTop = std::getenv("GW_ALLOC_TRACE");
    // GW_ALLOC_TRACE_FROM=K starts the trace K ticks in, past a level's first frames say.
    const char* traceFromText = std::getenv("GW_ALLOC_TRACE_FROM");
    const int traceFrom = traceFromText ? std::atoi(traceFromText) : 0;
    bool isFirst = true;
    for (auto _ : state) {
        state.PauseTiming();
        EngineSettings settings;
        settings.echoLog = false;
        Engine engine(settings);
        std::string error;
        if (!RegisterGame(engine, GW_BENCH_CONTENT_DIR, error) || !engine.Start(kStressScene, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int i = 0; i < first; ++i) engine.Step(kStep);
        state.ResumeTiming();
        const std::size_t before = bench::AllocationCount();
        for (int i = 0; i < ticks; ++i) {
            if (traceTop && isFirst && i == traceFrom) bench::StartTracing();
            const std::size_t tickBefore = bench::AllocationCount();
            const auto started = std::chrono::steady_clock::now();
            engine.Step(kStep);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
            allocatingTicks += bench::AllocationCount() != tickBefore;
        }
        allocations += bench::AllocationCount() - before;
        if (traceTop && isFirst) {
            bench::StopTracing();
            bench::PrintTraces(stderr, std::atoi(traceTop));
        }
        isFirst = false;
        state.PauseTiming();
        enemies += LiveEnemies(*engine.activeScene());
        stacked += StackedPairs(*engine.activeScene());
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["median_ms"] = Percentile(times, 0.5);
    state.counters["p90_ms"] = Percentile(times, 0.9);
    state.counters["allocs"] = static_cast<double>(allocations) / (iterations * ticks);
    // How many of the measured ticks allocated at all: one hitch is enough for a player to see.
    state.counters["allocating_ticks"] = static_cast<double>(allocatingTicks) / iterations;
    // Both after the last measured tick.
    state.counters["enemies"] = enemies / iterations;
    state.counters["stacked"] = stacked / iterations;
}
// The wave coming out one enemy a frame; then the fight with about 300 in.
BENCHMARK(BM_StressTick)
    ->ArgNames({"from", "ticks"})
    ->Args({2, 300})
    ->Args({300, 300})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gw
