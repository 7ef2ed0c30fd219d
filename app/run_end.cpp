// How a run ends: run_ended in the event log, and the exit status.
#include "run_end.h"

#include <algorithm>
#include <cstdio>

#include "platform/app/engine.h"
#include "platform/app/event_log.h"

namespace gw {
namespace {

// A run whose event log could not be written did not do what it was asked.
constexpr int kLogWriteFailedStatus = 1;

}  // namespace

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "gearward: %s\n", message.c_str());
    return status;
}

double NextFrameTime(const Engine& engine, double step) {
    const Clock& clock = engine.clock();
    return clock.frameCount == 0 ? 0.0 : clock.time + step;
}

void EndRun(Engine& engine, double time, std::int64_t frame, const std::string& reason) {
    engine.eventLog().SetFrame(time, frame);
    engine.eventLog().Write("run_ended", {{"reason", reason}});
    engine.eventLog().Flush();
}

void EndAfterLastFrame(Engine& engine, const std::string& reason) {
    const Clock& clock = engine.clock();
    EndRun(engine, clock.time, std::max<std::int64_t>(clock.frameCount - 1, 0), reason);
}

int Finish(Engine& engine, int status) {
    const std::string& error = engine.eventLog().writeError();
    return error.empty() ? status : Fail(kLogWriteFailedStatus, "--log: " + error);
}

}  // namespace gw
