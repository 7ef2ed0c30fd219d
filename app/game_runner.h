// Runs the game from a parsed command line, headless or in a window.
#pragma once

#include <memory>

namespace gw {

class Engine;
struct CommandLine;

// The engine of a run that has started: its event log open, the game's content
// and script in, run_started logged and the first scene loaded. Null when it
// cannot start, with the exit status set (as RunGame's) and the reason printed.
std::unique_ptr<Engine> StartGame(const CommandLine& options, int& status);

// Returns the process exit status: 0 on a normal end, 1 when the game cannot
// run (window, content), 2 for bad input (options, script, log path).
int RunGame(const CommandLine& options);

}  // namespace gw
