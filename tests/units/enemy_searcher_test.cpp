// What a searcher finds, in which order, and how its body turns.
#include "units/enemy_searcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/flow/tween.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/test_engine.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

constexpr int kTargetLayer = 9;
constexpr int kOtherLayer = 10;

// A searcher at the origin looking along +z, and targets placed by each test.
class SearcherTest : public ::testing::Test {
protected:
    SearcherTest() {
        model->maxHP = 10.0f;
        GameObject& root = run.scene().CreateObject("Searcher");
        self = &root.AddComponent<GameUnit>();
        self->charachterModel = model;
        body = &run.scene().CreateObject("Body", &root.transform());
        searcher = &root.AddComponent<EnemySearcher>();
        searcher->unitTransform = *body;
        searcher->enemyLayer = Layers::Bit(kTargetLayer);
        searcher->viewDistance = 10.0f;
        searcher->closeDetectionRadius = 2.0f;
        searcher->endAngle = 60.0f;
        searcher->rayCount = 30;
    }

    // An upright capsule unit standing at (x, z); `reach` widens its collider only.
    GameUnit& Unit(float x, float z, int layer = kTargetLayer, float radius = 0.3f, bool withUnit = true) {
        GameObject& o = run.scene().CreateObject("Target");
        o.SetLayer(layer);
        o.transform().SetPosition({x, 0.0f, z});
        o.AddComponent<CapsuleCollider>(radius, 2.0f + 2.0f * radius, Axis::Y, glm::vec3(0.0f));
        if (!withUnit) return *self;
        GameUnit& u = o.AddComponent<GameUnit>();
        u.charachterModel = model;
        return u;
    }

    std::vector<GameUnit*> Found() {
        std::vector<GameUnit*> out;
        for (const Handle<GameUnit>& h : self->detectedEnemies) out.push_back(h.Get());
        return out;
    }

    std::shared_ptr<GameUnitModel> model = std::make_shared<GameUnitModel>();
    test::TestEngine run{[](Scene&) {}, test::RecordingEvents()};
    GameUnit* self = nullptr;
    GameObject* body = nullptr;
    EnemySearcher* searcher = nullptr;
};

TEST(SearcherFan, RaysSweepFromTheLeftEdgeToTheRightAndOneRayLooksAhead) {
    const glm::vec3 f{0.0f, 0.0f, 1.0f};
    struct Case {
        int k, count;
        float width, degrees;
    } cases[] = {{0, 30, 60.0f, -30.0f},
                 {29, 30, 60.0f, 30.0f},
                 {1, 3, 90.0f, 0.0f},
                 {0, 2, 60.0f, -30.0f},
                 {0, 1, 60.0f, 0.0f}};
    for (const Case& c : cases) {
        const glm::vec3 d = EnemySearcher::RayDirection(f, c.k, c.count, c.width);
        EXPECT_NEAR(std::atan2(d.x, d.z) * 57.29578f, c.degrees, 1e-3f) << c.k << "/" << c.count;
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
    }
    // Positive angles turn +z towards +x, as a positive yaw does.
    EXPECT_GT(EnemySearcher::RayDirection(f, 29, 30, 60.0f).x, 0.0f);
}

TEST_F(SearcherTest, CloseRangeComesFirstThenRaysInOrderEachUnitOnce) {
    GameUnit& right = Unit(3.0f, 6.0f);   // the ray fan's right half
    GameUnit& left = Unit(-3.0f, 6.0f);   // swept before the right
    GameUnit& close = Unit(0.5f, -1.0f);  // behind, but inside the sphere
    GameUnit& ahead = Unit(0.0f, 1.0f);   // in the sphere and on the middle rays
    Unit(0.0f, 5.0f, kOtherLayer);        // not in the mask: rays pass through
    run.Step();
    run.Step();
    const std::vector<GameUnit*> found = Found();
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[2], &left);
    EXPECT_EQ(found[3], &right);
    EXPECT_TRUE((found[0] == &close && found[1] == &ahead) || (found[0] == &ahead && found[1] == &close));
}

