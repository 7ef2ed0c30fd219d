// The front ends: the headless loop (plain or replaying), the windowed run a frame at a time and the
// desktop window's loop, all in fixed steps.
#include "game_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "command_line.h"
#include "content/bot/bot.h"
#include "content/game.h"
#include "platform/app/engine.h"
#include "platform/app/event_log.h"
#include "platform/app/script.h"
#include "platform/app/services.h"
#include "platform/app/window.h"
#include "platform/base/color.h"
#include "platform/base/data_folder.h"
#include "platform/base/executable_folder.h"
#include "platform/base/file_read.h"
#include "platform/base/log.h"
#include "platform/inject/template.h"
#include "platform/input/key_input.h"
#include "platform/input/pointer_input.h"
#include "platform/render/scene_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_renderer.h"
#include "replay_file.h"
#include "step_driver.h"

namespace gw {
namespace {

// What shows where no camera draws; the scene's first camera clears to its own.
constexpr Color kBackground{0.09f, 0.11f, 0.15f, 1.0f};
// Hours of scripted play fit in a few megabytes.
constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

std::uint64_t ClockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32);
}

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "gearward: %s\n", message.c_str());
    return status;
}

bool LoadScript(const std::string& path, Engine& engine, std::string& error) {
    FileReadError readError;
    const std::optional<std::string> text = ReadRegularFile(path, kMaxScriptBytes, readError);
    if (!text) {
        error = "--script: cannot read " + readError.message;
        return false;
    }
    std::string parseError;
    auto script = Script::Parse(*text, engine.scriptActions(), parseError);
    if (!script) {
        error = path + ": " + parseError;
        return false;
    }
    engine.SetScript(std::move(*script));
    return true;
}

// The game ships its content beside the executable; --content points elsewhere.
// Returns the exit status of a failure, 0 when found.
int FindContent(const CommandLine& options, std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!options.contentDir.empty()) {
        dir = options.contentDir;
        if (fs::is_directory(fs::path(dir) / "data", ec)) return 0;
        error = "--content: '" + dir + "' has no data folder";
        return 2;
    }
    const std::string folder = ExecutableFolder();
    dir = folder + "content";
    if (!folder.empty() && fs::is_directory(fs::path(dir) / "data", ec)) return 0;
    error = "cannot find the game's content at '" + dir + "'; give its folder with --content DIR";
    return 1;
}

// The status of a run that is over: a lost event log turns success into failure.
int Finish(Engine& engine, const StepDriver& driver, int status) {
    if (driver.status() != 0) return Fail(driver.status(), "--log: " + engine.eventLog().writeError());
    return status;
}

void Deliver(Engine& engine, const ReplayInput& input) {
    if (input.kind == ReplayInput::Kind::Screen) {
        engine.screen() = Screen{input.width, input.height};
        return;
    }
    Scene* scene = engine.activeScene();
    if (!scene) return;
    const glm::vec2 at{input.x, input.y};
    switch (input.kind) {
        case ReplayInput::Kind::Press:
            PointerInput::Of(*scene).Press(at);
            break;
        case ReplayInput::Kind::Move:
            PointerInput::Of(*scene).Move(at);
            break;
        case ReplayInput::Kind::Release:
            PointerInput::Of(*scene).Release(at);
            break;
        case ReplayInput::Kind::Key:
            KeyInput::Of(*scene).Press(input.key);
            break;
        case ReplayInput::Kind::Screen:
            break;
    }
}

int RunHeadless(Engine& engine, const CommandLine& options, const Replay* replay) {
    StepDriver driver(engine, options.fps, options.maxSeconds);
    std::size_t next = 0;
    const auto deliverDue = [&](std::int64_t frame) {
        while (next < replay->inputs.size() && replay->inputs[next].frame <= frame) {
            Deliver(engine, replay->inputs[next++]);
        }
    };
    if (replay) driver.beforeStep = deliverDue;
    while (!driver.isOver()) {
        if (replay && engine.clock().frameCount >= replay->endFrame) {
            // A window closed with input still in its last batch of events took that input first.
            deliverDue(replay->endFrame);
            driver.End(replay->endReason);
            break;
        }
        driver.Step();
    }
    return Finish(engine, driver, 0);
}

