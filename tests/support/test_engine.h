// A headless engine for tests, with an in-memory event log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace gw::test {

// An engine whose scene 0 is built by `build`; Step() runs fixed 60 fps frames.
class TestEngine {
public:
    explicit TestEngine(std::function<void(Scene&)> build = [](Scene&) {}, std::uint64_t seed = 7)
        : engine(MakeSettings(seed)) {
        engine.scenes().Register({0, "Test", std::move(build)});
        std::string error;
        engine.Start(0, error);
    }

    Scene& scene() { return *engine.activeScene(); }
    void Step(double dt = 1.0 / 60.0) { engine.Step(dt); }
    void StepFrames(int frames, double dt = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    // Runs frames until game time reaches `seconds`.
    void RunUntil(double seconds, double dt = 1.0 / 60.0) {
        while (engine.clock().time + 1e-9 < seconds) engine.Step(dt);
    }

    Engine engine;

private:
    static EngineSettings MakeSettings(std::uint64_t seed) {
        EngineSettings s;
        s.seed = seed;
        s.echoLog = false;
        return s;
    }
};

}  // namespace gw::test
