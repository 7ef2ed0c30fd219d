// Delayed calls: timing, independent requests, cancelling and lifetime with the owner.
#include "platform/flow/delayed_calls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
using Calls = std::vector<std::string>;

// Drives delayed calls through a running test engine with two components, owner and other, in one
// scene. Requests are made inside owner's Update by DuringFrame, which returns that frame's number
// f. Note records a call as its name and the frame it ran on, and At builds the same text for the
// expected list, so one comparison covers which calls ran, when and in what order. Tests then step
// the engine past the due frames and compare.
class DelayedCallTest : public testing::Test {
protected:
    DelayedCallTest()
        : run([this](Scene& s) {
              owner = &s.CreateObject("Owner").AddComponent<Probe>(log, "Owner");
              other = &s.CreateObject("Other").AddComponent<Probe>(log, "Other");
          }) {
        // Gives LoadScene(1) an empty scene to go to.
        run.engine.scenes().Register({1, "Next", [](Scene&) {}});
        run.Step();
    }
    std::int64_t frame() const { return run.engine.clock().frameCount; }
    // Runs `act` from the owner's Update, as game code does; returns that frame.
    std::int64_t DuringFrame(std::function<void(Probe&)> act) {
        // Read between steps, the counter already holds the number the coming frame's Update will
        // see; the callback below runs act only if the two agree.
        const std::int64_t f = frame();
        // f and act are captured by value, so the stored callback does not depend on this
        // function's locals.
        owner->onUpdate = [f, act](Probe& p) {
            if (p.frame() == f) act(p);
        };
        run.Step();
        // Removed so that later steps do not run the request again.
        owner->onUpdate = nullptr;
        return f;
    }
    // A call that notes its name and the frame it ran on.
    std::function<void()> Note(const std::string& name) {
        // The frame is read when the call runs, not here where it is made.
        return [this, name] { calls.push_back(name + "@" + std::to_string(frame())); };
    }
    std::string At(const std::string& name, std::int64_t f) const { return name + "@" + std::to_string(f); }

    CallLog log;
    Calls calls;
    // The scene owns both components. These pointers dangle once a test destroys the component or
    // loads another scene.
    Probe* owner = nullptr;
    Probe* other = nullptr;
    // Must stay the last member. Its setup callback fills owner and other and hands out log, so
    // those have to be initialised first, and being destroyed first it goes while log and calls
    // still exist.
    test::TestEngine run;
};

// A delay and the frame it comes due on, counted from the requesting frame at 60 frames a second:
// 0.2 s is 12 frames. Zero and negative delays still wait for the next frame.
struct DelayCase {
    const char* label;
    float seconds;
    int framesLater;
};

// The shared fixture is not parameterised, so WithParamInterface adds the parameter beside it.
class InvokeFires : public DelayedCallTest, public testing::WithParamInterface<DelayCase> {};

TEST_P(InvokeFires, OnceOnTheFirstFrameAtLeastThatMuchLater) {
    const std::int64_t f = DuringFrame([&](Probe& p) { p.Invoke("go", GetParam().seconds, Note("go")); });
    // Goes well past the longest delay of 60 frames, so a call that fired twice would show up in
    // the exact comparison.
    run.StepFrames(90);
    EXPECT_EQ(calls, (Calls{At("go", f + GetParam().framesLater)}));
}

INSTANTIATE_TEST_SUITE_P(DelayedCall, InvokeFires,
                         testing::Values(DelayCase{"Zero", 0.0f, 1}, DelayCase{"Negative", -1.0f, 1},
                                         DelayCase{"OneFrame", 1.0f / 60.0f, 1},
                                         DelayCase{"FifthOfASecond", 0.2f, 12},
                                         DelayCase{"HalfASecond", 0.5f, 30}, DelayCase{"OneSecond", 1.0f, 60}),
                         test::LabelName());

// The second request for "a" neither replaces nor postpones the first, and a name counts as
// invoking until its last request has run.
TEST_F(DelayedCallTest, RequestsUnderOneNameAreIndependent) {
    const std::int64_t f = DuringFrame([&](Probe& p) {
        p.Invoke("a", 0.1f, Note("a1"));
        p.Invoke("a", 0.2f, Note("a2"));
        p.Invoke("b", 0.1f, Note("b"));
    });
    EXPECT_TRUE(owner->IsInvoking("a"));
    EXPECT_TRUE(owner->IsInvoking("b"));
    EXPECT_FALSE(owner->IsInvoking("c"));
    // Names belong to the component that made the request, so the same name on another component
    // is not seen.
    EXPECT_FALSE(other->IsInvoking("a"));
    // Runs frames f + 1 to f + 6; 0.1 s is six frames.
    run.StepFrames(6);
    EXPECT_EQ(calls, (Calls{At("a1", f + 6), At("b", f + 6)}));
    EXPECT_TRUE(owner->IsInvoking("a"));
    EXPECT_FALSE(owner->IsInvoking("b"));
    run.StepFrames(6);
    EXPECT_EQ(calls, (Calls{At("a1", f + 6), At("b", f + 6), At("a2", f + 12)}));
    EXPECT_FALSE(owner->IsInvoking("a"));
}

TEST_F(DelayedCallTest, CancelInvokeByNameTouchesOnlyThatNameOfThatOwner) {
    const std::int64_t f = DuringFrame([&](Probe& p) {
        p.Invoke("a", 0.1f, Note("a1"));
        p.Invoke("a", 0.2f, Note("a2"));
        p.Invoke("b", 0.1f, Note("b"));
        other->Invoke("a", 0.1f, Note("other a"));
    });
    // Called between frames, while both requests for "a" are still waiting. The second, due at f +
    // 12, must go as well as the first.
    owner->CancelInvoke("a");
    EXPECT_FALSE(owner->IsInvoking("a"));
    EXPECT_TRUE(other->IsInvoking("a"));
    // Twenty frames reach beyond f + 12, where a surviving "a2" would have run.
    run.StepFrames(20);
    EXPECT_EQ(calls, (Calls{At("b", f + 6), At("other a", f + 6)}));
}

