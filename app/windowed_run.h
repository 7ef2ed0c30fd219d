// The windowed game one frame at a time: events, the step, drawing and a due screenshot.
#pragma once

#include <memory>

#include "platform/app/window.h"

namespace gw {

class Engine;
struct CommandLine;
class FrameDrawer;

// A front end whose host owns the loop (the desktop's own, the browser's
// animation frames) calls Frame once per displayed frame.
class WindowedRun {
public:
    WindowedRun(Engine& engine, const CommandLine& options);
    ~WindowedRun();
    WindowedRun(const WindowedRun&) = delete;
    WindowedRun& operator=(const WindowedRun&) = delete;

    // Opens the window and the renderer; false, with status() set and the reason printed, on failure.
    bool Open(const WindowSettings& settings);
    // One frame that advances the game by `step` seconds. False once the run
    // is over: run_ended is logged and status() is the exit status.
    bool Frame(double step);
    int status() const { return status_; }

private:
    bool End(const std::string& reason, int status);

    Engine& engine_;
    const CommandLine& options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<FrameDrawer> drawer_;
    int status_ = 0;
    bool isOver_ = false;
};

}  // namespace gw
