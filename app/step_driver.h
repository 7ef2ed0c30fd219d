// Runs an engine's fixed steps, from a plain loop or from real time, until its run ends.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/app/fixed_step_clock.h"

namespace gw {

class Engine;

// Every front end steps the game through one of these, so a window, a browser
// frame and a headless loop run the same steps: the game speed only changes
// how many steps a frame of real time runs. The run ends at a quit, at the
// time limit (before the step that would reach it) or when the event log
// cannot be written; the end is logged once as "run_ended".
class StepDriver {
public:
    StepDriver(Engine& engine, int stepsPerSecond, std::optional<double> maxSeconds);

    // Called before each step with the frames completed so far: inputs for that step go in here.
    std::function<void(std::int64_t frame)> beforeStep;

    // One step; false, running none, once the run is over.
    bool Step();
    // For a front end called once a frame: the steps `realSeconds` pays for at
    // the game speed, stopping early once `isEnough` says so; then the caller
    // draws once. False once the run is over.
    bool Advance(double realSeconds, const std::function<bool()>& isEnough = {});
    // Ends the run after the last step that ran, for a reason from outside (a closed window).
    void End(const std::string& reason);

    bool isOver() const { return isOver_; }
    // Why the run ended: the reason logged, or "log-failed".
    const std::string& endReason() const { return endReason_; }
    // 0, or the failure status when the event log was lost.
    int status() const;
    double stepSeconds() const { return clock_.stepSeconds(); }

private:
    bool CheckEnd();
    void EndAt(double time, std::int64_t frame, const std::string& reason);

    Engine& engine_;
    FixedStepClock clock_;
    std::optional<double> maxSeconds_;
    bool isOver_ = false;
    std::string endReason_;
};

}  // namespace gw
