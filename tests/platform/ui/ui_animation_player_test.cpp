// The UI animation player: sampling keys, tracks, loops, replacing and layering animations.
#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_animation_player.h"
#include "platform/ui/ui_test_support.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Plays keyed animations on the parts of a small canvas and checks the pose each part ends up in.
// The scene builder gives a player four animations; tests start them on numbered tracks with
// SetAnimation, advance the engine clock, and read the part's transform, rect and image. A key
// works on top of the rest pose: scale and tint multiply it, offset adds to it. Starts and
// warnings are checked through the engine's recorded events.
constexpr float kEps = 1e-4f;

// The defaults are neutral, so a key that gives only time and scale leaves the part's rest offset
// and colour alone. Rotation is in degrees.
UIAnimationKey Key(float time, float scale, float rotation = 0.0f, glm::vec2 offset = {0, 0},
                   Color tint = Color::White()) {
    UIAnimationKey key;
    key.time = time;
    key.scale = scale;
    key.rotation = rotation;
    key.offset = offset;
    key.tint = tint;
    return key;
}

// A badge part at rest with scale 2, offset (10, 20) and a grey colour, and a glow part.
class UIAnimationPlayerTest : public ::testing::Test {
protected:
    UIAnimationPlayerTest()
        : run(
              [this](Scene& scene) {
                  Canvas& canvas = test::MakeCanvas(scene, "Canvas");
                  GameObject& root = test::MakeBox(canvas.gameObject(), "Skeleton", {0, 0}, {400, 400});
                  GameObject& badge = test::MakeBox(root, "Badge", {10, 20}, {100, 100});
                  // A rest scale other than 1 lets the tests tell a key that multiplies the rest
                  // pose from one that overwrites it.
                  badge.transform().SetLocalScale(glm::vec3(2.0f));
                  test::Get<Image>(badge).color = Color{0.5f, 0.5f, 0.5f, 1.0f};
                  test::MakeBox(root, "Glow", {0, 0}, {200, 200});
                  UIAnimationPlayer& p = root.AddComponent<UIAnimationPlayer>();
                  // Each entry is a name, a duration in seconds and the keys of each part. The
                  // spin turns 360 degrees in 2 s, or 180 a second. The pulse holds scale 3
                  // throughout, so its result does not depend on the moment. The broken one names
                  // a part that the scene does not have.
                  p.animations = {
                      {"grow",
                       1.0f,
                       {{"Badge",
                         {Key(0.0f, 0.0f, 0.0f, {0, 0}, Color{1, 1, 1, 0}), Key(0.5f, 1.5f, 90.0f, {0, 40}),
                          Key(1.0f, 1.0f, 120.0f, {0, 0}, Color{1, 0, 0, 1})}}}},
                      {"spin", 2.0f, {{"Glow", {Key(0.0f, 1.0f, 0.0f), Key(2.0f, 1.0f, 360.0f)}}}},
                      {"pulse", 0.5f, {{"Badge", {Key(0.0f, 3.0f), Key(0.5f, 3.0f)}}}},
                      {"broken", 1.0f, {{"Missing", {Key(0.0f, 2.0f)}}}},
                  };
                  player = p;
              },
              test::RecordingEvents()) {
        run.Step();
    }

    // The lookup result is dereferenced unchecked, so the name must be one of the objects built
    // above.
    Transform& Part(const std::string& name) { return run.scene().Find(name)->transform(); }
    RectTransform& Rect(const std::string& name) { return test::Get<RectTransform>(*run.scene().Find(name)); }
    Image& Picture(const std::string& name) { return test::Get<Image>(*run.scene().Find(name)); }
    // glm::roll returns the angle about z between -180 and 180 degrees, so a turn of 190 would
    // read as -170. The angles expected here stay at 120 or below.
    static float ZDegrees(const Transform& t) { return glm::degrees(glm::roll(t.localRotation())); }
    // Runs whole frames until `seconds` of track time have passed since now.
    void Advance(double seconds) { run.RunUntil(run.engine.clock().time + seconds); }

    // Declared before run because members are constructed in declaration order: the handle must
    // exist when the scene builder given to run assigns it.
    Handle<UIAnimationPlayer> player;
    test::TestEngine run;
};

struct SampleCase {
    const char* label;
    double at;  // seconds after the animation was set
    float scale;
    float degrees;
    glm::vec2 offset;
    Color color;  // the rest grey times the tint
};

class UIAnimationSampling : public UIAnimationPlayerTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(UIAnimationSampling, PosesThePartBetweenItsKeysOnTopOfItsRestPose) {
    const SampleCase& c = GetParam();
    ASSERT_NE(player->SetAnimation(0, "grow", false), nullptr);
    Advance(c.at);
    EXPECT_NEAR(Part("Badge").localScale().x, 2.0f * c.scale, kEps) << "rest scale 2";
    EXPECT_NEAR(ZDegrees(Part("Badge")), c.degrees, 1e-2f);
    EXPECT_NEAR(Rect("Badge").anchoredPosition.x, 10.0f + c.offset.x, kEps);
    EXPECT_NEAR(Rect("Badge").anchoredPosition.y, 20.0f + c.offset.y, kEps);
    const Color got = Picture("Badge").color;
    EXPECT_NEAR(got.r, c.color.r, kEps);
    EXPECT_NEAR(got.g, c.color.g, kEps);
    EXPECT_NEAR(got.a, c.color.a, kEps);
}

