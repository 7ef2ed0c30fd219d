// The front ends: the fixed-step headless loop and the desktop window's loop.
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
#include "platform/base/data_folder.h"
#include "platform/base/executable_folder.h"
#include "platform/base/file_read.h"
#include "platform/base/log.h"
#include "platform/input/key_input.h"
#include "platform/input/pointer_input.h"
#include "run_end.h"
#include "windowed_run.h"

namespace gw {
namespace {

// A long stall (a dragged window, a debugger) must not fast-forward the game.
constexpr double kMaxWindowedStep = 1.0 / 3.0;
// Hours of scripted play fit in a few megabytes.
constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

std::uint64_t ClockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32);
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

int RunWindowed(Engine& engine, const CommandLine& options) {
    WindowedRun run(engine, options);
    if (!run.Open(WindowSettings{})) return run.status();
    using SteadyClock = std::chrono::steady_clock;
    double step = 1.0 / 60.0;
    auto last = SteadyClock::now();
    while (run.Frame(step)) {
        const int fps = engine.clock().targetFrameRate > 0 ? engine.clock().targetFrameRate : 120;
        const auto frameEnd = last + std::chrono::duration<double>(1.0 / fps);
        std::this_thread::sleep_until(frameEnd);
        const auto now = SteadyClock::now();
        step = std::min(std::chrono::duration<double>(now - last).count(), kMaxWindowedStep);
        last = now;
    }
    return run.status();
}

}  // namespace

std::unique_ptr<Engine> StartGame(const CommandLine& options, int& status) {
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
    const auto failed = [&status](int code, const std::string& message) {
        status = Fail(code, message);
        return nullptr;
    };

    std::string error;
    if (!options.logPath.empty() && !engine->eventLog().Open(options.logPath, error)) return failed(2, "--log: " + error);
    RegisterPointerScriptActions(*engine);
    RegisterKeyScriptActions(*engine);
    std::string contentDir;
    if (const int code = FindContent(options, contentDir, error)) return failed(code, error);
    if (!RegisterGame(*engine, contentDir, error)) return failed(1, "broken content: " + error);
    if (options.bot) EnableBot(*engine);
    if (!options.scriptPath.empty() && !LoadScript(options.scriptPath, *engine, error)) return failed(2, error);

    engine->eventLog().SetFrame(0.0, 0);
    engine->eventLog().Write("run_started", {{"seed", seed}, {"mode", options.headless ? "headless" : "windowed"}});
    if (!noUserFolder.empty()) {
        engine->log().Warning("no per-user data folder (" + noUserFolder +
                              "): progress is kept in memory and lost when the game ends; use --data-dir DIR");
    }
    if (!engine->Start(options.scene, error)) return failed(2, "--scene: " + error);
    status = 0;
    return engine;
}

int RunGame(const CommandLine& options) {
    int status = 0;
    const std::unique_ptr<Engine> engine = StartGame(options, status);
    if (!engine) return status;
    return options.headless ? RunHeadless(*engine, options) : RunWindowed(*engine, options);
}

}  // namespace gw
