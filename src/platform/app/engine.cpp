// The engine's frame step and scene loading.
#include "platform/app/engine.h"

#include <utility>

#include "platform/analytics/analytics_sdk.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/audio/audio_device.h"
#include "platform/base/data_folder.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/haptics/haptics.h"
#include "platform/inject/template.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace gw {

Engine::Engine(EngineSettings settings)
    : settings_(std::move(settings)),
      eventLog_(std::make_unique<EventLog>()),
      log_(std::make_unique<Log>(*eventLog_)),
      random_(std::make_unique<Random>(settings_.seed)),
      dataFolder_(std::make_unique<DataFolder>(settings_.dataDir)),
      scenes_(std::make_unique<SceneManager>()),
      templates_(std::make_unique<TemplateLibrary>()) {
    log_->SetEcho(settings_.echoLog);
    audio_ = CreateAudioDevice(settings_.headless, *log_);
    haptics_ = CreateHaptics(settings_.headless, *eventLog_);
    analytics_ = CreateAnalytics(settings_.headless, *eventLog_, *log_, *dataFolder_, clock_);
    services_.reset(new Services(clock_, screen_, settings_.headless, *random_, *log_, *eventLog_, *audio_, *haptics_,
                                 *analytics_, *dataFolder_, *templates_, *scenes_));
    // This scene is built from the services, so they can be given its pointer only afterwards.
    prototypes_ = std::make_unique<Scene>(*services_, -1, "Prototypes", true);
    services_->prototypes_ = prototypes_.get();
    services_->physicsBackend_ = settings_.physicsBackend;
    RegisterScriptAction({"quit", {}}, [this](const ScriptAction&) { Quit("quit"); });
}

// Scenes go first, the played one before the prototypes, because members are destroyed only after
// this body and the services must outlive the scenes' own clean-up.
Engine::~Engine() {
    scene_.reset();
    prototypes_.reset();
}

// Specs and handlers are parallel lists matched by index, so both must change together.
// Registering a name again replaces its entry in place, which keeps names unique; a second "quit"
// would take over from the built-in one.
void Engine::RegisterScriptAction(ScriptActionSpec spec, ScriptHandler handler) {
    for (std::size_t i = 0; i < actionSpecs_.size(); ++i) {
        if (actionSpecs_[i].name == spec.name) {
            actionSpecs_[i] = std::move(spec);
            actionHandlers_[i] = std::move(handler);
            return;
        }
    }
    actionSpecs_.push_back(std::move(spec));
    actionHandlers_.push_back(std::move(handler));
}

void Engine::SetScript(Script script) { script_ = std::move(script); }

bool Engine::Start(int firstScene, std::string& error) {
    // Checked here because LoadNow returns silently for an unknown number, and the caller needs an
    // error.
    if (!scenes_->Find(firstScene)) {
        error = "no scene number " + std::to_string(firstScene);
        return false;
    }
    eventLog_->SetFrame(clock_.time, clock_.frameCount);
    LoadNow(firstScene);
    return true;
}

void Engine::LoadNow(int index) {
    const SceneDefinition* definition = scenes_->Find(index);
    // Looked up before anything is torn down, so an unknown number leaves the current scene
    // running.
    if (!definition) return;
    // The assignment below would not do on its own: it would construct the new scene while the old
    // one was still alive.
    scene_.reset();                     // the old scene's OnDestroy handlers run here
    clock_.isGameSpeedApplied = false;  // until the new scene says its play runs
    scene_ = std::make_unique<Scene>(*services_, definition->index, definition->name);
    scene_->BeginBuild();
    definition->build(*scene_);
    scene_->FinishBuild(true);
    eventLog_->Write("scene_loaded", {{"index", definition->index}, {"name", definition->name}});
}

void Engine::RunScript() {
    if (!script_) return;
    for (const ScriptAction& action : script_->TakeDue(clock_.time)) {
        for (std::size_t i = 0; i < actionSpecs_.size(); ++i) {
            // An action whose name has no registered handler is skipped silently.
            if (actionSpecs_[i].name == action.name) actionHandlers_[i](action);
        }
    }
}

void Engine::Step(double deltaTime) {
    // The first frame runs at the starting time: three steps of 0.02 seconds see 0, 0.02 and 0.04.
    // Its deltaTime is still 0.02.
    if (!firstFrame_) clock_.time += deltaTime;
    firstFrame_ = false;
    clock_.deltaTime = static_cast<float>(deltaTime);
    clock_.inFrame = true;
    eventLog_->SetFrame(clock_.time, clock_.frameCount);
    audio_->Update(clock_.time, clock_.frameCount);
    RunScript();
    if (scene_) {
        scene_->RunFrame();
        scene_->EndFrame();
    }
    // A requested scene change waits until the frame is over, so no component has its scene
    // destroyed while it is still running. The new scene gets its first RunFrame in the next step.
    if (auto request = scenes_->TakeRequest()) LoadNow(*request);
    // Comes after loading, so analytics events sent while a scene loads in the first frame are
    // still held and go out with this call.
    analytics_->EndFrame();
    // The function is moved out before it is called, so it runs once. Its place before the flush
    // gets whatever it logs written out with this frame.
    if (lastWords_) std::exchange(lastWords_, {})();
    eventLog_->Flush();
    clock_.inFrame = false;
    ++clock_.frameCount;
}

// Only records the request; a step in progress still runs to its end. The first call wins, and a
// later one loses both its reason and its last words.
void Engine::Quit(std::string reason, std::function<void()> lastWords) {
    if (quitReason_) return;
    quitReason_ = std::move(reason);
    lastWords_ = std::move(lastWords);
}

}  // namespace gw