TEST_F(SearcherTest, ARayTakesOnlyTheFirstThingItHits) {
    searcher->rayCount = 2;
    searcher->endAngle = 0.0f;  // both rays straight ahead
    searcher->closeDetectionRadius = 0.5f;
    Unit(0.0f, 4.0f, kTargetLayer, 0.5f, false);  // in the mask, no unit: blocks
    Unit(0.0f, 7.0f);
    run.Step();
    run.Step();
    EXPECT_TRUE(Found().empty());
}

// Triggers on the enemy layer (a unit's reach, a shot) are neither targets nor in the rays' way.
TEST_F(SearcherTest, TriggersAreNeitherFoundNorInTheWay) {
    const auto trigger = [&](float x, float z, bool withUnit) {
        GameObject& o = run.scene().CreateObject("Trigger");
        o.SetLayer(kTargetLayer);
        o.transform().SetPosition({x, 0.0f, z});
        o.AddComponent<CapsuleCollider>(0.5f, 3.0f, Axis::Y, glm::vec3(0.0f)).isTrigger = true;
        if (withUnit) o.AddComponent<GameUnit>().charachterModel = model;
    };
    trigger(0.5f, -1.0f, true);  // behind, inside the close sphere
    trigger(0.0f, 4.0f, false);  // on the middle rays, before the unit
    GameUnit& real = Unit(0.0f, 7.0f);
    run.Step();
    run.Step();
    EXPECT_EQ(Found(), std::vector<GameUnit*>{&real});
}

TEST_F(SearcherTest, ACloseColliderWhoseUnitStandsFarIsLeftToTheRays) {
    searcher->rayCount = 0;
    GameUnit& wide = Unit(0.0f, -3.0f, kTargetLayer, 1.5f);  // collider reaches the sphere, centre 3 away
    run.Step();
    run.Step();
    EXPECT_TRUE(Found().empty()) << "2 + 0.5 is the farthest a close unit may stand";
    wide.transform().SetPosition({0.0f, 0.0f, -2.4f});
    run.Step();
    ASSERT_EQ(Found().size(), 1u);
    EXPECT_EQ(Found()[0], &wide);
}

TEST_F(SearcherTest, TheFanFollowsItsSettingsFromTheNextFrame) {
    searcher->closeDetectionRadius = 0.5f;
    GameUnit& aside = Unit(6.0f, 6.0f);  // 45 degrees right: outside a 60-degree fan
    searcher->rayCount = 2;              // rays at +-30 degrees pass either side of one ahead
    GameUnit& ahead = Unit(0.0f, 6.0f);
    struct Step {
        int rayCount;
        float endAngle;
        std::vector<GameUnit*> found;
    } steps[] = {{2, 60.0f, {}},       {3, 60.0f, {&ahead}},         {2, 60.0f, {}},
                 {2, 90.0f, {&aside}}, {3, 90.0f, {&ahead, &aside}}, {1, 90.0f, {&ahead}}};
    for (const Step& step : steps) {
        searcher->rayCount = step.rayCount;
        searcher->endAngle = step.endAngle;
        run.Step();
        EXPECT_EQ(Found(), step.found) << step.rayCount << " rays over " << step.endAngle;
    }
}

