// gearward in the browser: the page's address sets up the run, the animation frames drive it.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "game_runner.h"
#include "platform/app/engine.h"
#include "platform/app/event_log.h"
#include "platform/base/data_folder.h"
#include "web_query.h"

namespace gw {
namespace {

// Where the page mounts the browser's persistent storage and packs the content.
constexpr const char* kDataDir = "/data";
constexpr const char* kContentDir = "/content";
constexpr const char* kScriptPath = "/tmp/address-script.txt";

struct WebGame {
    CommandLine options;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<WindowedRun> run;
    double lastMs = -1.0;
};

std::string PageQuery() {
    const char* text = emscripten_run_script_string("location.search");
    return text != nullptr ? text : "";
}

void Report(int status, const std::string& message) {
    std::fprintf(stderr, "gearward: %s\n", message.c_str());
    EM_ASM({ Module.gwEnded($0, UTF8ToString($1)); }, status, message.c_str());
}

bool WriteScript(const std::string& text) {
    std::FILE* file = std::fopen(kScriptPath, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// One animation frame: the fixed steps the real time since the last one pays for, then drawing.
void Tick(void* arg) {
    WebGame& game = *static_cast<WebGame*>(arg);
    const double now = emscripten_get_now();
    const double realSeconds = game.lastMs < 0.0 ? 0.0 : (now - game.lastMs) / 1000.0;
    game.lastMs = now;
    const bool isGoingOn = game.run->Frame(realSeconds);
    // The console shows each frame's events as they happen.
    game.engine->eventLog().Flush();
    if (isGoingOn) return;
    emscripten_cancel_main_loop();
    EM_ASM({ Module.gwEnded($0, ""); }, game.run->Finish());
}

}  // namespace
}  // namespace gw

int main() {
    using namespace gw;
    // Kept for the page's life: the main loop outlives main.
    static WebGame game;
    WebQueryResult parsed = ParseWebQuery(PageQuery());
    if (!parsed.launch) {
        Report(2, "the page address: " + parsed.error);
        return 2;
    }
    game.options = parsed.launch->options;
    game.options.dataDir = kDataDir;
    game.options.contentDir = kContentDir;
    game.options.logPath = "-";  // the console, a JSON object a line
    if (!parsed.launch->scriptText.empty()) {
        if (!WriteScript(parsed.launch->scriptText)) {
            Report(1, "cannot keep the address's script in memory");
            return 1;
        }
        game.options.scriptPath = kScriptPath;
    }
    int status = 0;
    game.engine = StartGame(game.options, nullptr, status);
    if (!game.engine) {
        Report(status, "the game could not start (see the messages above)");
        return status;
    }
    game.engine->dataFolder().SetAfterWrite([] { EM_ASM({ Module.gwPersist(); }); });

    WindowSettings window;
    window.width = std::max(EM_ASM_INT({ return window.innerWidth; }), 1);
    window.height = std::max(EM_ASM_INT({ return window.innerHeight; }), 1);
    game.run = std::make_unique<WindowedRun>(*game.engine, game.options, nullptr);
    if (!game.run->Open(window)) {
        const int failed = game.run->Finish();
        Report(failed, "the game could not open its canvas (see the messages above)");
        return failed;
    }
    // 0: the browser's animation frame rate.
    emscripten_set_main_loop_arg(Tick, &game, 0, false);
    return 0;
}
