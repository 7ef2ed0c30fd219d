// Routines: first step, wake-up frames, stopping, and lifetime with their owner.
#include "platform/flow/routine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "support/param_name.h"
#include "support/probe.h"
#include "support/test_engine.h"

namespace gw {
namespace {

using test::CallLog;
using test::Probe;
using Frames = std::vector<std::int64_t>;
using Calls = std::vector<std::string>;

// Drives coroutines through a real engine and checks on which frame each step runs, what stops a
// routine and when its frame is released. A test starts a routine on a Probe component, usually
// from inside Update through DuringFrame, then steps the engine and compares the logged frame
// numbers or steps with the starting frame. The coroutines take references to the test's locals,
// so those locals must outlive every resumption. The scene's routine count shows whether anything
// is still suspended.
std::int64_t FrameOf(const Component& c) { return c.time().frameCount; }

// Never finishes by itself, so it ends only when it is stopped or its owner goes away. It logs
// after the wait, which keeps the starting frame out of the list.
Routine ResumeEveryFrame(const Component& owner, Frames& resumes) {
    for (;;) {
        co_await NextFrame{};
        resumes.push_back(FrameOf(owner));
    }
}

class RoutineTest : public testing::Test {
protected:
    RoutineTest() : run([this](Scene& s) { owner = &s.CreateObject("Owner").AddComponent<Probe>(log, "Owner"); }) {
        run.Step();  // frame 0: everything has started
    }
    std::int64_t frame() const { return run.engine.clock().frameCount; }
    // Counts the routines of the whole scene, not just those of owner, so a second object's
    // routines are included.
    std::size_t live() { return run.scene().routines().Count(); }
    // Runs `start` from the owner's Update, as game code does; returns that frame.
    std::int64_t DuringFrame(std::function<void(Probe&)> start) {
        // The clock already shows the number of the frame that the next Step will run: after frame
        // 0 in the constructor, the first call gets 1. Expected resume frames are written relative
        // to this value.
        const std::int64_t f = frame();
        owner->onUpdate = [f, start](Probe& p) {
            if (p.frame() == f) start(p);
        };
        run.Step();
        // The handler holds references to the caller's locals through start, so it is removed as
        // soon as its frame has run.
        owner->onUpdate = nullptr;
        return f;
    }

