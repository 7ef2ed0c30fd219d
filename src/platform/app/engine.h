// The engine: clock, random, logs, data folder, scenes and the frame step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/script.h"
#include "platform/base/clock.h"
#include "platform/base/screen.h"
#include "platform/physics/physics_backend_kind.h"

namespace gw {

class AnalyticsSdk;
class AudioDevice;
class DataFolder;
class EventLog;
class Haptics;
class Log;
class Random;
class Scene;
class SceneManager;
class Services;
class TemplateLibrary;

struct EngineSettings {
    std::uint64_t seed = 1;
    std::string dataDir;  // empty: kept in memory
    bool headless = true;
    bool echoLog = true;  // platform log lines to standard error
    // Bullet stays selectable as the reference the game's backend is checked against.
    PhysicsBackendKind physicsBackend = PhysicsBackendKind::Perception;
};

// One per run, held by the front end (headless or windowed), which calls Step
// once a frame. Components see only its Services.
class Engine {
public:
    explicit Engine(EngineSettings settings);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineSettings& settings() const { return settings_; }
    Clock& clock() { return clock_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return *random_; }
    EventLog& eventLog() { return *eventLog_; }
    Log& log() { return *log_; }
    DataFolder& dataFolder() { return *dataFolder_; }
    // Backends picked by settings.headless when the engine is made.
    AudioDevice& audio() { return *audio_; }
    Haptics& haptics() { return *haptics_; }
    AnalyticsSdk& analytics() { return *analytics_; }
    SceneManager& scenes() { return *scenes_; }
    TemplateLibrary& templates() { return *templates_; }
    Scene& prototypeStore() { return *prototypes_; }
    Scene* activeScene() { return scene_.get(); }
    Services& services() { return *services_; }

    // Script actions the game understands, checked when a script is parsed.
    using ScriptHandler = std::function<void(const ScriptAction&)>;
    void RegisterScriptAction(ScriptActionSpec spec, ScriptHandler handler);
    const std::vector<ScriptActionSpec>& scriptActions() const { return actionSpecs_; }
    void SetScript(Script script);

    // Loads the first scene at once (time 0, before frame 0).
    bool Start(int firstScene, std::string& error);
    // One frame: due script actions, the scene's frame, end-of-frame
    // destruction, then a pending scene load. The first frame keeps time 0.
    void Step(double deltaTime);

    // Ends the run after this frame. `lastWords` runs at the frame's very end,
    // after everything else in it, so what it logs is the last line before
    // run_ended. A second quit changes nothing.
    void Quit(std::string reason, std::function<void()> lastWords = {});
    const std::optional<std::string>& quitReason() const { return quitReason_; }

private:
    void LoadNow(int index);
    void RunScript();

    EngineSettings settings_;
    Clock clock_;
    Screen screen_;
    std::unique_ptr<EventLog> eventLog_;
    std::unique_ptr<Log> log_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<DataFolder> dataFolder_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<AnalyticsSdk> analytics_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Scene> prototypes_;
    std::unique_ptr<Scene> scene_;
    std::vector<ScriptActionSpec> actionSpecs_;
    std::vector<ScriptHandler> actionHandlers_;
    std::optional<Script> script_;
    std::optional<std::string> quitReason_;
    std::function<void()> lastWords_;
    bool firstFrame_ = true;
};

}  // namespace gw
