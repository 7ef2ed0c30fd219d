// Shots fly to where the target stood, hurt what they touch in their mask, and always end once.
#include "units/projectiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/inject/template.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/test_engine.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

// Fires straight and arc shots at units in a small simulated scene and checks who is hurt, where
// each shot ends and what is logged. The fixture builds units whose damage callbacks append to a
// shared hit list, and shots that carry a trigger sphere and a layer mask. A flight test places
// units, calls Shoot, advances frames, then reads the hit list, the recorded events and a handle
// to the shot's object. Layer choice decides the outcome: a unit outside the mask can be aimed at
// without being touched.
constexpr int kEnemyLayer = 9;

class ProjectileTest : public ::testing::Test {
protected:
    ProjectileTest() {
        // Attack 3 against 10 max HP means a single hit shows up as 3 and does not kill the
        // victim.
        shooter->attack = 3.0f;
        victimModel->maxHP = 10.0f;
        run.Step();
    }

    // Each unit shares victimModel, so changing that model affects all of them. A hit is stored as
    // "id:damage" with the damage cut to an int, so unit 7 losing 3.0 gives "7:3".
    GameUnit& Unit(glm::vec3 at, int layer = kEnemyLayer) {
        GameObject& o = run.scene().CreateObject("Unit");
        o.SetLayer(layer);
        o.transform().SetPosition(at);
        o.AddComponent<CapsuleCollider>(0.3f, 2.6f, Axis::Y, glm::vec3(0.0f, 1.0f, 0.0f));
        GameUnit& u = o.AddComponent<GameUnit>();
        u.charachterModel = victimModel;
        Subscription s = u.OnDamageReceiveEventHandler.Subscribe([this, &u](float d) {
            hits.push_back(std::to_string(u.id) + ":" + std::to_string(static_cast<int>(d)));
        });
        subscriptions.push_back(std::move(s));
        return u;
    }

    template <class P>
    P& Projectile() {
        GameObject& o = run.scene().CreateObject("Shot");
        o.AddComponent<SphereCollider>(0.2f).isTrigger = true;
        P& p = o.AddComponent<P>();
        // The mask has just the bit of layer 9, so a unit on kEnemyLayer + 1 can serve as a target
        // that never takes a hit.
        p.layerMask = Layers::Bit(kEnemyLayer);
        return p;
    }

    // The needle is a piece of raw JSON text, so a needle spanning several keys also fixes their
    // order in the log.
    std::size_t Count(const std::string& needle) { return run.EventsWith(needle).size(); }

    std::shared_ptr<GameUnitModel> shooter = std::make_shared<GameUnitModel>();
    std::shared_ptr<GameUnitModel> victimModel = std::make_shared<GameUnitModel>();
    test::TestEngine run{[](Scene&) {}, test::RecordingEvents()};
    std::vector<std::string> hits;
    // Declared last and therefore destroyed first, while the hit list and the engine that owns the
    // units still exist.
    std::vector<Subscription> subscriptions;
};

TEST_F(ProjectileTest, AStraightShotAtATargetThatLeftLandsOnItsOldPointAndHurtsNobody) {
    GameUnit& target = Unit({0.0f, 0.0f, 5.0f});
    auto& shot = Projectile<StraightProjectile>();
    const Handle<GameObject> object(shot.gameObject());
    shot.Shoot(shooter, &target, {0.0f, 1.0f, 0.0f});
    // The id is copied now because the shot is destroyed during the frames below, which leaves the
    // reference dangling. The handle outlives the object and reads null.
    const int id = shot.id;
    target.transform().SetPosition({20.0f, 0.0f, 5.0f});
    run.StepFrames(60);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(object.Get(), nullptr);
    EXPECT_EQ(Count(R"("event":"projectile_fired","id":)" + std::to_string(id) + R"(,"kind":"straight","target":)" +
                    std::to_string(target.id)),
              1u);
    EXPECT_EQ(Count(R"("event":"projectile_ended","id":)" + std::to_string(id) + R"(,"result":"arrived")"), 1u);
}

TEST_F(ProjectileTest, TheFirstUnitInTheMaskOnTheWayTakesTheHitOnce) {
    GameUnit& target = Unit({0.0f, 0.0f, 8.0f});
    // Two units side by side on the way: the shot touches both in the same pass.
    GameUnit& inTheWay = Unit({-0.2f, 0.0f, 4.0f});
    // The two stand 0.2 to either side of the flight line, so neither is nearer and the test
    // accepts either one as the victim.
    GameUnit& beside = Unit({0.2f, 0.0f, 4.0f});
    Unit({0.0f, 0.0f, 2.0f}, kEnemyLayer + 1);  // outside the mask: flown through
    auto& shot = Projectile<StraightProjectile>();
    shot.Shoot(shooter, &target, {0.0f, 1.0f, 0.0f});
    run.StepFrames(60);
    ASSERT_EQ(hits.size(), 1u) << "one shot, one hit";
    EXPECT_TRUE(hits[0] == std::to_string(inTheWay.id) + ":3" || hits[0] == std::to_string(beside.id) + ":3")
        << hits[0];
    EXPECT_EQ(Count(R"("result":"hit")"), 1u);
    EXPECT_EQ(Count(R"("event":"projectile_ended")"), 1u);
}

