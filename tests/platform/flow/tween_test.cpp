// Tweens: easing shapes, exact end values, completion, side-by-side tweens and target lifetime.
#include "platform/flow/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "support/param_name.h"
#include "support/probe.h"
#include "support/test_engine.h"

namespace gw {
namespace {

using test::CallLog;
using test::Probe;

// Steps a real engine and checks what tweens write, when they complete and when they die. The
// curves are tested alone through Evaluate; everything else starts a tween on a component or
// transform and reads the value back after each frame. A tween calls its setter every frame and
// its completion callback once at the end, and the TweenRef returned at creation can adjust or
// kill it while it runs. Durations are chosen as multiples of the 1/60 s frame, so a duration of 1
// s means 60 steps.
struct EaseCase {
    const char* label;
    Ease ease;
    float t;
    float value;
};

class EaseCurve : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurve, HasItsShape) { EXPECT_NEAR(Evaluate(GetParam().ease, GetParam().t), GetParam().value, 1e-4f); }

// OutQuad is 1 - (1 - t)², which gives 0.75 at 0.5. The two Back curves leave the range from 0 to
// 1 on the way, OutBack above 1 and InBack below 0, but both must still start at 0 and end at 1.
INSTANTIATE_TEST_SUITE_P(Tween, EaseCurve,
                         testing::Values(EaseCase{"LinearMid", Ease::Linear, 0.3f, 0.3f},
                                         EaseCase{"OutQuadMid", Ease::OutQuad, 0.5f, 0.75f},
                                         EaseCase{"OutQuadEnd", Ease::OutQuad, 1.0f, 1.0f},
                                         EaseCase{"OutBackOvershoots", Ease::OutBack, 0.5f, 1.0877f},
                                         EaseCase{"OutBackStart", Ease::OutBack, 0.0f, 0.0f},
                                         EaseCase{"OutBackEnd", Ease::OutBack, 1.0f, 1.0f},
                                         EaseCase{"InBackDipsBelow", Ease::InBack, 0.2f, -0.0465f},
                                         EaseCase{"InBackStart", Ease::InBack, 0.0f, 0.0f},
                                         EaseCase{"InBackEnd", Ease::InBack, 1.0f, 1.0f}),
                         test::LabelName());

class TweenTest : public testing::Test {
protected:
    // One step is taken before the test body, so tweens are created in a scene that has already
    // run a frame.
    TweenTest()
        : run([this](Scene& s) {
              target = &s.CreateObject("Target");
              owner = &target->AddComponent<Probe>(log, "Owner");
          }) {
        run.Step();
    }
    TweenManager& tweens() { return run.scene().tweens(); }
    // Steps until the tween is gone, noting what it wrote each frame.
    template <class F>
    std::vector<float> Record(const TweenRef& ref, F read, int maxFrames = 200) {
        // The value is read after each step, including the one in which the tween ends, so the
        // last entry is the final value. The frame limit keeps a tween that never ends from
        // hanging the test.
        std::vector<float> seen;
        for (int i = 0; i < maxFrames && ref.IsActive(); ++i) {
            run.Step();
            seen.push_back(read());
        }
        return seen;
    }

