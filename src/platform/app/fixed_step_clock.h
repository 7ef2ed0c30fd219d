// Real time turned into fixed simulation steps, for front ends that draw when they can.
#pragma once

namespace gw {

// A front end adds the real time that passed since its last frame, then takes
// steps while TakeStep says yes, then draws once. At speed N a step costs 1/N
// of a step's real time, so speed runs more steps per frame, never longer ones.
// Real time beyond maxLagSeconds is dropped: after a stall the game slows down
// instead of running ever more steps to catch up.
class FixedStepClock {
public:
    FixedStepClock(double stepSeconds, double maxLagSeconds);

    void AddRealTime(double seconds);  // negative or not finite counts as none
    // True, and the step's share of real time spent, when enough is left for one
    // step at `speed` (>= 1).
    bool TakeStep(int speed);

    double stepSeconds() const { return stepSeconds_; }

private:
    double stepSeconds_;
    double maxLagSteps_;
    double lagSteps_ = 0.0;  // real time not yet stepped, in steps at speed 1
};

}  // namespace gw
