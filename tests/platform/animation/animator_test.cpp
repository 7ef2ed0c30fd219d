// Animator: trigger transitions, attack and death timing, walking from root motion, and which transform it poses.
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// std::acos returns radians, while dieTiltDegrees is compared in degrees.
constexpr float kRadToDeg = 57.2957795f;

class AnimatorTest : public testing::Test {
protected:
    AnimatorTest()
        : run([this](Scene& s) {
              unit = &s.CreateObject("Unit");
              body = &s.CreateObject("Model", &unit->transform());
              weapon = &s.CreateObject("Weapon", &unit->transform());
              // This rest pose differs from the identity in position, rotation and scale, so an
              // animator that reset to zeros and ones would fail AtRest.
              body->transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
              body->transform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
              body->transform().SetLocalScale(glm::vec3(2.0f));
              animator = &unit->AddComponent<Animator>();
          }) {
        // Subscribed before the first step, so a report at start-up would land in events.
        // StartsIdle expects none: the initial Idle is not announced.
        changes = animator->onStateChanged.Subscribe([this](const std::string& state) { events.push_back(state); });
        run.Step();
    }

    // "+Name" sets a trigger, "-Name" resets it.
    void Apply(const std::vector<const char*>& actions) {
        // As a std::string, "+Attack" gives "Attack" and a bare "+" gives the empty name, since
        // substr accepts a position equal to the length.
        for (const std::string a : actions) {
            if (a[0] == '+') animator->SetTrigger(a.substr(1));
            if (a[0] == '-') animator->ResetTrigger(a.substr(1));
        }
    }
    // The absolute value of the quaternion dot is taken because q and -q are the same rotation. A
    // dot above 1 - 1e-6 means the two rotations differ by less than about 0.16 degrees.
    bool AtRest(const GameObject& o) const {
        const Transform& t = o.transform();
        return glm::distance(t.localPosition(), glm::vec3(0.0f, 0.5f, 0.0f)) < 1e-4f &&
               std::abs(glm::dot(t.localRotation(), Transform::EulerToQuat({0.0f, 30.0f, 0.0f}))) > 1.0f - 1e-6f &&
               glm::distance(t.localScale(), glm::vec3(2.0f)) < 1e-4f;
    }
    // Compares exactly, so even a tiny drift of the root shows. glm::quat takes w first, which
    // makes this the identity.
    void ExpectRootUntouched(const glm::vec3& position) const {
        const Transform& t = unit->transform();
        EXPECT_EQ(t.localPosition(), position);
        EXPECT_EQ(t.localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(t.localScale(), glm::vec3(1.0f));
    }

    // These members must stay declared above run. Its setup fills them while run is being
    // constructed, and initialisers that ran after it would set them back to null.
    GameObject* unit = nullptr;
    GameObject* body = nullptr;
    GameObject* weapon = nullptr;
    Animator* animator = nullptr;
    std::vector<std::string> events;
    Subscription changes;
    test::TestEngine run;
};

struct TransitionCase {
    const char* label;
    std::vector<std::vector<const char*>> frames;  // trigger actions before each frame
    const char* state;
    std::vector<std::string> events;
};
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.label; }

class AnimatorTransition : public AnimatorTest, public testing::WithParamInterface<TransitionCase> {};

TEST_P(AnimatorTransition, FollowsTheTriggers) {
    for (const auto& frame : GetParam().frames) {
        Apply(frame);
        run.Step();
    }
    EXPECT_EQ(animator->currentState(), GetParam().state);
    EXPECT_EQ(events, GetParam().events);
    // A step must also use up the triggers that lost: in DieBeatsAnEarlierAttack, Attack may not
    // stay set and fire later.
    for (const char* name : {"Idle", "Attack", "Die"}) EXPECT_FALSE(animator->IsTriggerSet(name)) << name;
}