    CallLog log;
    GameObject* target = nullptr;
    Probe* owner = nullptr;
    // Comes after the members its setup callback uses, so they are initialised by then and log
    // outlives the engine.
    test::TestEngine run;
};

TEST_F(TweenTest, OutBackOvershootsMidwayAndLandsExactlyOnTheTarget) {
    float value = 0.0f;
    int completions = 0;
    // Values whose difference does not round-trip, so from + (to - from) * 1 misses `to`.
    const TweenRef ref = tween::Float(*owner, 100.3f, 0.7f, 1.0f, [&](float v) { value = v; })
                             .SetEase(Ease::OutBack)
                             .OnComplete([&] { ++completions; });
    const std::vector<float> seen = Record(ref, [&] { return value; });
    // The range is -99.6, so at the midpoint, where OutBack is 1.0877, the value is about -8.0.
    // That is well past the limit of -4.3, which a curve without overshoot would never reach.
    EXPECT_LT(*std::min_element(seen.begin(), seen.end()), 0.7f - 5.0f);  // beyond the target
    // Compared exactly, not within a tolerance: the last write must be the target itself, not the
    // result of interpolating to 1.
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(static_cast<double>(seen.size()), 60.0, 1.0);
}

TEST_F(TweenTest, TransformTweensLandExactlyOnTheirTargets) {
    Transform& t = target->transform();
    t.SetPosition({100.3f, 1.1f, -7.9f});
    t.SetLocalScale(glm::vec3(100.3f));
    // These targets differ from their starts by amounts that floats cannot hold exactly, so the
    // exact comparisons below would notice an interpolated end value.
    const glm::vec3 to{0.7f, -2.3f, 0.1f};
    tween::Move(t, to, 0.5f).SetEase(Ease::OutBack);
    tween::Scale(t, 0.7f, 0.5f).SetEase(Ease::InBack);
    Color color = Color::White();
    const Color goal{0.1f, 0.7f, 0.3f, 0.7f};
    tween::ColorTo(*owner, Color{0.7f, 0.1f, 100.3f, 1.1f}, goal, 0.5f, [&](Color c) { color = c; });
    // 0.5 s is 30 frames; the ten extra ones leave time for all three tweens to be removed.
    run.StepFrames(40);
    EXPECT_EQ(tweens().Count(), 0u);
    EXPECT_EQ(t.position(), to);
    EXPECT_EQ(t.localScale(), glm::vec3(0.7f));
    EXPECT_EQ(color, goal);
}

TEST_F(TweenTest, InBackFirstPullsBackBelowTheStart) {
    float value = 5.0f;
    const TweenRef ref = tween::Float(*owner, 5.0f, 10.0f, 1.0f, [&](float v) { value = v; }).SetEase(Ease::InBack);
    const std::vector<float> seen = Record(ref, [&] { return value; });
    // Needs a dip of more than 6% of the range of 5. At 0.2 of the way the curve gives -0.0465, or
    // about 4.77, so only its deeper part further on gets below 4.7.
    EXPECT_LT(*std::min_element(seen.begin(), seen.end()), 5.0f - 0.3f);
    EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
    float value = 0.0f;
    tween::Float(*owner, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    run.StepFrames(30);  // half way
    // A linear tween would be at 0.5 here, so 0.75 identifies the curve.
    EXPECT_NEAR(value, 0.75f, 1e-3f);
}

TEST_F(TweenTest, SetEaseChangesARunningTween) {
    float value = 0.0f;
    TweenRef ref = tween::Float(*owner, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; });
    run.StepFrames(10);
    ref.SetEase(Ease::Linear);
    run.StepFrames(20);
    // After 10 frames OutQuad has reached about 0.31. The new ease is applied to the whole elapsed
    // time, 30 of 60 frames, so the value is 0.5 and does not depend on where the old curve had
    // got to.
    EXPECT_NEAR(value, 0.5f, 1e-3f);
}

TEST_F(TweenTest, CompletionRunsOnceAndNeverForAKilledTween) {
    int kept = 0;
    int killed = 0;
    const TweenRef keep = tween::Float(*owner, 0.0f, 1.0f, 0.25f, [](float) {}).OnComplete([&] { ++kept; });
    TweenRef kill = tween::Float(*owner, 0.0f, 1.0f, 0.25f, [](float) {}).OnComplete([&] { ++killed; });
    // Both tweens last 15 frames, so the kill comes in the middle, with neither completed.
    run.StepFrames(5);
    kill.Kill();
    EXPECT_FALSE(kill.IsActive());
    EXPECT_TRUE(keep.IsActive());
    run.StepFrames(40);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(killed, 0);
    EXPECT_FALSE(keep.IsActive());
}

TEST_F(TweenTest, AFinishedTweensReferenceIsInert) {
    float value = 0.0f;
    TweenRef ref = tween::Float(*owner, 0.0f, 1.0f, 0.1f, [&](float v) { value = v; });
    run.StepFrames(10);
    ASSERT_FALSE(ref.IsActive());
    int late = 0;
    // Every call in the chain goes to a tween that has ended. They must neither revive it nor
    // attach the callback, and a default-constructed reference must put up with the same
    // treatment.
    ref.SetEase(Ease::InBack).OnComplete([&] { ++late; }).Kill();
    run.StepFrames(3);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(TweenRef().IsActive());
    TweenRef().Kill();
}

// The value is set inside Float, before OnComplete has been called on the result. Completion
// therefore has to wait for the next pass, or the callback would be attached too late to run.
// Negative durations behave like zero.
TEST_F(TweenTest, ZeroDurationSetsAtOnceAndCompletesOnTheNextPass) {
    for (const float duration : {0.0f, -1.0f}) {
        float value = 0.0f;
        int completions = 0;
        tween::Float(*owner, 0.0f, 3.0f, duration, [&](float v) { value = v; }).OnComplete([&] { ++completions; });
        EXPECT_EQ(value, 3.0f);
        EXPECT_EQ(completions, 0);
        run.Step();
        EXPECT_EQ(completions, 1);
        run.StepFrames(3);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(tweens().Count(), 0u);
    }
}

TEST_F(TweenTest, ATweenMadeDuringAFrameEndsItsDurationLater) {
    // Made from Update, the way game code makes them: the frame it is made in
    // must not count towards its duration.
    float value = 0.0f;
    double madeAt = -1.0;
    owner->onUpdate = [&](Probe& p) {
        // Update runs every frame, so this keeps it from making a new tween each time.
        if (madeAt >= 0.0) return;
        madeAt = p.time().time;
        tween::Float(p, 0.0f, 1.0f, 0.5f, [&](float v) { value = v; }).SetEase(Ease::Linear);
    };
    run.Step();
    ASSERT_GE(madeAt, 0.0);
    // The tween already existed for part of this frame, yet it must still be at its start.
    EXPECT_FLOAT_EQ(value, 0.0f);
    // Stops one frame short of the end, where the value must still be below 1. The single step
    // after it must bring both the clock to madeAt + 0.5 and the value to 1.
    run.RunUntil(madeAt + 0.5 - 1.0 / 60.0);
    EXPECT_LT(value, 1.0f);
    run.Step();
    EXPECT_NEAR(run.engine.clock().time, madeAt + 0.5, 1e-6);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenTest, TwoTweensOnOneValueBothRun) {
    float value = 0.0f;
    int firstDone = 0;
    int secondDone = 0;
    std::vector<std::string> writers;
    tween::Float(*owner, 0.0f, 10.0f, 1.0f, [&](float v) {
        value = v;
        writers.push_back("long");
    }).OnComplete([&] { ++firstDone; });
    tween::Float(*owner, 0.0f, -10.0f, 0.5f, [&](float v) {
        value = v;
        writers.push_back("short");
    }).OnComplete([&] { ++secondDone; });
    run.Step();
    // Both wrote this frame; the one made later wrote last.
    EXPECT_EQ(writers, (std::vector<std::string>{"long", "short"}));
    for (int i = 0; i < 40 && secondDone == 0; ++i) run.Step();
    // The long tween wrote in this frame too, but the short one wrote after it, so its end value
    // is what remains.
    EXPECT_EQ(value, -10.0f);
    run.Step();
    // After 31 of 60 frames OutQuad is about 0.77, so the long tween writes about 7.7. It kept
    // advancing while its writes were being overwritten.
    EXPECT_GT(value, 5.0f);  // the long one has the value to itself now
    for (int i = 0; i < 40 && firstDone == 0; ++i) run.Step();
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 1);
}