// Searchers with different fans scanning in the same frames, one after another: each sweeps its own fan.
TEST_F(SearcherTest, SearchersWithDifferentFansEachSweepTheirOwn) {
    searcher->closeDetectionRadius = 0.5f;
    GameUnit& aside = Unit(6.0f, 6.0f);  // 45 degrees right
    GameUnit& ahead = Unit(0.0f, 6.0f);
    GameObject& otherRoot = run.scene().CreateObject("Other");
    GameUnit& other = otherRoot.AddComponent<GameUnit>();
    other.charachterModel = model;
    EnemySearcher& wide = otherRoot.AddComponent<EnemySearcher>();
    wide.enemyLayer = Layers::Bit(kTargetLayer);
    wide.viewDistance = 10.0f;
    wide.closeDetectionRadius = 0.5f;
    wide.isNoRotation = true;
    struct Step {
        int rayCount;
        float endAngle;
        int otherRayCount;
        float otherEndAngle;
        std::vector<GameUnit*> found;
        std::vector<GameUnit*> otherFound;
    } steps[] = {
        {2, 60.0f, 3, 90.0f, {}, {&ahead, &aside}},
        {3, 60.0f, 2, 90.0f, {&ahead}, {&aside}},
        {1, 60.0f, 3, 90.0f, {&ahead}, {&ahead, &aside}},
        {2, 90.0f, 2, 60.0f, {&aside}, {}},
    };
    for (const Step& step : steps) {
        searcher->rayCount = step.rayCount;
        searcher->endAngle = step.endAngle;
        wide.rayCount = step.otherRayCount;
        wide.endAngle = step.otherEndAngle;
        run.Step();
        EXPECT_EQ(Found(), step.found) << step.rayCount << " rays over " << step.endAngle;
        std::vector<GameUnit*> otherFound;
        for (const Handle<GameUnit>& h : other.detectedEnemies) otherFound.push_back(h.Get());
        EXPECT_EQ(otherFound, step.otherFound) << step.otherRayCount << " rays over " << step.otherEndAngle;
    }
}

TEST_F(SearcherTest, ASearcherInItsOwnMaskFindsItself) {
    self->gameObject().SetLayer(kTargetLayer);
    self->gameObject().AddComponent<CapsuleCollider>(0.3f, 2.6f, Axis::Y, glm::vec3(0.0f));
    run.Step();
    run.Step();
    ASSERT_FALSE(Found().empty());
    EXPECT_EQ(Found()[0], self);
}

TEST_F(SearcherTest, TheBodyEasesTowardsTheTargetWithFewLiveTurnsUnlessTold) {
    Unit(6.0f, 6.0f);  // 45 degrees to the right, on the fan's edge rays
    searcher->endAngle = 120.0f;
    const std::size_t before = run.scene().tweens().Count();
    run.Step();
    float yaw = 0.0f;
    for (int i = 0; i < 120; ++i) {
        run.Step();
        EXPECT_LE(run.scene().tweens().Count(), before + 2) << "frame " << i;
        const float now = body->transform().eulerAngles().y;
        EXPECT_GE(now, yaw - 1e-3f) << "eases one way, frame " << i;
        yaw = now;
    }
    EXPECT_NEAR(yaw, 45.0f, 1.0f);

    searcher->isNoRotation = true;
    run.StepFrames(40);  // the turns under way run out
    body->transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    run.StepFrames(40);
    EXPECT_FALSE(Found().empty()) << "the list still fills";
    EXPECT_NEAR(body->transform().eulerAngles().y, 0.0f, 0.5f);
}

TEST_F(SearcherTest, TheEndOfADragTurnsTheBodyBackToWhereItStarted) {
    run.Step();
    body->transform().SetEulerAngles({0.0f, 80.0f, 0.0f});
    self->OnEndDragEventHandler.Raise();
    run.StepFrames(12);  // 0.2 s
    EXPECT_NEAR(body->transform().eulerAngles().y, 0.0f, 0.5f);
}

TEST_F(SearcherTest, TargetChangesAreLoggedOnlyWhenTheFirstTargetChanges) {
    GameUnit& a = Unit(0.0f, 1.0f);
    run.StepFrames(5);
    a.transform().SetPosition({0.0f, 0.0f, -30.0f});
    run.StepFrames(3);
    const auto lines = run.EventsWith(R"("event":"target_changed")");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("id":)" + std::to_string(self->id) + R"(,"target":)" + std::to_string(a.id)),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(R"("target":null)"), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace gw