// {{}} is one frame with no actions. Die wins over Attack in either order, and Attack wins over an
// Idle set before it. Names must match exactly, and Walk is ignored because walking comes from
// root motion. Attack during Attack is reported a second time, while Idle during Idle and Die
// during Die report nothing.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorTransition,
    testing::Values(
        TransitionCase{"StartsIdle", {{}}, "Idle", {}},
        TransitionCase{"AttackFromIdle", {{"+Attack"}}, "Attack", {"Attack"}},
        TransitionCase{"DieFromIdle", {{"+Die"}}, "Die", {"Die"}},
        TransitionCase{"UnknownNamesAreIgnored", {{"+Jump", "+Walk", "+attack", "+"}}, "Idle", {}},
        TransitionCase{"DieBeatsAnEarlierAttack", {{"+Attack", "+Die"}}, "Die", {"Die"}},
        TransitionCase{"DieBeatsALaterAttack", {{"+Die", "+Attack"}}, "Die", {"Die"}},
        TransitionCase{"DeadStaysDead", {{"+Die"}, {"+Attack"}, {"+Idle"}, {"+Die"}}, "Die", {"Die"}},
        TransitionCase{"DieEndsAnAttack", {{"+Attack"}, {"+Die"}}, "Die", {"Attack", "Die"}},
        TransitionCase{"ResetCancelsATrigger", {{"+Attack", "-Attack"}}, "Idle", {}},
        TransitionCase{"ResetCancelsAPendingDeath", {{"+Die", "-Die", "+Attack"}}, "Attack", {"Attack"}},
        TransitionCase{"IdleCutsAnAttackShort", {{"+Attack"}, {"+Idle"}}, "Idle", {"Attack", "Idle"}},
        TransitionCase{"IdleWhileIdleDoesNothing", {{"+Idle"}, {"+Idle"}}, "Idle", {}},
        TransitionCase{"AttackAgainRestartsIt", {{"+Attack"}, {}, {"+Attack"}}, "Attack", {"Attack", "Attack"}},
        TransitionCase{"AttackBeatsIdle", {{"+Idle", "+Attack"}}, "Attack", {"Attack"}}),
    test::LabelName());

TEST_F(AnimatorTest, TriggersWaitForTheAnimatorsUpdate) {
    animator->SetTrigger("Attack");
    EXPECT_TRUE(animator->IsTriggerSet("Attack"));
    EXPECT_FALSE(animator->IsTriggerSet("Bogus"));
    EXPECT_EQ(animator->currentState(), "Idle");
    run.Step();
    EXPECT_EQ(animator->currentState(), "Attack");
    EXPECT_FALSE(animator->IsTriggerSet("Attack"));
}

TEST_F(AnimatorTest, AttackSquashesLungesAndReturnsToIdle) {
    // At 60 steps a second 0.3 s is 18 frames. The loop expects Attack through frame 16 and
    // StepFrames(4) ends at frame 20, which leaves two frames of slack on either side.
    animator->attackDuration = 0.3f;
    animator->SetTrigger("Attack");
    // Extremes are tracked from the rest values, so it does not matter on which frame the squash
    // or the lunge peaks.
    float minScaleY = 2.0f;
    float maxForward = 0.0f;
    for (int i = 0; i < 16; ++i) {
        run.Step();
        ASSERT_EQ(animator->currentState(), "Attack") << "frame " << i;
        minScaleY = std::min(minScaleY, body->transform().localScale().y);
        maxForward = std::max(maxForward, body->transform().localPosition().z);
    }
    // The squash is relative to the rest scale of 2: losing more than 15% puts y below 1.7.
    EXPECT_LT(minScaleY, 2.0f * (1.0f - 0.15f));
    EXPECT_GT(maxForward, 0.2f);
    run.StepFrames(4);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(events, (std::vector<std::string>{"Attack", "Idle"}));
    run.StepFrames(10);
    // Back near the rest pose: only the idle bob is left.
    EXPECT_NEAR(body->transform().localPosition().z, 0.0f, 0.02f);
    EXPECT_NEAR(body->transform().localScale().y, 2.0f, 0.05f);
}

TEST_F(AnimatorTest, DeathTipsOverSinksAndHolds) {
    animator->SetTrigger("Die");
    run.Step();
    for (int i = 0; i < 120; ++i) {
        // Gives the dead unit reasons to change state: alternating triggers, and root motion of
        // 0.02 a frame, a pace between two that count as walking in the motion cases.
        animator->SetTrigger(i % 2 ? "Attack" : "Idle");
        unit->transform().SetPosition({0.02f * static_cast<float>(i), 0.0f, 0.0f});
        run.Step();
    }
    EXPECT_EQ(animator->currentState(), "Die");
    EXPECT_EQ(events, std::vector<std::string>{"Die"});
    const Transform& t = body->transform();
    EXPECT_NEAR(t.localPosition().y, 0.5f - animator->dieSinkDepth, 1e-4f);
    // The angle between the model's up axis and the world's; the 30 degree rest yaw adds no tilt.
    // Without the clamp, a dot rounded to just past 1 would make std::acos return NaN.
    const float tilt = std::acos(std::clamp(glm::dot(t.up(), glm::vec3(0, 1, 0)), -1.0f, 1.0f)) * kRadToDeg;
    EXPECT_NEAR(tilt, animator->dieTiltDegrees, 0.5f);
    const glm::vec3 held = t.localPosition();
    run.StepFrames(30);
    EXPECT_EQ(t.localPosition(), held);
}

struct MotionCase {
    const char* label;
    glm::vec3 perFrame;  // root movement each frame
    glm::vec3 jump;      // one extra move on the first frame
    const char* state;
};
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.label; }

class AnimatorMotion : public AnimatorTest, public testing::WithParamInterface<MotionCase> {};