// A quarter of a second is halfway between the keys at 0 and 0.5, so scale is 0.75, rotation 45, y
// offset 20 and alpha 0.5. At 0.75 s the green tint is halfway from 1 to 0, and 0.5 times the rest
// grey of 0.5 gives 0.25. At 3 s the key at 1 s still holds.
INSTANTIATE_TEST_SUITE_P(
    Keys, UIAnimationSampling,
    ::testing::Values(SampleCase{"AtOnce", 0.0, 0.0f, 0.0f, {0, 0}, {0.5f, 0.5f, 0.5f, 0.0f}},
                      SampleCase{"QuarterWay", 0.25, 0.75f, 45.0f, {0, 20}, {0.5f, 0.5f, 0.5f, 0.5f}},
                      SampleCase{"OnTheMiddleKey", 0.5, 1.5f, 90.0f, {0, 40}, {0.5f, 0.5f, 0.5f, 1.0f}},
                      SampleCase{"ThreeQuarters", 0.75, 1.25f, 105.0f, {0, 20}, {0.5f, 0.25f, 0.25f, 1.0f}},
                      SampleCase{"HoldsAfterTheEnd", 3.0, 1.0f, 120.0f, {0, 0}, {0.5f, 0.0f, 0.0f, 1.0f}}),
    test::LabelName{});

TEST_F(UIAnimationPlayerTest, AOneShotCompletesAndHoldsWhileALoopWrapsAtItsDuration) {
    const UIAnimationTrack* once = player->SetAnimation(0, "grow", false);
    const UIAnimationTrack* loop = player->SetAnimation(1, "spin", true);
    ASSERT_NE(once, nullptr);
    ASSERT_NE(loop, nullptr);
    EXPECT_FLOAT_EQ(once->duration(), 1.0f);
    EXPECT_FALSE(once->isComplete());
    Advance(2.5);
    EXPECT_TRUE(player->GetCurrent(0)->isComplete());
    EXPECT_FALSE(player->GetCurrent(1)->isComplete());
    // 2.5 s on a 2 s loop leaves 0.5 s, and 0.5 * 180 = 90 degrees. At that speed the tolerance of
    // half a degree allows about 3 ms of timing difference.
    EXPECT_NEAR(ZDegrees(Part("Glow")), 90.0f, 0.5f) << "half a second into the second lap";
}

TEST_F(UIAnimationPlayerTest, ANewAnimationOnATrackStartsOverAndLetsTheOldPartsRest) {
    player->SetAnimation(0, "grow", false);
    Advance(0.5);
    // No frame runs between this call and the checks, so SetAnimation itself has to put the old
    // parts back. Without that the badge would keep scale 2 * 1.5 = 3 and y = 60.
    const UIAnimationTrack* spin = player->SetAnimation(0, "spin", true);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(player->GetCurrent(0)->animation->name, "spin");
    EXPECT_FLOAT_EQ(spin->time, 0.0f);
    EXPECT_NEAR(Part("Badge").localScale().x, 2.0f, kEps) << "back at rest";
    EXPECT_NEAR(Rect("Badge").anchoredPosition.y, 20.0f, kEps);
    EXPECT_NEAR(Picture("Badge").color.r, 0.5f, kEps);
}

TEST_F(UIAnimationPlayerTest, ALaterTrackWinsOverAnEarlierOneOnTheSamePart) {
    player->SetAnimation(0, "grow", false);
    player->SetAnimation(1, "pulse", true);
    Advance(0.5);
    // The later track replaces the earlier one's scale: the rest scale 2 times the pulse's 3 is 6.
    // The grow alone would give 3, and both multiplied together would give 9.
    EXPECT_NEAR(Part("Badge").localScale().x, 6.0f, kEps);
    EXPECT_EQ(player->GetCurrent(2), nullptr);
}

TEST_F(UIAnimationPlayerTest, EachStartIsLoggedWithItsName) {
    player->SetAnimation(0, "grow", false);
    player->SetAnimation(0, "spin", true);
    // The events are searched as text, and no frame is stepped first, so each start must be logged
    // within SetAnimation, in call order.
    const auto lines = run.EventsWith(R"("event":"ui_animation")");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("name":"grow")"), std::string::npos);
    EXPECT_NE(lines[1].find(R"("name":"spin")"), std::string::npos);
}

TEST_F(UIAnimationPlayerTest, AnUnknownAnimationOrPartWarnsAndLeavesTheTrackAsItWas) {
    player->SetAnimation(0, "grow", false);
    EXPECT_EQ(player->SetAnimation(0, "nothing", true), nullptr);
    // A negative track is refused like an unknown name: null comes back and the grow on track 0
    // stays current.
    EXPECT_EQ(player->SetAnimation(-1, "grow", true), nullptr);
    EXPECT_EQ(player->GetCurrent(0)->animation->name, "grow");
    // A missing part does not refuse the animation; the track starts and only a warning is logged.
    ASSERT_NE(player->SetAnimation(1, "broken", false), nullptr);
    Advance(0.2);
    // Starting it a second time shows that the missing part is reported once, not once per start
    // or per frame.
    player->SetAnimation(1, "broken", false);
    // The backslashes are part of the searched text, because quotes inside a logged message appear
    // escaped in the event line.
    EXPECT_EQ(run.EventsWith(R"(has no animation \"nothing\")").size(), 1u);
    EXPECT_EQ(run.EventsWith(R"(has no part \"Missing\")").size(), 1u) << "once";
}

}  // namespace
}  // namespace gw
