// The shared stepping of every front end.
#include "step_driver.h"

#include <algorithm>

#include "platform/app/engine.h"
#include "platform/app/event_log.h"

namespace gw {
namespace {

// After a stall (a dragged window, a debugger) the game slows down rather than fast-forwarding.
constexpr double kMaxLagSeconds = 0.25;
// A run whose event log could not be written did not do what it was asked.
constexpr int kLogWriteFailedStatus = 1;

}  // namespace

StepDriver::StepDriver(Engine& engine, int stepsPerSecond, std::optional<double> maxSeconds)
    : engine_(engine), clock_(1.0 / stepsPerSecond, kMaxLagSeconds), maxSeconds_(maxSeconds) {
    clock_.AddRealTime(clock_.stepSeconds());  // the first frame steps at once
}

int StepDriver::status() const { return engine_.eventLog().writeError().empty() ? 0 : kLogWriteFailedStatus; }

void StepDriver::EndAt(double time, std::int64_t frame, const std::string& reason) {
    if (isOver_) return;
    isOver_ = true;
    endReason_ = reason;
    engine_.eventLog().SetFrame(time, frame);
    engine_.eventLog().Write("run_ended", {{"reason", reason}});
    engine_.eventLog().Flush();
}

void StepDriver::End(const std::string& reason) {
    const Clock& clock = engine_.clock();
    EndAt(clock.time, std::max<std::int64_t>(clock.frameCount - 1, 0), reason);
}

bool StepDriver::CheckEnd() {
    if (isOver_) return true;
    if (!engine_.eventLog().writeError().empty()) {
        isOver_ = true;
        endReason_ = "log-failed";
        return true;
    }
    if (const auto& quit = engine_.quitReason()) {
        End(*quit);
        return true;
    }
    // The first frame keeps time 0.
    const Clock& clock = engine_.clock();
    const double next = clock.frameCount == 0 ? 0.0 : clock.time + clock_.stepSeconds();
    if (maxSeconds_ && next >= *maxSeconds_ - 1e-9) {
        EndAt(*maxSeconds_, clock.frameCount, "max-seconds");
        return true;
    }
    return false;
}

bool StepDriver::Step() {
    if (CheckEnd()) return false;
    if (beforeStep) beforeStep(engine_.clock().frameCount);
    engine_.Step(clock_.stepSeconds());
    return !CheckEnd();
}

bool StepDriver::Advance(double realSeconds, const std::function<bool()>& isEnough) {
    if (CheckEnd()) return false;
    clock_.AddRealTime(realSeconds);
    while (!(isEnough && isEnough()) && clock_.TakeStep(engine_.clock().stepsPerRealStep())) {
        if (!Step()) return false;
    }
    return true;
}

}  // namespace gw