TEST_P(AnimatorMotion, WalksOnlyWhileTheRootMovesAcrossTheGround) {
    glm::vec3 p = GetParam().jump;
    for (int i = 0; i < 30; ++i) {
        unit->transform().SetPosition(p);
        run.Step();
        p += GetParam().perFrame;
    }
    EXPECT_EQ(animator->currentState(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(Animator, AnimatorMotion,
                         testing::Values(MotionCase{"Still", {}, {}, "Idle"},
                                         MotionCase{"Walking", {0.025f, 0.0f, 0.0f}, {}, "Walk"},
                                         MotionCase{"WalkingDiagonally", {-0.01f, 0.0f, 0.01f}, {}, "Walk"},
                                         MotionCase{"Creeping", {0.001f, 0.0f, 0.0f}, {}, "Idle"},
                                         MotionCase{"Rising", {0.0f, 0.05f, 0.0f}, {}, "Idle"},
                                         MotionCase{"Teleported", {}, {30.0f, 0.0f, 0.0f}, "Idle"}),
                         test::LabelName());

TEST_F(AnimatorTest, WalkRocksTheModelAndStopsWithTheRoot) {
    glm::vec3 p(0.0f);
    bool rocked = false;
    for (int i = 0; i < 60; ++i) {
        p.x += 0.025f;
        unit->transform().SetPosition(p);
        run.Step();
        const glm::vec3 up = body->transform().up();
        // The rest yaw leaves up vertical, so an x or z part comes from rocking. The limit of 0.05
        // is a lean of about 3 degrees, and one frame beyond it is enough.
        rocked = rocked || std::abs(up.x) > 0.05f || std::abs(up.z) > 0.05f;
    }
    EXPECT_EQ(animator->currentState(), "Walk");
    EXPECT_TRUE(rocked);
    run.StepFrames(60);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(events, (std::vector<std::string>{"Walk", "Idle"}));
    ExpectRootUntouched(p);
}

TEST_F(AnimatorTest, OnlyTheModelMovesNeverTheRoot) {
    const glm::vec3 spot{4.0f, 0.0f, -2.0f};
    unit->transform().SetPosition(spot);
    run.StepFrames(40);  // idle bob
    EXPECT_FALSE(AtRest(*body));
    animator->SetTrigger("Attack");
    run.StepFrames(10);
    animator->SetTrigger("Die");
    run.StepFrames(80);
    ExpectRootUntouched(spot);
    EXPECT_EQ(weapon->transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(weapon->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(AnimatorTest, PosesTheChosenModelAndRestoresTheOneItLeaves) {
    run.StepFrames(20);
    ASSERT_FALSE(AtRest(*body));
    // Changing the model while running must put the old one back in its rest pose. The weapon
    // rests at the origin, so a positive z is the lunge.
    animator->model = weapon;
    animator->SetTrigger("Attack");
    run.StepFrames(20);  // into the lunge
    ASSERT_EQ(animator->currentState(), "Attack");
    EXPECT_TRUE(AtRest(*body));
    EXPECT_GT(weapon->transform().localPosition().z, 0.0f);

    // Pointing it at its own object animates nothing.
    animator->model = unit;
    run.StepFrames(10);
    // The weapon is restored too, although its successor gets no pose.
    EXPECT_EQ(weapon->transform().localPosition(), glm::vec3(0.0f));
    ExpectRootUntouched(glm::vec3(0.0f));
}

TEST_F(AnimatorTest, DisablingRestoresTheRestPoseAndEnablingStartsOver) {
    animator->SetTrigger("Die");
    run.StepFrames(60);
    ASSERT_FALSE(AtRest(*body));
    animator->SetEnabled(false);
    // Checked before another step runs, so SetEnabled(false) itself must restore the pose. The
    // second check shows that a disabled animator does not pose it again.
    EXPECT_TRUE(AtRest(*body));
    run.StepFrames(5);
    EXPECT_TRUE(AtRest(*body));
    // A pooled unit comes back alive.
    animator->SetEnabled(true);
    run.Step();
    EXPECT_EQ(animator->currentState(), "Idle");
    // Die would ignore this trigger, so reaching Attack shows that death did not stay latched.
    animator->SetTrigger("Attack");
    run.Step();
    EXPECT_EQ(animator->currentState(), "Attack");
}

TEST_F(AnimatorTest, AnObjectWithoutChildrenStillChangesState) {
    GameObject& bare = run.scene().CreateObject("Bare");
    Animator& a = bare.AddComponent<Animator>();
    run.Step();
    a.SetTrigger("Attack");
    run.StepFrames(5);
    EXPECT_EQ(a.currentState(), "Attack");
    // Without a child there is no model, and the object's own transform must not be posed in its
    // place.
    EXPECT_EQ(bare.transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(bare.transform().localScale(), glm::vec3(1.0f));
}

}  // namespace
}  // namespace gw