TEST_F(ProjectileTest, TouchingADeadUnitEndsTheShotWithoutDamage) {
    GameUnit& target = Unit({0.0f, 0.0f, 3.0f});
    // The unit has to start first, because starting fills its HP; a zero written earlier would be
    // overwritten.
    run.Step();
    target.currentHP = 0.0f;
    auto& shot = Projectile<ArcProjectile>();
    shot.Shoot(shooter, &target, {0.0f, 1.0f, 0.0f});
    // 70 frames at 1/60 s are about 1.17 s, longer than the arc's one-second default flight.
    run.StepFrames(70);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(Count(R"("result":"hit")"), 1u);
}

TEST_F(ProjectileTest, AShotWithoutATargetIsGoneAtOnceWithNothingLogged) {
    auto& shot = Projectile<StraightProjectile>();
    const Handle<GameObject> object(shot.gameObject());
    shot.Shoot(shooter, nullptr, {0.0f, 1.0f, 0.0f});
    run.Step();
    EXPECT_EQ(object.Get(), nullptr);
    // The prefix matches both projectile_fired and projectile_ended, so one count rules out both.
    EXPECT_EQ(Count("projectile_"), 0u);
}

TEST_F(ProjectileTest, FlightsEndEvenWithoutAnArrivalMargin) {
    struct Case {
        const char* name;
        float distanceBeforeHit;
        float flightDuration;
    } cases[] = {{"straight, margin 0", 0.0f, 1.0f}, {"straight, margin -1", -1.0f, 1.0f}, {"arc, no time", 0.5f, 0.0f}};
    for (const Case& c : cases) {
        GameUnit& target = Unit({30.0f, 0.0f, 30.0f}, kEnemyLayer + 1);  // never touched
        ProjectileBase* shot = nullptr;
        // A positive duration merely selects the straight shot and is not applied to it; the zero
        // case selects the arc and is.
        if (c.flightDuration > 0.0f) {
            shot = &Projectile<StraightProjectile>();
        } else {
            auto& arc = Projectile<ArcProjectile>();
            arc.flightDuration = c.flightDuration;
            shot = &arc;
        }
        shot->distanceBeforeHit = c.distanceBeforeHit;
        const Handle<GameObject> object(shot->gameObject());
        shot->Shoot(shooter, &target, {28.0f, 1.0f, 30.0f});
        run.StepFrames(40);
        EXPECT_EQ(object.Get(), nullptr) << c.name;
    }
    // The log is never cleared between cases, so the three arrivals add up here.
    EXPECT_EQ(Count(R"("result":"arrived")"), 3u);
}

TEST_F(ProjectileTest, AStraightShotLandsExactlyWhenItsStepOvershoots) {
    GameUnit& target = Unit({0.0f, 0.0f, 1.0f}, kEnemyLayer + 1);
    // The hit effect is placed where the shot ends.
    const Template effect("Effect", [](Scene& s, Transform* parent) -> GameObject& {
        return s.CreateObject("Effect", parent);
    });
    auto& shot = Projectile<StraightProjectile>();
    shot.distanceBeforeHit = 0.0f;
    // The shot keeps the address of a local, so it must end before this test returns, which the
    // single step below ensures.
    shot.hitEffect = &effect;
    const Handle<GameObject> object(shot.gameObject());
    shot.Shoot(shooter, &target, {0.0f, 0.0f, 0.0f});
    // The target is 1 unit away, so an unclamped step would carry the shot to z = 10 instead of z
    // = 1.
    shot.speed = 600.0f;  // 10 units in a frame
    run.Step();
    EXPECT_EQ(object.Get(), nullptr) << "gone in the same frame";
    const GameObject* landed = run.scene().Find("Effect");
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->transform().position(), glm::vec3(0.0f, 0.0f, 1.0f));
}

TEST(ArcProjectileShape, HeightIsHalfTheDistanceBetweenOneAndTheMaximum) {
    struct Case {
        // Half the distance is clamped to the range 1 to max: 6 gives 3, 20 gives 10 and is cut to
        // 5, while 1 and 0 are raised to 1.
        float distance, max, height;
    } cases[] = {{1.0f, 5.0f, 1.0f}, {6.0f, 5.0f, 3.0f}, {20.0f, 5.0f, 5.0f}, {0.0f, 5.0f, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ArcProjectile::ArcHeight(c.distance, c.max), c.height) << c.distance;
}

TEST_F(ProjectileTest, HalfwayThroughItsFlightAnArcIsMidwayAndAtItsHeight) {
    GameUnit& target = Unit({0.0f, 0.0f, 6.0f}, kEnemyLayer + 1);
    auto& shot = Projectile<ArcProjectile>();
    shot.Shoot(shooter, &target, {0.0f, 0.0f, 0.0f});
    run.StepFrames(30);  // 30 steps of 1/60
    EXPECT_NEAR(shot.elapsedTime, 0.5f, 1e-4f);
    const glm::vec3 p = shot.transform().position();
    // Half of the 6 units along z is 3, and the peak height for distance 6 is also 3. The
    // tolerances absorb rounding from adding 30 time steps.
    EXPECT_NEAR(p.z, 3.0f, 1e-3f);
    EXPECT_NEAR(p.y, 3.0f, 1e-3f);
}

}  // namespace
}  // namespace gw
