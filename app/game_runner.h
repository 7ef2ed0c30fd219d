// Runs the game from a parsed command line, headless or in a window.
#pragma once

#include <memory>

#include "background_job.h"
#include "platform/app/window.h"

namespace gw {

class Engine;
class FrameDrawer;
class ReplayRecorder;
class StepDriver;
struct CommandLine;
struct ReplayInput;

// Returns the process exit status: 0 on a normal end, 1 when the game cannot
// run (window, content), 2 for bad input (options, script, log path).
int RunGame(const CommandLine& options);

// The engine of a run that has started: its event log open (and the replay
// being recorded, when asked and `recorder` is given), the game's content and
// script in, run_started logged and the first scene loaded. Null when it cannot
// start, with the exit status set as RunGame's and the reason printed.
std::unique_ptr<Engine> StartGame(const CommandLine& options, ReplayRecorder* recorder, int& status);

// The windowed game one frame at a time, for a front end whose host owns the
// loop (the desktop's own, the browser's animation frames).
class WindowedRun {
public:
    WindowedRun(Engine& engine, const CommandLine& options, ReplayRecorder* recorder);
    ~WindowedRun();
    WindowedRun(const WindowedRun&) = delete;
    WindowedRun& operator=(const WindowedRun&) = delete;

    // Opens the window and the renderer; false, with the reason printed, on failure.
    bool Open(const WindowSettings& settings);
    // One displayed frame: events, then the fixed steps that `realSeconds`
    // pays for beside the drawing of the frame prepared last time, showing
    // it, preparing the next from the scene, a due screenshot. False once
    // the run is over.
    bool Frame(double realSeconds);
    // After the last frame: shows it, closes the replay and gives the exit status.
    int Finish();

private:
    void Input(ReplayInput in);
    bool IsScreenshotDue() const;
    void DrawPrepared();
    void ShowDrawnFrame();

    Engine& engine_;
    const CommandLine& options_;
    ReplayRecorder* recorder_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<FrameDrawer> drawer_;
    std::unique_ptr<StepDriver> driver_;
    int status_ = 0;
    bool isGoingOn_ = true;         // what the last steps said
    bool isFramePrepared_ = false;  // read from the scene, not yet drawn
    bool isFrameDrawn_ = false;     // drawn and flushed, not yet swapped in
    BackgroundJob stepper_;         // last, so that it stops first
};

}  // namespace gw