TEST_F(DelayedCallTest, CancelInvokeWithoutANameCancelsEveryRequestOfTheOwner) {
    const std::int64_t f = DuringFrame([&](Probe& p) {
        p.Invoke("a", 0.1f, Note("a"));
        // Due on the very next frame, so the cancel has to take effect before that frame's calls.
        p.Invoke("b", 0.0f, Note("b"));
        other->Invoke("a", 0.1f, Note("other a"));
    });
    owner->CancelInvoke();
    run.StepFrames(20);
    EXPECT_EQ(calls, (Calls{At("other a", f + 6)}));
}

TEST_F(DelayedCallTest, RequestsDueTogetherRunInRequestOrder) {
    DuringFrame([&](Probe& p) {
        p.Invoke("first", 0.1f, Note("first"));
        // Coming from another component in the middle shows that the order holds across owners,
        // not just within one.
        other->Invoke("second", 0.1f, Note("second"));
        p.Invoke("third", 0.1f, Note("third"));
    });
    // A single step of one second brings the three due in the same frame, whatever their exact due
    // times.
    run.Step(1.0);
    // Stops here on a wrong count, since the lines below index the list.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].substr(0, 5), "first");
    EXPECT_EQ(calls[1].substr(0, 6), "second");
    EXPECT_EQ(calls[2].substr(0, 5), "third");
}

TEST_F(DelayedCallTest, ACallThatRequestsItselfAgainRunsOncePerFrameAtMost) {
    std::function<void()> again = [&] {
        calls.push_back(At("tick", frame()));
        // Asks again after the first and second run and stops at the third. A zero delay requested
        // from inside a call must wait for the next frame, or the three would all run at f + 1.
        if (calls.size() < 3) owner->Invoke("tick", 0.0f, again);
    };
    const std::int64_t f = DuringFrame([&](Probe& p) { p.Invoke("tick", 0.0f, again); });
    run.StepFrames(5);
    EXPECT_EQ(calls, (Calls{At("tick", f + 1), At("tick", f + 2), At("tick", f + 3)}));
    EXPECT_FALSE(owner->IsInvoking("tick"));
}

TEST_F(DelayedCallTest, ACallMayCancelAnotherDueInTheSameFrame) {
    DuringFrame([&](Probe& p) {
        // Requested first, so it runs first. The victim is already due in this frame, and the
        // cancel must still stop it.
        p.Invoke("canceller", 0.1f, [&] {
            calls.push_back("canceller");
            other->CancelInvoke("victim");
        });
        other->Invoke("victim", 0.1f, Note("victim"));
    });
    run.StepFrames(10);
    EXPECT_EQ(calls, (Calls{"canceller"}));
}

TEST_F(DelayedCallTest, IsInvokingIsFalseOnceTheOnlyRequestHasRun) {
    // Starts as true so that the test also fails if the call never runs.
    bool invokingInside = true;
    // The request counts as finished before its callback starts, so a callback can ask for the
    // same name without finding itself.
    DuringFrame([&](Probe& p) { p.Invoke("once", 0.0f, [&] { invokingInside = owner->IsInvoking("once"); }); });
    run.Step();
    EXPECT_FALSE(invokingInside);
    EXPECT_FALSE(owner->IsInvoking("once"));
}

// A pending call dies with its owner, however the owner goes.
enum class Ending { DestroyComponent, DestroyObject, DestroyParent, LoadScene };

// One way for the owner to go, with the label used for the test's name.
struct EndingCase {
    const char* label;
    Ending ending;
};

class InvokeDiesWithItsOwner : public DelayedCallTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(InvokeDiesWithItsOwner, AndNeverRuns) {
    GameObject& parent = run.scene().CreateObject("Parent");
    // Puts the owner's object under Parent, so destroying the parent takes it along. Other stays
    // outside and should survive everything but the scene load.
    owner->transform().SetParent(&parent.transform());
    const std::int64_t f = DuringFrame([&](Probe& p) {
        p.Invoke("later", 0.2f, Note("later"));
        other->Invoke("kept", 0.2f, Note("kept"));
    });
    // The owner goes while its call is still about 12 frames off. The owner pointer must not be
    // used after this.
    switch (GetParam().ending) {
        case Ending::DestroyComponent: run.scene().Destroy(*owner); break;
        case Ending::DestroyObject: run.scene().Destroy(owner->gameObject()); break;
        case Ending::DestroyParent: run.scene().Destroy(parent); break;
        case Ending::LoadScene: ASSERT_TRUE(run.engine.scenes().LoadScene(1)); break;
    }
    run.StepFrames(30);
    // Loading a scene takes other with it, so even the kept call is lost; in the remaining cases
    // it runs on time.
    const Calls expected = GetParam().ending == Ending::LoadScene ? Calls{} : Calls{At("kept", f + 12)};
    EXPECT_EQ(calls, expected);
    // Nothing may be left waiting: a dead owner's request has to be removed, not merely skipped
    // when due.
    EXPECT_EQ(run.scene().delayedCalls().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(DelayedCall, InvokeDiesWithItsOwner,
                         testing::Values(EndingCase{"DestroyComponent", Ending::DestroyComponent},
                                         EndingCase{"DestroyObject", Ending::DestroyObject},
                                         EndingCase{"DestroyParent", Ending::DestroyParent},
                                         EndingCase{"LoadScene", Ending::LoadScene}),
                         test::LabelName());

}  // namespace
}  // namespace gw
