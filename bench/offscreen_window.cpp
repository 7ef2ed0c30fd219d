// Opening the benchmarks' window.
#include "offscreen_window.h"

#include <cstdlib>
#include <string>

namespace gw::bench {

// Puts SDL's offscreen driver in the environment before Window::Open, where SDL looks for it, and
// keeps a driver that is already set.
std::unique_ptr<Window> OpenOffscreenWindow(benchmark::State& state) {
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = Window::Open(WindowSettings{}, error);
    if (!window) state.SkipWithError(("no window: " + error).c_str());
    return window;
}

}  // namespace gw::bench
