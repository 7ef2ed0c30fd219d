// The front ends: the fixed-step headless loop and the windowed loop.
#include "game_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

#include "command_line.h"
#include "content/bot/bot.h"
#include "content/game.h"
#include "platform/app/engine.h"
#include "platform/app/event_log.h"
#include "platform/app/script.h"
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

namespace gw {
namespace {

// A long stall (a dragged window, a debugger) must not fast-forward the game.
constexpr double kMaxWindowedStep = 1.0 / 3.0;
// What shows where no camera draws; the scene's first camera clears to its own.
constexpr Color kBackground{0.09f, 0.11f, 0.15f, 1.0f};
// Hours of scripted play fit in a few megabytes.
constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;
// A run whose event log could not be written did not do what it was asked.
constexpr int kLogWriteFailedStatus = 1;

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

// The time the next frame would have: the first frame keeps time 0.
double NextFrameTime(const Engine& engine, double step) {
    const Clock& clock = engine.clock();
    return clock.frameCount == 0 ? 0.0 : clock.time + step;
}

// A quit or a closed window ends the run in the last frame that ran; a time
// limit ends it at the limit, before the frame that would reach it.
void EndRun(Engine& engine, double time, std::int64_t frame, const std::string& reason) {
    engine.eventLog().SetFrame(time, frame);
    engine.eventLog().Write("run_ended", {{"reason", reason}});
    engine.eventLog().Flush();
}

void EndAfterLastFrame(Engine& engine, const std::string& reason) {
    const Clock& clock = engine.clock();
    EndRun(engine, clock.time, std::max<std::int64_t>(clock.frameCount - 1, 0), reason);
}

// The status of a run that is otherwise over: a lost event log turns success into failure.
int Finish(Engine& engine, int status) {
    const std::string& error = engine.eventLog().writeError();
    return error.empty() ? status : Fail(kLogWriteFailedStatus, "--log: " + error);
}

int RunHeadless(Engine& engine, const CommandLine& options) {
    const double step = 1.0 / options.fps;
    while (true) {
        if (const auto& quit = engine.quitReason()) {
            EndAfterLastFrame(engine, *quit);
            return Finish(engine, 0);
        }
        if (options.maxSeconds && NextFrameTime(engine, step) >= *options.maxSeconds - 1e-9) {
            EndRun(engine, *options.maxSeconds, engine.clock().frameCount, "max-seconds");
            return Finish(engine, 0);
        }
        engine.Step(step);
        if (!engine.eventLog().writeError().empty()) return Finish(engine, 0);
    }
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

    void Draw(Engine& engine, Window& window) {
        const auto started = std::chrono::steady_clock::now();
        Scene* scene = engine.activeScene();
        window.BeginFrame(kBackground.r, kBackground.g, kBackground.b);
        if (!scene) return;
        scene_->Render(*scene, window.DrawableWidth(), window.DrawableHeight());
        ui_->Render(*scene, window.DrawableWidth(), window.DrawableHeight());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (engine.clock().time >= nextReport_) {
            nextReport_ = engine.clock().time + 1.0;
            engine.eventLog().Write("render_stats", {{"drawCalls", scene_->stats().drawCalls + ui_->stats().drawCalls},
                                                     {"triangles", scene_->stats().triangles + ui_->stats().triangles},
                                                     {"frameMs", ms}});
        }
    }

private:
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    double nextReport_ = 0.0;
};

int RunWindowed(Engine& engine, const CommandLine& options) {
    std::string error;
    auto window = Window::Open(WindowSettings{}, error);
    if (!window) return Fail(1, "cannot open the window: " + error);
    std::fprintf(stderr, "gearward: %s\n", window->Describe().c_str());
    FrameDrawer drawer;
    if (!drawer.Init(engine, error)) return Fail(1, "cannot start the renderer: " + error);
    window->onPointer = [&engine](const PointerSample& sample) {
        Scene* scene = engine.activeScene();
        if (!scene) return;
        PointerInput& input = PointerInput::Of(*scene);
        const glm::vec2 at{sample.x, sample.y};
        switch (sample.phase) {
            case PointerSample::Phase::Down:
                input.Press(at);
                break;
            case PointerSample::Phase::Move:
                input.Move(at);
                break;
            case PointerSample::Phase::Up:
                input.Release(at);
                break;
        }
    };

    window->onKey = [&engine](Key key) {
        if (Scene* scene = engine.activeScene()) KeyInput::Of(*scene).Press(key);
    };

    using SteadyClock = std::chrono::steady_clock;
    double step = 1.0 / 60.0;
    auto last = SteadyClock::now();
    std::string reason = "window-closed";
    int status = 0;
    while (window->PumpEvents()) {
        engine.screen() = Screen{window->DrawableWidth(), window->DrawableHeight()};
        if (const auto& quit = engine.quitReason()) {
            reason = *quit;
            break;
        }
        if (options.maxSeconds && NextFrameTime(engine, step) >= *options.maxSeconds - 1e-9) {
            EndRun(engine, *options.maxSeconds, engine.clock().frameCount, "max-seconds");
            return Finish(engine, 0);
        }
        engine.Step(step);
        if (!engine.eventLog().writeError().empty()) return Finish(engine, 0);
        drawer.Draw(engine, *window);
        if (options.screenshotAt && engine.clock().time >= *options.screenshotAt) {
            if (!window->SaveScreenshot(options.screenshotPath, error)) {
                status = Fail(1, "--screenshot: " + error);
            }
            reason = "screenshot";
            break;
        }
        window->EndFrame();

        const int fps = engine.clock().targetFrameRate > 0 ? engine.clock().targetFrameRate : 120;
        const auto frameEnd = last + std::chrono::duration<double>(1.0 / fps);
        std::this_thread::sleep_until(frameEnd);
        const auto now = SteadyClock::now();
        step = std::min(std::chrono::duration<double>(now - last).count(), kMaxWindowedStep);
        last = now;
    }
    EndAfterLastFrame(engine, reason);
    return Finish(engine, status);
}

}  // namespace

int RunGame(const CommandLine& options) {
    const std::uint64_t seed = options.seed ? *options.seed : ClockSeed();
    std::fprintf(stderr, "gearward: seed %llu\n", static_cast<unsigned long long>(seed));

    EngineSettings settings;
    settings.seed = seed;
    settings.headless = options.headless;
    settings.dataDir = options.dataDir;
    settings.physicsBackend = options.physics;
    std::string noUserFolder;
    if (settings.dataDir.empty() && !options.headless) settings.dataDir = DataFolder::UserRoot(noUserFolder);
    Engine engine(settings);

    std::string error;
    if (!options.logPath.empty() && !engine.eventLog().Open(options.logPath, error)) {
        return Fail(2, "--log: " + error);
    }
    RegisterPointerScriptActions(engine);
    RegisterKeyScriptActions(engine);
    std::string contentDir;
    if (const int status = FindContent(options, contentDir, error)) return Fail(status, error);
    if (!RegisterGame(engine, contentDir, error)) return Fail(1, "broken content: " + error);
    if (options.bot) EnableBot(engine, options.botPolicy);
    if (!options.scriptPath.empty() && !LoadScript(options.scriptPath, engine, error)) return Fail(2, error);

    engine.eventLog().SetFrame(0.0, 0);
    engine.eventLog().Write("run_started", {{"seed", seed}, {"mode", options.headless ? "headless" : "windowed"}});
    if (!noUserFolder.empty()) {
        engine.log().Warning("no per-user data folder (" + noUserFolder +
                             "): progress is kept in memory and lost when the game ends; use --data-dir DIR");
    }
    if (!engine.Start(options.scene, error)) return Fail(2, "--scene: " + error);
    return options.headless ? RunHeadless(engine, options) : RunWindowed(engine, options);
}

}  // namespace gw