ReplayInput::Kind PointerKind(PointerSample::Phase phase) {
    switch (phase) {
        case PointerSample::Phase::Down:
            return ReplayInput::Kind::Press;
        case PointerSample::Phase::Move:
            return ReplayInput::Kind::Move;
        case PointerSample::Phase::Up:
            break;
    }
    return ReplayInput::Kind::Release;
}

int RunWindowed(Engine& engine, const CommandLine& options, ReplayRecorder* recorder) {
    WindowedRun run(engine, options, recorder);
    if (!run.Open(WindowSettings{})) return run.Finish();
    using SteadyClock = std::chrono::steady_clock;
    auto last = SteadyClock::now();
    double elapsed = 0.0;
    while (run.Frame(elapsed)) {
        // Drawing is paced on its own; the steps follow the real time that passed.
        const int fps = engine.clock().targetFrameRate > 0 ? engine.clock().targetFrameRate : 120;
        std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / fps));
        const auto now = SteadyClock::now();
        elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
    }
    return run.Finish();
}

}  // namespace

// The replay's settings stand in for the options they replace.
bool LoadReplay(const std::string& path, Replay& replay, CommandLine& options, std::string& error) {
    FileReadError readError;
    const std::optional<std::string> text = ReadRegularFile(path, kMaxReplayBytes, readError);
    if (!text) {
        error = "--replay: cannot read " + readError.message;
        return false;
    }
    std::string parseError;
    auto parsed = ParseReplay(*text, parseError);
    if (!parsed) {
        error = path + ": " + parseError;
        return false;
    }
    replay = std::move(*parsed);
    const ReplaySettings& s = replay.settings;
    options.seed = s.seed;
    options.scene = s.scene;
    options.fps = s.fps;
    options.speed = s.speed;
    options.physics = s.physics;
    options.maxSeconds = s.maxSeconds;
    return true;
}

// Draws the 3D scene, then its UI, and reports the cost once a second of game time.
class FrameDrawer {
public:
    bool Init(Engine& engine, std::string& error) {
        scene_ = SceneRenderer::Create(error);
        if (!scene_) return false;
        const auto sprites = engine.templates().LoadAsset<SpriteLibrary>("Sprites");
        ui_ = UiRenderer::Create(sprites.get(), error);
        return ui_ != nullptr;
    }

    // Reads the scene for the next Draw, and reports once a second of game time.
    void Prepare(Engine& engine, Window& window) {
        const auto started = std::chrono::steady_clock::now();
        Scene* scene = engine.activeScene();
        isPrepared_ = scene != nullptr;
        if (isPrepared_) {
            scene_->Prepare(*scene, window.DrawableWidth(), window.DrawableHeight());
            ui_->Prepare(*scene, window.DrawableWidth(), window.DrawableHeight());
        }
        prepareMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (engine.clock().time < nextReport_) return;
        nextReport_ = engine.clock().time + 1.0;
        // A software rasteriser does most of its work on its own threads, which frameMs does not see: the real
        // rate is the frames presented over the wall time between two reports.
        const double seconds = lastReport_ ? std::chrono::duration<double>(started - *lastReport_).count() : 0.0;
        engine.eventLog().Write("render_stats", {{"drawCalls", drawn_.drawCalls},
                                                 {"mostDrawCalls", mostDrawCalls_},
                                                 {"triangles", drawn_.triangles},
                                                 {"frameMs", prepareMs_ + drawMs_},
                                                 {"frames", framesPresented_},
                                                 {"seconds", seconds},
                                                 {"fps", seconds > 0.0 ? framesPresented_ / seconds : 0.0}});
        lastReport_ = started;
        framesPresented_ = 0;
        mostDrawCalls_ = 0;
    }

