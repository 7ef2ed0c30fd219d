// What components may use of the engine: one narrow surface, owned by the engine.
#pragma once

#include <string>

#include "platform/physics/physics_backend_kind.h"

namespace gw {

class AnalyticsSdk;
class AudioDevice;
class DataFolder;
class Engine;
class EventLog;
class GameObject;
class Haptics;
class Log;
class Random;
class Scene;
class SceneManager;
class Template;
class TemplateLibrary;
struct Clock;
struct Screen;

// Reached from a component through services(). The frame step, scripts,
// quitting and scene registration stay on Engine, which only the front ends
// hold. Physics queries, the main camera and pointer input are per scene:
// Physics::..., Camera::main(scene()), PointerInput::Of(scene()).
class Services {
public:
    const Clock& clock() const { return clock_; }
    // Windowed pacing; headless runs ignore it.
    void SetTargetFrameRate(int framesPerSecond);
    // 1, 2 or 4, logged as "speed" when it changes; any other value is refused (false).
    bool SetGameSpeed(int factor);
    // Whether play runs now, so that the game speed applies.
    void ApplyGameSpeed(bool isApplied);
    // The drawable size; headless runs keep a fixed one.
    const Screen& screen() const { return screen_; }
    bool isHeadless() const { return headless_; }
    // What each scene's physics world is built on.
    PhysicsBackendKind physicsBackend() const { return physicsBackend_; }

    Random& random() { return random_; }
    Log& log() { return log_; }  // the platform log
    EventLog& eventLog() { return eventLog_; }
    AudioDevice& audio() { return audio_; }
    Haptics& haptics() { return haptics_; }
    AnalyticsSdk& analytics() { return analytics_; }
    DataFolder& dataFolder() { return dataFolder_; }

    // Templates and data assets by path. Instantiate through Scene::Instantiate
    // so that the new objects receive their references.
    const TemplateLibrary& templates() const { return templates_; }
    // The template's inactive copy, for reading titles and models without instantiating.
    const GameObject& Prototype(const Template& recipe);

    // Loads the scene at the end of the frame; false when there is no such scene.
    bool LoadScene(int index);
    bool LoadScene(const std::string& name);

private:
    friend class Engine;
    Services(Clock& clock, const Screen& screen, bool headless, Random& random, Log& log, EventLog& eventLog,
             AudioDevice& audio, Haptics& haptics, AnalyticsSdk& analytics, DataFolder& dataFolder,
             const TemplateLibrary& templates, SceneManager& scenes)
        : clock_(clock),
          screen_(screen),
          headless_(headless),
          random_(random),
          log_(log),
          eventLog_(eventLog),
          audio_(audio),
          haptics_(haptics),
          analytics_(analytics),
          dataFolder_(dataFolder),
          templates_(templates),
          scenes_(scenes) {}

    Clock& clock_;
    const Screen& screen_;
    bool headless_;
    Random& random_;
    Log& log_;
    EventLog& eventLog_;
    AudioDevice& audio_;
    Haptics& haptics_;
    AnalyticsSdk& analytics_;
    DataFolder& dataFolder_;
    const TemplateLibrary& templates_;
    SceneManager& scenes_;
    Scene* prototypes_ = nullptr;                                         // set by the engine once the store exists
    PhysicsBackendKind physicsBackend_ = PhysicsBackendKind::Perception;  // set by the engine
};

}  // namespace gw