TEST_F(TweenTest, ACompletionCanChainAnotherTweenOnTheSameValue) {
    float value = 0.0f;
    bool chainedDone = false;
    tween::Float(*owner, 0.0f, 1.0f, 0.1f, [&](float v) { value = v; }).OnComplete([&] {
        // Creates a tween while the manager is still handling the one that just ended, so adding
        // during that pass has to work. Together the two take 12 frames, within the 20 stepped
        // below.
        tween::Float(*owner, 1.0f, 2.0f, 0.1f, [&](float v) { value = v; }).OnComplete([&] { chainedDone = true; });
    });
    run.StepFrames(20);
    EXPECT_TRUE(chainedDone);
    EXPECT_EQ(value, 2.0f);
}

// A tween dies silently with whatever owns it: no more writes, no completion.
enum class Loss { TargetObject, TargetParent, OwnerComponent, KillAll };

struct LossCase {
    const char* label;
    Loss loss;
    bool moveDies;  // the Move tween's target is the object
};

class TweenTargetLost : public TweenTest, public testing::WithParamInterface<LossCase> {};

TEST_P(TweenTargetLost, TheTweenDiesSilently) {
    GameObject& parent = run.scene().CreateObject("Parent");
    target->transform().SetParent(&parent.transform());
    int moveDone = 0;
    int floatDone = 0;
    int writes = 0;
    tween::Move(target->transform(), {5, 0, 0}, 1.0f).OnComplete([&] { ++moveDone; });
    tween::Float(*owner, 0.0f, 1.0f, 1.0f, [&](float) { ++writes; }).OnComplete([&] { ++floatDone; });
    run.StepFrames(10);
    switch (GetParam().loss) {
        case Loss::TargetObject: run.scene().Destroy(*target); break;
        case Loss::TargetParent: run.scene().Destroy(parent); break;
        case Loss::OwnerComponent: run.scene().Destroy(*owner); break;
        case Loss::KillAll:
            // The Move tween is filed under the object's id and the Float tween under the
            // component's, so it takes both calls to remove them.
            tweens().KillAll(target->Id());
            tweens().KillAll(owner->Id());
            break;
    }
    run.Step();  // the frame of the loss
    // Read after the frame of the loss, because destruction may let that frame's last write
    // through. From here on the count must stand still.
    const int writesThen = writes;
    run.StepFrames(60);
    EXPECT_EQ(writes, writesThen);
    EXPECT_EQ(floatDone, 0);
    // Destroying only the component leaves the object, so the Move tween runs on and completes; 60
    // further frames cover the rest of its 1 s.
    EXPECT_EQ(moveDone, GetParam().moveDies ? 0 : 1);
    EXPECT_EQ(tweens().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenTargetLost,
                         testing::Values(LossCase{"TargetObject", Loss::TargetObject, true},
                                         LossCase{"TargetParent", Loss::TargetParent, true},
                                         LossCase{"OwnerComponent", Loss::OwnerComponent, false},
                                         LossCase{"KillAll", Loss::KillAll, true}),
                         test::LabelName());

// Rotations take the short way round, even when that crosses 0°.
struct TurnCase {
    const char* label;
    float fromYaw;
    float toYaw;
    bool negateTarget;  // q and -q are the same rotation
};

class RotateTween : public TweenTest, public testing::WithParamInterface<TurnCase> {};

// Gives the yaw between -180 and 180 degrees, so 350 reads as -10 and a turn through zero has no
// jump. It is taken from the forward vector, so q and -q give the same result.
float SignedYaw(const Transform& t) {
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST_P(RotateTween, TakesTheShortWay) {
    const TurnCase& c = GetParam();
    Transform& t = target->transform();
    t.SetEulerAngles({0, c.fromYaw, 0});
    glm::quat goal = Transform::EulerToQuat({0, c.toYaw, 0});
    // Interpolating straight towards the negated quaternion would go the long way round, although
    // the final rotation is the same.
    if (c.negateTarget) goal = -goal;
    const TweenRef ref = tween::RotateQuat(t, goal, 1.0f);
    const std::vector<float> yaws = Record(ref, [&] { return SignedYaw(t); });
    // Brings the case's angles into the range of SignedYaw. For 350 to 10 the limits become -10.01
    // and 10.01, and a turn the long way would leave them at once. The default ease does not
    // overshoot, so no recorded yaw may lie outside.
    auto wrap = [](float d) { return d > 180.0f ? d - 360.0f : d; };
    const float lo = std::min(wrap(c.fromYaw), wrap(c.toYaw)) - 0.01f;
    const float hi = std::max(wrap(c.fromYaw), wrap(c.toYaw)) + 0.01f;
    for (const float yaw : yaws) {
        EXPECT_GE(yaw, lo);
        EXPECT_LE(yaw, hi);
    }
    EXPECT_NEAR(SignedYaw(t), wrap(c.toYaw), 1e-3f);
    // The turn must stay about the vertical axis, without tilting the forward vector.
    EXPECT_NEAR(t.forward().y, 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Tween, RotateTween,
                         testing::Values(TurnCase{"AcrossZeroUp", 350.0f, 10.0f, false},
                                         TurnCase{"AcrossZeroDown", 10.0f, 350.0f, false},
                                         TurnCase{"AcrossZeroNegatedGoal", 350.0f, 10.0f, true},
                                         TurnCase{"NoCrossing", 20.0f, 160.0f, false},
                                         TurnCase{"NoCrossingNegatedGoal", 160.0f, 20.0f, true}),
                         test::LabelName());

TEST_F(TweenTest, RotateByEulerAnglesPassesThroughZero) {
    Transform& t = target->transform();
    t.SetEulerAngles({0, 350, 0});
    const TweenRef ref = tween::Rotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    const std::vector<float> yaws = Record(ref, [&] { return SignedYaw(t); });
    // Picks the recorded yaw nearest to zero. The turn covers 20 degrees in 60 frames, a third of
    // a degree each, so a path through zero must have a sample within 0.5; the long way round
    // would stay at least 10 degrees off.
    const float closest = *std::min_element(yaws.begin(), yaws.end(),
                                            [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_LT(std::abs(closest), 0.5f);
    EXPECT_NEAR(t.eulerAngles().y, 10.0f, 1e-3f);
}

TEST_F(TweenTest, LocalRotateWorksInTheParentsFrame) {
    GameObject& parent = run.scene().CreateObject("Parent");
    parent.transform().SetEulerAngles({0, 90, 0});
    Transform& t = target->transform();
    t.SetParent(&parent.transform(), false);
    // Set after the parent, so these angles are relative to it.
    t.SetLocalEulerAngles({0, 350, 0});
    tween::LocalRotate(t, {0, 10, 0}, 0.5f);
    run.StepFrames(40);
    EXPECT_NEAR(t.localEulerAngles().y, 10.0f, 1e-3f);
    // The parent's 90 degrees plus the local 10. A tween that wrote the world rotation instead
    // would end at 10 here.
    EXPECT_NEAR(t.eulerAngles().y, 100.0f, 1e-3f);
}

}  // namespace
}  // namespace gw
