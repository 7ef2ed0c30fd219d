// Runs the game from a parsed command line, headless or in a window.
#pragma once

namespace gw {

struct CommandLine;

// Returns the process exit status: 0 on a normal end, 1 when the game cannot
// run (window, content), 2 for bad input (options, script, log path).
int RunGame(const CommandLine& options);

}  // namespace gw