    // Draws what Prepare kept, reading nothing of the scene: its steps may run meanwhile.
    void Draw(Window& window) {
        const auto started = std::chrono::steady_clock::now();
        window.BeginFrame(kBackground.r, kBackground.g, kBackground.b);
        if (!std::exchange(isPrepared_, false)) return;
        scene_->Draw();
        ui_->Draw();
        drawMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        drawn_ = {scene_->stats().drawCalls + ui_->stats().drawCalls,
                  scene_->stats().triangles + ui_->stats().triangles};
        mostDrawCalls_ = std::max(mostDrawCalls_, drawn_.drawCalls);
    }

    // After the swap of a frame Draw drew.
    void Presented() { ++framesPresented_; }

private:
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    double nextReport_ = 0.0;
    std::optional<std::chrono::steady_clock::time_point> lastReport_;
    int framesPresented_ = 0;
    int mostDrawCalls_ = 0;  // of the frames drawn since the last report
    bool isPrepared_ = false;
    double prepareMs_ = 0.0;  // the last Prepare's
    double drawMs_ = 0.0;     // the last Draw's
    RenderStats drawn_;       // of the last frame drawn
};

WindowedRun::WindowedRun(Engine& engine, const CommandLine& options, ReplayRecorder* recorder)
    : engine_(engine), options_(options), recorder_(recorder) {}

WindowedRun::~WindowedRun() = default;

bool WindowedRun::Open(const WindowSettings& settings) {
    std::string error;
    window_ = Window::Open(settings, error);
    if (!window_) {
        status_ = Fail(1, "cannot open the window: " + error);
        return false;
    }
    std::fprintf(stderr, "gearward: %s\n", window_->Describe().c_str());
    drawer_ = std::make_unique<FrameDrawer>();
    if (!drawer_->Init(engine_, error)) {
        status_ = Fail(1, "cannot start the renderer: " + error);
        return false;
    }
    window_->onPointer = [this](const PointerSample& sample) {
        ReplayInput in;
        in.kind = PointerKind(sample.phase);
        in.x = sample.x;
        in.y = sample.y;
        Input(in);
    };
    window_->onKey = [this](Key key) {
        ReplayInput in;
        in.kind = ReplayInput::Kind::Key;
        in.key = key;
        Input(in);
    };
    driver_ = std::make_unique<StepDriver>(engine_, options_.fps, options_.maxSeconds);
    return true;
}

// Every input goes in between steps, as a replay puts it back.
void WindowedRun::Input(ReplayInput in) {
    in.frame = engine_.clock().frameCount;
    if (recorder_) recorder_->Record(in);
    Deliver(engine_, in);
}

bool WindowedRun::Frame(double realSeconds) {
    if (!driver_ || driver_->isOver()) return false;
    if (!window_->PumpEvents()) {
        driver_->End("window-closed");
        return false;
    }
    const Screen& screen = engine_.screen();
    if (screen.width != window_->DrawableWidth() || screen.height != window_->DrawableHeight()) {
        ReplayInput in;
        in.kind = ReplayInput::Kind::Screen;
        in.width = window_->DrawableWidth();
        in.height = window_->DrawableHeight();
        Input(in);
    }
    // The steps run on the job's thread while this one draws the frame prepared after the last ones: the
    // drawing reads only what Prepare kept, and on a CPU rasteriser its vertex work is most of a frame. Two
    // words of capture keep the job inside std::function, off the heap.
    stepper_.Start(
        [this, realSeconds] { isGoingOn_ = driver_->Advance(realSeconds, [this] { return IsScreenshotDue(); }); });
    DrawPrepared();
    stepper_.Wait();
    if (!isGoingOn_) return false;
    drawer_->Prepare(engine_, *window_);
    // Shown only now, so that a CPU rasteriser filled its pixels while the steps ran and the next frame was
    // read from the scene.
    ShowDrawnFrame();
    isFramePrepared_ = true;
    if (IsScreenshotDue()) {
        DrawPrepared();
        std::string error;
        if (!window_->SaveScreenshot(options_.screenshotPath, error)) status_ = Fail(1, "--screenshot: " + error);
        isFrameDrawn_ = false;
        driver_->End("screenshot");
        return false;
    }
    return true;
}

