// A headless engine for tests, with an in-memory event log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace gw::test {

struct TestEngineOptions {
    std::uint64_t seed = 7;
    std::string dataDir;        // empty: the data folder is kept in memory
    bool recordEvents = false;  // keep the event log in memory for Events()
    PhysicsBackendKind physicsBackend = PhysicsBackendKind::Perception;
};

inline TestEngineOptions RecordingEvents(std::string dataDir = {}) {
    TestEngineOptions options;
    options.dataDir = std::move(dataDir);
    options.recordEvents = true;
    return options;
}

// An engine whose scene 0 is built by `build`; Step() runs fixed 60 fps frames.
class TestEngine {
public:
    explicit TestEngine(
        std::function<void(Scene&)> build = [](Scene&) {}, TestEngineOptions options = {})
        : TestEngine(
              [&build](Engine& e) {
                  e.scenes().Register({0, "Test", std::move(build)});
              },
              0, std::move(options)) {}

    // `setup` registers scenes and content; then `firstScene` loads.
    TestEngine(const std::function<void(Engine&)>& setup, int firstScene, TestEngineOptions options)
        : engine(MakeSettings(options)) {
        if (options.recordEvents) engine.eventLog().OpenMemory();
        setup(engine);
        std::string error;
        engine.Start(firstScene, error);
    }

    // Event-log lines written so far (needs recordEvents).
    std::vector<std::string> Events() {
        std::vector<std::string> lines;
        const std::string& text = engine.eventLog().memoryText();
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }
    // Lines whose text contains `needle`.
    std::vector<std::string> EventsWith(const std::string& needle) {
        std::vector<std::string> out;
        for (auto& line : Events()) {
            if (line.find(needle) != std::string::npos) out.push_back(line);
        }
        return out;
    }

    Scene& scene() { return *engine.activeScene(); }
    Services& services() { return engine.services(); }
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
    static EngineSettings MakeSettings(const TestEngineOptions& options) {
        EngineSettings s;
        s.seed = options.seed;
        s.dataDir = options.dataDir;
        s.echoLog = false;
        s.physicsBackend = options.physicsBackend;
        return s;
    }
};

}  // namespace gw::test
