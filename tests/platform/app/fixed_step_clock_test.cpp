/*
 * Feeds frame times to a fixed-step clock and counts the steps it gives out. Real time goes in
 * through AddRealTime, then TakeStep is called until it refuses; a step at speed N costs 1/N of a
 * step's real time. Unspent time carries over to the next frame, up to a cap. A table covers
 * constant speeds, and a separate test changes speed between steps.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

#include "platform/app/fixed_step_clock.h"

namespace gw {
namespace {

constexpr double kStep = 1.0 / 60.0;
// 0.25 s is 15 steps of 1/60 s, the most one frame can give at speed 1.
constexpr double kMaxLag = 0.25;

// Steps run in each frame when every frame takes all the steps it can.
std::vector<int> StepsPerFrame(const std::vector<double>& frameSeconds, int speed) {
    FixedStepClock clock(kStep, kMaxLag);
    std::vector<int> steps;
    for (const double seconds : frameSeconds) {
        clock.AddRealTime(seconds);
        int taken = 0;
        while (clock.TakeStep(speed)) ++taken;
        steps.push_back(taken);
    }
    return steps;
}

struct StepCase {
    const char* name;
    std::vector<double> frameSeconds;
    int speed;
    std::vector<int> steps;
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class FixedStepClockTest : public testing::TestWithParam<StepCase> {};

TEST_P(FixedStepClockTest, RealTimeGivesTheseStepsPerFrame) {
    const StepCase& c = GetParam();
    EXPECT_EQ(StepsPerFrame(c.frameSeconds, c.speed), c.steps);
}

// The 2 s stall is cut to 0.25 s: 15 steps at speed 1, or 60 at speed 4. Negative and NaN times
// add nothing. Frames 1e-9 s short still step, so the clock tolerates rounding.
INSTANTIATE_TEST_SUITE_P(
    FrameTimes, FixedStepClockTest,
    testing::Values(
        StepCase{"OneStepAFrameAtTheStepRate", {kStep, kStep, kStep}, 1, {1, 1, 1}},
        StepCase{"FastFramesWaitAndThenStep", {kStep / 2, kStep / 2, kStep / 2, kStep / 2}, 1, {0, 1, 0, 1}},
        StepCase{"A120HzDisplayAtSpeed2StepsEveryFrame", {kStep / 2, kStep / 2, kStep / 2}, 2, {1, 1, 1}},
        StepCase{"ASlowFrameCatchesUp", {kStep, 3 * kStep, kStep}, 1, {1, 3, 1}},
        StepCase{"TheRemainderCarriesOver", {1.5 * kStep, 1.5 * kStep}, 1, {1, 2}},
        StepCase{"Speed2RunsTwoStepsAFrame", {kStep, kStep}, 2, {2, 2}},
        StepCase{"Speed4RunsFourStepsAFrame", {kStep, kStep}, 4, {4, 4}},
        StepCase{"AStallIsCappedAtAQuarterSecond", {2.0, kStep}, 1, {15, 1}},
        StepCase{"AStallAtSpeed4IsCappedAtTheSameRealTime", {2.0, kStep}, 4, {60, 4}},
        StepCase{"NoTimeOrBadTimeGivesNoStep", {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}, 1, {0, 0, 0}},
        StepCase{"AHairShortFrameStillSteps", {kStep - 1e-9, kStep - 1e-9}, 1, {1, 1}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FixedStepClock, ASpeedChangeMidFrameChargesEachStepAtItsOwnSpeed) {
    FixedStepClock clock(kStep, kMaxLag);
    clock.AddRealTime(kStep);
    EXPECT_TRUE(clock.TakeStep(4));  // a quarter of the frame spent
    EXPECT_TRUE(clock.TakeStep(4));  // half
    // A refused step must cost nothing, or the half left could not pay for the next one at speed
    // 2.
    EXPECT_FALSE(clock.TakeStep(1)) << "half a step's real time left cannot pay for a step at speed 1";
    EXPECT_TRUE(clock.TakeStep(2));
    EXPECT_FALSE(clock.TakeStep(4));
}

}  // namespace
}  // namespace gw
