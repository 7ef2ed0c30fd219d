// How a run ends: run_ended in the event log, and the exit status.
#pragma once

#include <cstdint>
#include <string>

namespace gw {

class Engine;

// Prints "gearward: message" to standard error and returns status.
int Fail(int status, const std::string& message);

// The time the next frame would have: the first frame keeps time 0.
double NextFrameTime(const Engine& engine, double step);

// A quit or a closed window ends the run in the last frame that ran; a time
// limit ends it at the limit, before the frame that would reach it.
void EndRun(Engine& engine, double time, std::int64_t frame, const std::string& reason);
void EndAfterLastFrame(Engine& engine, const std::string& reason);

// The status of a run that is otherwise over: a lost event log turns success into failure.
int Finish(Engine& engine, int status);

}  // namespace gw