    CallLog log;
    Probe* owner = nullptr;
    // Declared last on purpose: the setup callback writes owner and passes on log, so both must be
    // initialised before run. Destruction goes the other way, so the engine is gone before log is.
    test::TestEngine run;
};

// --- the first step ----------------------------------------------------------

Routine SetThenWait(bool& ran) {
    ran = true;
    co_await NextFrame{};
}

Routine FinishAtOnce(int& runs) {
    ++runs;
    co_return;
}

Routine ThrowAtOnce() {
    throw std::runtime_error("first step");
    // Unreachable, but it makes this function a coroutine. Without it the exception would leave
    // the plain call to ThrowAtOnce, before StartRoutine was entered.
    co_return;
}

TEST_F(RoutineTest, TheFirstStepRunsInsideTheStartingCall) {
    bool ran = false;
    owner->StartRoutine(SetThenWait(ran));
    EXPECT_TRUE(ran);
    // Still counted because it is suspended at its NextFrame.
    EXPECT_EQ(live(), 1u);
}

TEST_F(RoutineTest, ARoutineThatFinishesInItsFirstStepIsDoneThere) {
    int runs = 0;
    owner->StartRoutine(FinishAtOnce(runs));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(live(), 0u);
    // Two more frames show that nothing was queued for a routine that never suspended.
    run.StepFrames(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(RoutineTest, AnExceptionInTheFirstStepComesOutOfTheStartingCall) {
    EXPECT_THROW(owner->StartRoutine(ThrowAtOnce()), std::runtime_error);
    EXPECT_EQ(live(), 0u);
}

Routine ThrowOnSecondStep(int& steps) {
    ++steps;
    co_await NextFrame{};
    ++steps;
    throw std::runtime_error("second step");
}

TEST_F(RoutineTest, AnExceptionLaterComesOutOfTheFrameAndEndsTheRoutine) {
    int steps = 0;
    DuringFrame([&](Probe& p) { p.StartRoutine(ThrowOnSecondStep(steps)); });
    // The first step ran in the previous frame without trouble, so the exception surfaces here,
    // from the engine's own step. The engine must remain usable afterwards, which the next two
    // frames check.
    EXPECT_THROW(run.Step(), std::runtime_error);
    EXPECT_EQ(steps, 2);
    run.StepFrames(2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(live(), 0u);
}

// --- when a routine wakes ----------------------------------------------------

struct WaitCase {
    const char* label;
    float seconds;
    double frameTime;
    // Counted from the frame that starts the wait, so 1 means the very next frame.
    int framesLater;
};

class WaitSecondsWakes : public testing::TestWithParam<WaitCase> {};

Routine WaitThenNote(const Component& owner, float seconds, Frames& resumes, std::vector<double>& times) {
    co_await WaitSeconds{seconds};
    resumes.push_back(FrameOf(owner));
    times.push_back(owner.time().time);
}

TEST_P(WaitSecondsWakes, OnTheFirstFrameAtLeastThatMuchLater) {
    const WaitCase& c = GetParam();
    constexpr std::int64_t kStartFrame = 5;
    CallLog log;
    Frames resumes;
    std::vector<double> times;
    double startTime = -1.0;
    test::TestEngine run([&](Scene& s) {
        // The handler refers to locals declared before run, so they are still there when the
        // engine is torn down.
        s.CreateObject("Owner").AddComponent<Probe>(log, "Owner").onUpdate = [&](Probe& p) {
            // Starting on frame 5 rather than 0 makes the clock nonzero, so a wait measured from
            // time zero instead of from the start would wake too early.
            if (p.frame() != kStartFrame) return;
            startTime = p.time().time;
            p.StartRoutine(WaitThenNote(p, c.seconds, resumes, times));
        };
    });
    // The longest case starts on frame 5 and wakes 60 frames later, which takes 66 steps. The
    // limit of 100 only keeps a routine that never wakes from hanging the test.
    for (int i = 0; i < 100 && resumes.empty(); ++i) run.Step(c.frameTime);
    ASSERT_EQ(resumes.size(), 1u);
    EXPECT_EQ(resumes[0], kStartFrame + c.framesLater);
    // The small allowance absorbs rounding in the summed frame times and in the conversion of
    // seconds from float.
    EXPECT_GE(times[0] + 1e-6, startTime + static_cast<double>(c.seconds));
}

INSTANTIATE_TEST_SUITE_P(Routine, WaitSecondsWakes,
                         testing::Values(WaitCase{"Zero", 0.0f, 1.0 / 60.0, 1},
                                         WaitCase{"OneFrame", 1.0f / 60.0f, 1.0 / 60.0, 1},
                                         WaitCase{"FifthOfASecond", 0.2f, 1.0 / 60.0, 12},
                                         WaitCase{"JustOverTwelveFrames", 0.21f, 1.0 / 60.0, 13},
                                         WaitCase{"HalfASecond", 0.5f, 1.0 / 60.0, 30},
                                         WaitCase{"OneSecond", 1.0f, 1.0 / 60.0, 60},
                                         WaitCase{"FifthOfASecondAt30", 0.2f, 1.0 / 30.0, 6},
                                         WaitCase{"QuarterSecondAt30", 0.25f, 1.0 / 30.0, 8}),
                         test::LabelName());

TEST_F(RoutineTest, NextFrameWakesOnEachFollowingFrame) {
    Frames resumes;
    const std::int64_t start = DuringFrame([&](Probe& p) { p.StartRoutine(ResumeEveryFrame(p, resumes)); });
    run.StepFrames(3);
    EXPECT_EQ(resumes, (Frames{start + 1, start + 2, start + 3}));
}

TEST_F(RoutineTest, AWaitAfterAWaitCountsFromTheFrameItResumedOn) {
    Frames resumes;
    std::vector<double> times;
    // The lambda captures nothing and gets its references as parameters. A coroutine lambda
    // reaches captures through the closure object, which would then have to outlive every
    // suspension.
    auto twice = [](const Component& c, Frames& r, std::vector<double>& t) -> Routine {
        co_await WaitSeconds{0.1f};
        r.push_back(FrameOf(c));
        t.push_back(c.time().time);
        co_await WaitSeconds{0.1f};
        r.push_back(FrameOf(c));
        t.push_back(c.time().time);
    };
    const std::int64_t start = DuringFrame([&](Probe& p) { p.StartRoutine(twice(p, resumes, times)); });
    run.StepFrames(20);
    // 0.1 s is 6 frames of 1/60 s. The second wait starts on start + 6, so it ends on start + 12.
    EXPECT_EQ(resumes, (Frames{start + 6, start + 12}));
}

// --- stopping ----------------------------------------------------------------

TEST_F(RoutineTest, StopAllRoutinesFromOutsideCancelsWaitsInProgress) {
    // The three lists keep the cases apart: a routine waiting for the next frame, one in a timed
    // wait, and one that belongs to another component and must survive.
    Frames everyFrame, waited, othersResumes;
    std::vector<double> times;
    Probe& other = run.scene().CreateObject("Other").AddComponent<Probe>(log, "Other");
    DuringFrame([&](Probe& p) {
        p.StartRoutine(ResumeEveryFrame(p, everyFrame));
        p.StartRoutine(WaitThenNote(p, 0.5f, waited, times));
        other.StartRoutine(ResumeEveryFrame(other, othersResumes));
    });
    run.StepFrames(3);
    owner->StopAllRoutines();
    EXPECT_EQ(live(), 1u);
    // The 0.5 s wait would have ended after 30 frames, so 60 more are enough to expose it if it
    // had survived the stop.
    run.StepFrames(60);
    EXPECT_EQ(everyFrame.size(), 3u);
    EXPECT_TRUE(waited.empty());
    // 3 frames before the stop and 60 after it.
    EXPECT_EQ(othersResumes.size(), 63u);
}

Routine StopsItsOwner(Component& owner, Calls& steps) {
    co_await NextFrame{};
    steps.push_back("before");
    // Stops the very routine that is running. Its frame cannot be released while its code is still
    // executing, so the stop takes effect at the next co_await.
    owner.StopAllRoutines();
    steps.push_back("after stop");  // runs on to its next suspension
    co_await NextFrame{};
    steps.push_back("never");
}

TEST_F(RoutineTest, StopAllRoutinesFromInsideARoutineEndsItAtItsNextWait) {
    Frames sibling;
    Calls steps;
    DuringFrame([&](Probe& p) {
        p.StartRoutine(ResumeEveryFrame(p, sibling));
        p.StartRoutine(StopsItsOwner(p, steps));
    });
    run.Step();
    EXPECT_EQ(steps, (Calls{"before", "after stop"}));
    // The sibling was started first, so it had already resumed in this frame when the stop came.
    // It gets this one entry and no more.
    EXPECT_EQ(sibling.size(), 1u);
    run.StepFrames(5);
    EXPECT_EQ(steps, (Calls{"before", "after stop"}));
    EXPECT_EQ(sibling.size(), 1u);
    EXPECT_EQ(live(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopItsRoutines) {
    // Only deactivation, StopAllRoutines and destruction stop routines.
    Frames resumes;
    DuringFrame([&](Probe& p) { p.StartRoutine(ResumeEveryFrame(p, resumes)); });
    owner->SetEnabled(false);
    run.StepFrames(3);
    EXPECT_EQ(resumes.size(), 3u);
}

// Each way a routine is stopped releases its frame while the owner still exists,
// so locals that clean up after themselves can reach it.
enum class Stop {
    FromOutside,
    DeactivateObject,
    DeactivateParent,
    DestroyComponent,
    DestroyObject,
    DestroyParent,
    LoadScene
};

struct StopCase {
    const char* label;
    Stop stop;
    bool deferred;  // destruction lets the rest of the frame run first
};

struct Cleanup {
    // A handle rather than a pointer, so the destructor can ask whether the owner still exists
    // without touching an object that may be gone.
    Handle<Component> owner;
    int* released;
    bool* ownerAliveAtRelease;
    ~Cleanup() {
        // A count rather than a flag, so a frame released twice would show as 2.
        ++*released;
        *ownerAliveAtRelease = owner.Get() != nullptr;
    }
};

Routine GuardedLoop(Component& owner, Frames& resumes, int& released, bool& ownerAlive) {
    // Lives in the coroutine frame, so its destructor runs when that frame is destroyed, even
    // though the loop below never exits. It is built in place, with no temporary whose destructor
    // would add to the count.
    Cleanup cleanup{Handle<Component>(owner), &released, &ownerAlive};
    for (;;) {
        co_await NextFrame{};
        resumes.push_back(FrameOf(owner));
    }
}

class StoppedRoutine : public testing::TestWithParam<StopCase> {};

TEST_P(StoppedRoutine, NeverResumesAgainAndIsReleasedWhileItsOwnerExists) {
    const StopCase& c = GetParam();
    CallLog log;
    test::TestEngine run([&](Scene& s) {
        GameObject& parent = s.CreateObject("Parent");
        s.CreateObject("Owner", &parent.transform()).AddComponent<Probe>(log, "Owner");
    });
    // An empty scene for the LoadScene case to switch to; the other cases leave it unused.
    run.engine.scenes().Register({1, "Next", [](Scene&) {}});
    run.Step();
    GameObject& object = *run.scene().Find("Owner");
    Probe& owner = *object.GetComponent<Probe>();
    Frames resumes;
    int released = 0;
    bool ownerAlive = false;
    owner.onUpdate = [&](Probe& p) {
        // The handler stays installed for the whole test, but the check for frame 1 keeps it from
        // starting a second routine, even after the object is activated again.
        if (p.frame() == 1) p.StartRoutine(GuardedLoop(p, resumes, released, ownerAlive));
    };
    run.StepFrames(4);
    // Started on frame 1, the routine has resumed on frames 2, 3 and 4.
    ASSERT_EQ(resumes.size(), 3u);

    switch (c.stop) {
        case Stop::FromOutside:
            owner.StopAllRoutines();
            break;
        case Stop::DeactivateObject:
            object.SetActive(false);
            break;
        case Stop::DeactivateParent:
            object.transform().parent()->gameObject().SetActive(false);
            break;
        case Stop::DestroyComponent:
            run.scene().Destroy(owner);
            break;
        case Stop::DestroyObject:
            run.scene().Destroy(object);
            break;
        case Stop::DestroyParent:
            run.scene().Destroy(object.transform().parent()->gameObject());
            break;
        case Stop::LoadScene:
            ASSERT_TRUE(run.engine.scenes().LoadScene(1));
            break;
    }
    run.StepFrames(30);
    // With deferred destruction the routine may resume once more in the frame that carries it out,
    // hence 4. The other ways of stopping act at once, so the count stays at 3.
    EXPECT_LE(resumes.size(), c.deferred ? 4u : 3u);
    EXPECT_EQ(released, 1);
    // Fails if the owner is torn down before its routines, because the handle would then give null
    // inside the destructor.
    EXPECT_TRUE(ownerAlive);
    EXPECT_EQ(run.scene().routines().Count(), 0u);

    // Only this case touches object again; in the destroying cases the reference may no longer
    // refer to anything.
    if (c.stop == Stop::DeactivateObject) {
        object.SetActive(true);  // coming back does not bring the routine back
        run.StepFrames(3);
        EXPECT_EQ(resumes.size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Routine, StoppedRoutine,
                         testing::Values(StopCase{"StopAllFromOutside", Stop::FromOutside, false},
                                         StopCase{"DeactivateObject", Stop::DeactivateObject, false},
                                         StopCase{"DeactivateParent", Stop::DeactivateParent, false},
                                         StopCase{"DestroyComponent", Stop::DestroyComponent, true},
                                         StopCase{"DestroyObject", Stop::DestroyObject, true},
                                         StopCase{"DestroyParent", Stop::DestroyParent, true},
                                         StopCase{"LoadScene", Stop::LoadScene, true}),
                         test::LabelName());

// --- frames --------------------------------------------------------------------

Routine WaitThenCount(int& steps) {
    ++steps;
    co_await NextFrame{};
    ++steps;
}

TEST_F(RoutineTest, ARoutineStartedAgainAfterTheLastEndedReusesItsFrame) {
    int steps = 0;
    const auto playOnce = [&] {
        DuringFrame([&](Probe& p) { p.StartRoutine(WaitThenCount(steps)); });
        run.StepFrames(2);
    };
    playOnce();
    // Read after one full play, when a block of this coroutine's frame size has been made and
    // given back. The three later plays must find it again.
    const std::size_t made = frame_pool::BlocksMade();
    for (int i = 0; i < 3; ++i) playOnce();
    // Four plays with two steps each.
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(live(), 0u);
    EXPECT_EQ(frame_pool::BlocksMade(), made);
}

// --- routines starting routines ----------------------------------------------

Routine Child(const Component& owner, Calls& steps) {
    steps.push_back("child first @" + std::to_string(FrameOf(owner)));
    co_await NextFrame{};
    steps.push_back("child resumed @" + std::to_string(FrameOf(owner)));
}

// The flag chooses where the child is started: in the parent's first step, or after its first
// wait. The log lines around the call show that the child's first step runs inside StartRoutine,
// before the parent goes on.
Routine Parent(Component& owner, Component& childOwner, Calls& steps, bool startAtOnce) {
    if (startAtOnce) childOwner.StartRoutine(Child(childOwner, steps));
    co_await NextFrame{};
    steps.push_back("parent resumed @" + std::to_string(FrameOf(owner)));
    if (!startAtOnce) childOwner.StartRoutine(Child(childOwner, steps));
    steps.push_back("parent continues @" + std::to_string(FrameOf(owner)));
    co_await NextFrame{};
    steps.push_back("parent done @" + std::to_string(FrameOf(owner)));
}

TEST_F(RoutineTest, ARoutineStartedByARoutineRunsItsFirstStepAtOnceAndWaitsAFrame) {
    Probe& other = run.scene().CreateObject("Other").AddComponent<Probe>(log, "Other");
    // Runs once with the child on the parent's own component and once on another one, because the
    // order must not depend on who owns the child. The casts give both pointers the common type
    // the list needs.
    for (Component* childOwner : {static_cast<Component*>(owner), static_cast<Component*>(&other)}) {
        Calls steps;
        const std::int64_t start = DuringFrame([&](Probe& p) { p.StartRoutine(Parent(p, *childOwner, steps, false)); });
        run.StepFrames(3);
        const std::string f1 = std::to_string(start + 1);
        const std::string f2 = std::to_string(start + 2);
        // On start + 2 the parent comes before the child: a routine that has already been resumed
        // keeps its place ahead of one it starts.
        EXPECT_EQ(steps, (Calls{"parent resumed @" + f1, "child first @" + f1, "parent continues @" + f1,
                                "parent done @" + f2, "child resumed @" + f2}));
    }
}

TEST_F(RoutineTest, ARoutineStartedFromAFirstStepWaitsLikeAnyOther) {
    Calls steps;
    const std::int64_t start = DuringFrame([&](Probe& p) { p.StartRoutine(Parent(p, p, steps, true)); });
    run.StepFrames(3);
    const std::string f0 = std::to_string(start);
    const std::string f1 = std::to_string(start + 1);
    const std::string f2 = std::to_string(start + 2);
    // The child was queued first: its parent was still in its first step.
    EXPECT_EQ(steps, (Calls{"child first @" + f0, "child resumed @" + f1, "parent resumed @" + f1,
                            "parent continues @" + f1, "parent done @" + f2}));
}

}  // namespace
}  // namespace gw
