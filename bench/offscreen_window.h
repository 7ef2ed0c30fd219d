// The window the drawing benchmarks draw into: offscreen unless SDL_VIDEODRIVER says otherwise.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/app/window.h"

namespace gw::bench {

// Null, with the benchmark skipped and the reason given, when no window opens.
std::unique_ptr<Window> OpenOffscreenWindow(benchmark::State& state);

}  // namespace gw::bench