// Shot after the first step at or past its time, as drawn right after that step.
bool WindowedRun::IsScreenshotDue() const {
    const Clock& clock = engine_.clock();
    return options_.screenshotAt && clock.frameCount > 0 && clock.time >= *options_.screenshotAt;
}

void WindowedRun::DrawPrepared() {
    if (!isFramePrepared_) return;
    drawer_->Draw(*window_);
    window_->Flush();
    isFramePrepared_ = false;
    isFrameDrawn_ = true;
}

void WindowedRun::ShowDrawnFrame() {
    if (!isFrameDrawn_) return;
    window_->EndFrame();
    drawer_->Presented();
    isFrameDrawn_ = false;
}

int WindowedRun::Finish() {
    if (!driver_) return status_;
    DrawPrepared();
    ShowDrawnFrame();
    std::string error;
    // The replay ends where this run did: before the step that did not run.
    if (recorder_ && !recorder_->Close(engine_.clock().frameCount, driver_->endReason(), error) && status_ == 0) {
        status_ = Fail(1, "--record: " + error);
    }
    return ::gw::Finish(engine_, *driver_, status_);
}

std::unique_ptr<Engine> StartGame(const CommandLine& options, ReplayRecorder* recorder, int& status) {
    const auto failed = [&status](int code, const std::string& message) {
        status = Fail(code, message);
        return nullptr;
    };
    std::string error;
    const std::uint64_t seed = options.seed ? *options.seed : ClockSeed();
    std::fprintf(stderr, "gearward: seed %llu\n", static_cast<unsigned long long>(seed));

    EngineSettings settings;
    settings.seed = seed;
    settings.headless = options.headless;
    settings.dataDir = options.dataDir;
    settings.physicsBackend = options.physics;
    std::string noUserFolder;
    if (settings.dataDir.empty() && !options.headless) settings.dataDir = DataFolder::UserRoot(noUserFolder);
    auto engine = std::make_unique<Engine>(settings);

    if (!options.logPath.empty() && !engine->eventLog().Open(options.logPath, error))
        return failed(2, "--log: " + error);
    const ReplaySettings recorded{seed, options.scene, options.fps, options.speed, options.physics, options.maxSeconds};
    if (recorder && !options.recordPath.empty() && !recorder->Open(options.recordPath, recorded, error)) {
        return failed(2, "--record: " + error);
    }
    RegisterPointerScriptActions(*engine);
    RegisterKeyScriptActions(*engine);
    std::string contentDir;
    if (const int code = FindContent(options, contentDir, error)) return failed(code, error);
    if (!RegisterGame(*engine, contentDir, error)) return failed(1, "broken content: " + error);
    if (options.bot) EnableBot(*engine, options.botPolicy);
    if (!options.scriptPath.empty() && !LoadScript(options.scriptPath, *engine, error)) return failed(2, error);

    const bool isReplay = !options.replayPath.empty();
    engine->eventLog().SetFrame(0.0, 0);
    engine->eventLog().Write("run_started", {{"seed", seed},
                                             {"mode", isReplay           ? "replay"
                                                      : options.headless ? "headless"
                                                                         : "windowed"}});
    if (!noUserFolder.empty()) {
        engine->log().Warning("no per-user data folder (" + noUserFolder +
                              "): progress is kept in memory and lost when the game ends; use --data-dir DIR");
    }
    engine->services().SetGameSpeed(options.speed);
    if (!engine->Start(options.scene, error)) return failed(2, "--scene: " + error);
    status = 0;
    return engine;
}

int RunGame(const CommandLine& given) {
    CommandLine options = given;
    std::string error;
    Replay replay;
    if (!options.replayPath.empty() && !LoadReplay(options.replayPath, replay, options, error)) return Fail(2, error);
    ReplayRecorder recorder;
    int status = 0;
    const std::unique_ptr<Engine> engine = StartGame(options, &recorder, status);
    if (!engine) return status;
    if (options.headless) return RunHeadless(*engine, options, options.replayPath.empty() ? nullptr : &replay);
    return RunWindowed(*engine, options, recorder.isOpen() ? &recorder : nullptr);
}

}  // namespace gw
