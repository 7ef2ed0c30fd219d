// The frame loop with many objects, routines and tweens.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/app/engine.h"
#include "platform/flow/routine.h"
#include "platform/flow/tween.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace gw {
namespace {

// Three components on each unit load the frame loop together: Spinner turns it in Update, while
// Pulser and Walker start endless routines, one waking every quarter second to begin a scale
// tween, the other resuming each frame to move the unit. BM_FrameLoop registers a scene that
// builds this crowd, then times one engine step of 1/60 second per iteration.
class Spinner : public Component {
public:
    void Update() override {
        transform().SetLocalEulerAngles({0.0f, angle += 90.0f * time().deltaTime, 0.0f});
    }
    float angle = 0.0f;
};

class Pulser : public Component {
public:
    void Start() override { StartRoutine(Pulse()); }
    Routine Pulse() {
        while (true) {
            tween::Scale(transform(), 1.2f, 0.25f).SetEase(Ease::OutBack);
            // The wait matches the tween's length, so growing and shrinking take turns in a cycle
            // of half a second.
            co_await WaitSeconds{0.25f};
            tween::Scale(transform(), 1.0f, 0.25f);
            co_await WaitSeconds{0.25f};
        }
    }
};

class Walker : public Component {
public:
    void Start() override { StartRoutine(Walk()); }
    Routine Walk() {
        while (true) {
            glm::vec3 p = transform().position();
            // The factor applies per resume, not per second: 60 frames leave about 0.55 of the
            // distance to the origin.
            transform().SetPosition(p * 0.99f);
            co_await NextFrame{};
        }
    }
};

void BuildCrowd(Scene& scene, int count) {
    GameObject& root = scene.CreateObject("Root");
    for (int i = 0; i < count; ++i) {
        GameObject& unit = scene.CreateObject("Unit" + std::to_string(i), &root.transform());
        // Rows of 20, one unit apart: unit 45 stands at x 5, z 2.
        unit.transform().SetLocalPosition({static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)});
        unit.AddComponent<Spinner>();
        unit.AddComponent<Pulser>();
        unit.AddComponent<Walker>();
    }
}

void BM_FrameLoop(benchmark::State& state) {
    EngineSettings settings;
    settings.echoLog = false;
    Engine engine(settings);
    const int count = static_cast<int>(state.range(0));
    engine.scenes().Register({0, "Bench", [count](Scene& s) { BuildCrowd(s, count); }});
    std::string error;
    engine.Start(0, error);
    // One step outside the timing, so the first frame's work isn't measured.
    engine.Step(1.0 / 60.0);
    for (auto _ : state) engine.Step(1.0 / 60.0);
    state.counters["objects"] = static_cast<double>(count);
    state.counters["tweens"] = static_cast<double>(engine.activeScene()->tweens().Count());
}
BENCHMARK(BM_FrameLoop)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gw
