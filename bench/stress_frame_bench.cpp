// Drawing the stress scene at its wave's peak: the same frame drawn again and again on the offscreen window, with
// the game thread's own CPU time per frame (what a CPU rasteriser's vertex stage and the UI cost it) apart from
// the wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "content/game.h"
#include "core/level_scene.h"
#include "offscreen_window.h"
#include "platform/app/engine.h"
#include "platform/app/window.h"
#include "platform/inject/template.h"
#include "platform/render/scene_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_renderer.h"

namespace gw {
namespace {

constexpr double kStep = 1.0 / 60.0;

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The measured frames' two passes, out of line so that callgrind can count them alone:
// --toggle-collect='*DrawScene*' --toggle-collect='*DrawUi*'.
[[gnu::noinline]] void DrawScene(SceneRenderer& renderer, Scene& scene, int width, int height) {
    renderer.Render(scene, width, height);
}
[[gnu::noinline]] void DrawUi(UiRenderer& renderer, Scene& scene, int width, int height) {
    renderer.Render(scene, width, height);
}

// Range 0: how many ticks the scene plays before the frame is drawn (390 is the peak of the crowd).
void BM_StressFrame(benchmark::State& state) {
    auto window = bench::OpenOffscreenWindow(state);
    if (!window) return;
    std::string error;
    EngineSettings settings;
    settings.echoLog = false;
    Engine engine(settings);
    if (!RegisterGame(engine, GW_BENCH_CONTENT_DIR, error) || !engine.Start(kStressScene, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.screen() = {window->DrawableWidth(), window->DrawableHeight()};
    auto sceneRenderer = SceneRenderer::Create(error);
    const auto sprites = engine.templates().LoadAsset<SpriteLibrary>("Sprites");
    auto uiRenderer = sceneRenderer ? UiRenderer::Create(sprites.get(), error) : nullptr;
    if (!uiRenderer) {
        state.SkipWithError(("no renderer: " + error).c_str());
        return;
    }
    const auto ticks = static_cast<int>(state.range(0));
    for (int i = 0; i < ticks; ++i) engine.Step(kStep);
    Scene& scene = *engine.activeScene();

    const int width = window->DrawableWidth();
    const int height = window->DrawableHeight();
    // The first frames upload the meshes and build the driver's shader variants.
    for (int i = 0; i < 2; ++i) {
        window->BeginFrame(0.0f, 0.0f, 0.0f);
        sceneRenderer->Render(scene, width, height);
        uiRenderer->Render(scene, width, height);
        window->EndFrame();
    }
    double sceneMs = 0.0;
    double uiMs = 0.0;
    double threadMs = 0.0;
    const std::size_t allocations = bench::AllocationCount();
    for (auto _ : state) {
        const double threadStart = ThreadCpuMs();
        window->BeginFrame(0.0f, 0.0f, 0.0f);
        const auto started = std::chrono::steady_clock::now();
        DrawScene(*sceneRenderer, scene, width, height);
        const auto sceneDone = std::chrono::steady_clock::now();
        DrawUi(*uiRenderer, scene, width, height);
        const auto uiDone = std::chrono::steady_clock::now();
        window->EndFrame();
        threadMs += ThreadCpuMs() - threadStart;
        sceneMs += std::chrono::duration<double, std::milli>(sceneDone - started).count();
        uiMs += std::chrono::duration<double, std::milli>(uiDone - sceneDone).count();
    }
    const auto frames = static_cast<double>(state.iterations());
    // Ours only: the driver allocates with malloc, which the counter does not see.
    state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - allocations) / frames;
    state.counters["thread_ms"] = threadMs / frames;
    state.counters["scene_ms"] = sceneMs / frames;
    state.counters["ui_ms"] = uiMs / frames;
    state.counters["triangles"] = sceneRenderer->stats().triangles;
    state.counters["ui_triangles"] = uiRenderer->stats().triangles;
    state.counters["draw_calls"] = sceneRenderer->stats().drawCalls + uiRenderer->stats().drawCalls;
}
BENCHMARK(BM_StressFrame)->Arg(390)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gw
