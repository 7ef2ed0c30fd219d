// Real time turned into fixed simulation steps.
#include "platform/app/fixed_step_clock.h"

#include <algorithm>
#include <cmath>

namespace gw {
namespace {

// Frame times are measured, so a frame of exactly one step may come out a
// hair short; it still earns its step.
constexpr double kTolerance = 1e-6;

}  // namespace

FixedStepClock::FixedStepClock(double stepSeconds, double maxLagSeconds)
    : stepSeconds_(stepSeconds), maxLagSteps_(maxLagSeconds / stepSeconds) {}

void FixedStepClock::AddRealTime(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return;
    lagSteps_ = std::min(lagSteps_ + seconds / stepSeconds_, maxLagSteps_);
}

bool FixedStepClock::TakeStep(int speed) {
    const double cost = 1.0 / static_cast<double>(std::max(speed, 1));
    if (lagSteps_ < cost - kTolerance) return false;
    lagSteps_ = std::max(lagSteps_ - cost, 0.0);
    return true;
}

}  // namespace gw
