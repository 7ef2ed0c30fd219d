// What one attack does: a hit or a shot after a wind-up, damage over a duration, healing and the energy pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "attack_scene.h"
#include "core/color_type.h"
#include "platform/inject/template.h"
#include "platform/physics/collider.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "units/duration_attacks.h"
#include "units/hit_attacks.h"
#include "units/magnet_laser_effect_view.h"
#include "units/projectiles.h"
#include "units/support_attacks.h"

namespace gw {
namespace {

using test::AttackScene;

// The deadline checks below are set off by this much: one frame before a moment nothing may have
// happened yet, one frame after it must have. A change of step length in the engine has to be
// matched here.
constexpr double kFrame = 1.0 / 60.0;
// Both the target bodies' layer and the bit in the shot's layerMask come from this one number. If
// the two differed, the mask would no longer name the bodies' layer and the shot could pass
// through.
constexpr int kEnemyLayer = 9;

// Charged by one ring step.
GameUnitModel Gear(float attack, float attackSpeed = 1.0f, float attackDuration = 1.0f) {
    // The cooldown equals attackSpeed, which is 1 by default, so a single Turn() in a test is
    // enough to set off one attack. The duration matters to the attacks that spread their damage
    // over time.
    return {.title = "gear",
            .maxHP = 10.0f,
            .attack = attack,
            .attackSpeed = attackSpeed,
            .attackDuration = attackDuration,
            .cooldown = attackSpeed};
}

// An object that exists but is inactive, or sits under an inactive parent, is left out. A check
// that nothing is left therefore passes both for a destroyed object and for one merely switched
// off.
std::vector<GameObject*> Named(Scene& scene, const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* object : scene.AllObjects()) {
        if (object->name() == name && object->activeInHierarchy()) out.push_back(object);
    }
    return out;
}

// Units the scene has left dead drop out of view, as the search would have it.
void DropTheDead(GameUnit& seer) {
    // The null check has to come first: a handle whose unit has been destroyed yields null, and
    // reading currentHP through it would dereference nothing.
    std::erase_if(seer.detectedEnemies, [](const Handle<GameUnit>& h) { return !h.Get() || h->currentHP <= 0.0f; });
}

// Each case starts the same attack and then disturbs the target during the half-second wind-up.
// The attack must stay with the unit that was first in view when it began, whatever the list says
// by the time the hit lands.
TEST(HitAttacks, AMeleeHitLandsAfterTheWindUpOnTheTargetFixedAtTheStart) {
    enum class During { Nothing, LeavesView, Replaced, Dies, Destroyed };
    const struct Case {
        const char* name;
        During during;
        // In the "dies meanwhile" case the list holds just the 100 dealt by the test itself, so a
        // 4 after it would mean that the attack had struck a dead unit.
        std::vector<float> hitsOnTarget;  // as logged, the kill included
    } cases[] = {
        {"stays in view", During::Nothing, {4.0f}},         {"walks out of view", During::LeavesView, {4.0f}},
        {"another is first now", During::Replaced, {4.0f}}, {"dies meanwhile", During::Dies, {100.0f}},
        {"is destroyed meanwhile", During::Destroyed, {}},
    };
    for (const Case& c : cases) {
        AttackScene scene;
        GameUnit& target = scene.Dummy(10.0f);
        GameUnit& other = scene.Dummy(10.0f);
        auto gear = scene.Add<MeleeAtack>(UnitType::Gear, Gear(4.0f));
        // The wind-up is long enough, about 30 frames, to change the scene between the start of
        // the attack and its hit.
        gear.attack.delayBeforeAttack = 0.5f;
        // Components added by hand start on the next step, so the gear gets one before it is given
        // targets and turned.
        scene.run.Step();
        gear.unit.detectedEnemies = {target, other};
        scene.Turn();
        scene.run.Step();
        ASSERT_TRUE(gear.attack.isAttacking) << c.name;
        // The clock is read after the step in which the attack began, so the 0.5 and 1.5 second
        // marks below count from there.
        const double start = scene.Now();
        switch (c.during) {
            case During::Nothing:
                break;
            case During::LeavesView:
                gear.unit.detectedEnemies.clear();
                break;
            case During::Replaced:
                gear.unit.detectedEnemies = {other};
                break;
            case During::Dies:
                target.ReceiveDamage(100.0f);
                break;
            case During::Destroyed:
                scene.run.scene().Destroy(target.gameObject());
                break;
        }
        scene.run.RunUntil(start + 0.5 - kFrame);
        // One frame before the wind-up ends the gear has not struck yet. The one line allowed here
        // is the killing blow from the "dies meanwhile" case.
        EXPECT_EQ(scene.LinesOf("unit_damaged", target).size(), c.during == During::Dies ? 1u : 0u) << c.name;
        scene.run.RunUntil(start + 0.5 + kFrame);
        std::vector<float> hits;
        for (const auto& line : scene.LinesOf("unit_damaged", target)) hits.push_back(line["amount"].get<float>());
        EXPECT_EQ(hits, c.hitsOnTarget) << c.name;
        EXPECT_EQ(scene.DamageTo(other), 0.0f) << c.name;
        EXPECT_TRUE(gear.attack.isAttacking) << "resting after the hit: " << c.name;
        // The attack keeps its busy flag through 0.5 seconds of wind-up and 1 second of rest, 1.5
        // in total. Two frames of slack absorb the step at which each wait is noticed. The flag
        // must clear even when the target was lost, or the gear would never attack again.
        scene.run.RunUntil(start + 1.5 + 2 * kFrame);
        EXPECT_FALSE(gear.attack.isAttacking) << c.name;
    }
}

// The target is swapped out of view during the wind-up, and the shot is then followed from the
// muzzle to the body it hits. The log gives the moment and the target, the scene gives the spawned
// object.
TEST(HitAttacks, ARangedAttackFiresItsProjectileFromItsMuzzleAtTheTargetFixedAtTheStart) {
    AttackScene scene;
    const Template shot("Shot", [](Scene& s, Transform* parent) -> GameObject& {
        GameObject& o = s.CreateObject("Shot", parent);
        // A trigger reports contact without pushing bodies apart, so the shot can enter the
        // capsule instead of bouncing off it.
        o.AddComponent<SphereCollider>(0.2f).isTrigger = true;
        auto& projectile = o.AddComponent<StraightProjectile>();
        projectile.layerMask = Layers::Bit(kEnemyLayer);
        projectile.distanceBeforeHit = 0.1f;  // flies into the body rather than stopping short of it
        return o;
    });
    auto place = [&scene](glm::vec3 at) -> GameUnit& {
        GameUnit& unit = scene.Dummy(10.0f, at);
        unit.gameObject().SetLayer(kEnemyLayer);
        // The capsule is centred one unit up. The shot starts at height 1 and heads for the unit's
        // own position at height 0, so the body has to cover that whole range.
        unit.gameObject().AddComponent<CapsuleCollider>(0.3f, 2.6f, Axis::Y, glm::vec3(0.0f, 1.0f, 0.0f));
        return unit;
    };
    GameUnit& target = place({0.0f, 0.0f, 5.0f});
    GameUnit& other = place({5.0f, 0.0f, 0.0f});
    auto gear = scene.Add<RangeAttack>(UnitType::Gear, Gear(3.0f));
    gear.attack.delayBeforeAttack = 0.5f;
    gear.attack.projectile = &shot;
    GameObject& muzzle = scene.run.scene().CreateObject("Muzzle", &gear.unit.transform());
    // The gear stands at the origin, so this local offset is also the world position (0, 1, 0)
    // that the shot is checked against below.
    muzzle.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    gear.attack.projectileStartPos = muzzle;
    scene.run.Step();
    gear.unit.detectedEnemies = {target};
    scene.Turn();
    scene.run.Step();
    const double start = scene.Now();
    // From here on the list names the other unit. If the target were looked up when the shot
    // leaves, the logged target id and the damage would both point at the wrong unit.
    gear.unit.detectedEnemies = {other};
    scene.run.RunUntil(start + 0.5 - kFrame);
    EXPECT_TRUE(scene.Lines("projectile_fired").empty()) << "not before the wind-up ends";

    while (scene.Lines("projectile_fired").empty() && scene.Now() < start + 1.0) scene.run.Step();
    // The loop above stops at the first logged shot or gives up after one second. A shot that
    // never comes thus fails here, with a difference near 1.0, instead of hanging the test.
    EXPECT_NEAR(scene.Now() - start, 0.5, kFrame + 1e-6);
    const auto fired = scene.Lines("projectile_fired");
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]["target"], target.id);
    const auto shots = Named(scene.run.scene(), "Shot");
    ASSERT_EQ(shots.size(), 1u);
    // With no parent the shot flies in world space. Left under the muzzle it would be dragged
    // along whenever the gear moved or turned.
    EXPECT_EQ(shots[0]->transform().parent(), nullptr);
    EXPECT_EQ(shots[0]->transform().position(), glm::vec3(0.0f, 1.0f, 0.0f)) << "from the muzzle";
    EXPECT_EQ(shots[0]->GetComponent<StraightProjectile>()->targetPosition, target.transform().position());

    // The shot leaves at about 0.5 seconds, which gives it some 0.7 seconds to cover the roughly
    // 5.1 units from (0, 1, 0) to (0, 0, 5).
    scene.run.RunUntil(start + 1.2);
    EXPECT_EQ(scene.DamageTo(target), 3.0f) << "the shot carries the gear's attack";
    EXPECT_EQ(scene.DamageTo(other), 0.0f);
    EXPECT_EQ(scene.Lines("projectile_ended").size(), 1u);
}

TEST(HitAttacks, ARangedAttackWithoutAProjectileOrWithAnInertOneLeavesNothingBehind) {
    // This template builds a bare object with no projectile component, so there is nothing on it
    // that could fly or end itself.
    const Template inert("Inert",
                         [](Scene& s, Transform* parent) -> GameObject& { return s.CreateObject("Inert", parent); });
    // The cast gives both list entries the same type. A plain nullptr beside &inert would leave
    // the loop's list type impossible to deduce.
    for (const Template* projectile : {static_cast<const Template*>(nullptr), &inert}) {
        AttackScene scene;
        GameUnit& target = scene.Dummy();
        auto gear = scene.Add<RangeAttack>(UnitType::Gear, Gear(3.0f));
        gear.attack.projectile = projectile;
        scene.run.Step();
        gear.unit.detectedEnemies = {target};
        scene.Turn();
        scene.run.RunUntil(scene.Now() + 0.2);
        EXPECT_TRUE(Named(scene.run.scene(), "Inert").empty());
        EXPECT_EQ(scene.DamageTo(target), 0.0f);
        // The attack still counts as made and is logged once, although it had nothing to fire.
        EXPECT_EQ(scene.Attacks(gear.unit), 1u);
    }
}

// The gear deals 6 over one second, which is 0.1 per frame at 60 frames a second. The amounts and
// tolerances in these tests are built from that share.
class AreaAttackTest : public ::testing::Test {
protected:
    AreaAttackTest() {
        GameObject& holder = scene.run.scene().CreateObject("Effect", &area.unit.transform());
        effect = &holder.AddComponent<ParticleSystem>();
        // Nothing may play by itself, so an emitting effect in a test can only have been switched
        // on by the attack.
        effect->playOnAwake = false;
        // The sparks hang under the main effect and are not handed to the attack. They show
        // whether restarting the effect reaches its children too.
        sparks = &scene.run.scene().CreateObject("Sparks", &holder.transform()).AddComponent<ParticleSystem>();
        sparks->playOnAwake = false;
        area.attack.effect = *effect;
        AttackScene::GiveAnimator(area.unit);
        scene.run.Step();
    }

    // Steps to `until`, dropping the dead from view after every frame.
    void RunUntil(double until) {
        // The small margin keeps rounding in the summed clock from adding a frame when the time is
        // already a hair short of the goal.
        while (scene.Now() + 1e-9 < until) {
            scene.run.Step();
            // Nothing in this scene searches for enemies, so a dead unit would stay first in the
            // list unless it were taken out here.
            DropTheDead(area.unit);
        }
    }

    AttackScene scene;
    // This initializer calls into scene, and members are built in the order they are declared, so
    // scene has to stay above it.
    test::Fighter<AreaAttack> area = scene.Add<AreaAttack>(UnitType::Gear, Gear(6.0f));
    ParticleSystem* effect = nullptr;
    ParticleSystem* sparks = nullptr;
};

// The first unit has 2 hit points and lasts about 20 frames at 0.1 each. The remaining 4 or so of
// the attack must then go to the second unit, so that the sum stays at 6.
TEST_F(AreaAttackTest, ItSpreadsItsAttackOverTheDurationOnTheFirstUnitAndMovesOnWhenThatDies) {
    GameUnit& first = scene.Dummy(2.0f);
    GameUnit& second = scene.Dummy(100.0f);
    area.unit.detectedEnemies = {first, second};
    // These particles stand for leftovers of an earlier attack, and the start of the new one has
    // to wipe them.
    sparks->Emit(5);
    scene.Turn();
    scene.run.Step();
    const double start = scene.Now();
    EXPECT_TRUE(effect->isEmitting());
    EXPECT_EQ(sparks->particleCount(), 0u) << "the old sparks are cleared";
    EXPECT_EQ(scene.DamageTo(second), 0.0f) << "only the first unit is hurt";

    RunUntil(start + 1.0 + 3 * kFrame);
    EXPECT_LE(first.currentHP, 0.0f);
    // The unit may be overshot by the one frame's share that kills it, 2.1 at most. More would
    // mean that it was still being hit after death.
    EXPECT_LT(scene.DamageTo(first), 2.0f + 0.1f + 1e-4f) << "nothing once dead";
    const float total = scene.DamageTo(first) + scene.DamageTo(second);
    EXPECT_GE(total, 6.0f - 1e-4f);
    EXPECT_LE(total, 6.0f + 0.1f + 1e-4f) << "a frame's share at most above the attack";
    EXPECT_FALSE(effect->isEmitting()) << "switched off at the end";

    const float after = scene.DamageTo(second);
    RunUntil(scene.Now() + 0.5);
    EXPECT_EQ(scene.DamageTo(second), after);
}

TEST_F(AreaAttackTest, ANewAttackCutsOffTheRunningOneWithoutItsEnd) {
    GameUnit& target = scene.Dummy(100.0f);
    area.unit.detectedEnemies = {target};
    scene.Turn();
    scene.run.Step();
    const double start = scene.Now();
    // This stops halfway through the first attack. The second Turn then starts a new one at about
    // 0.5, which runs to about 1.5.
    RunUntil(start + 0.5);
    scene.Turn();
    // At 1.2 seconds the first attack's own end, due at 1.0, has passed. Had it still run, it
    // would have switched off the effect that the second attack is using.
    RunUntil(start + 1.2);
    EXPECT_EQ(scene.Attacks(area.unit), 2u);
    EXPECT_TRUE(effect->isEmitting()) << "the first attack's end never came";
    RunUntil(start + 1.6);
    EXPECT_FALSE(effect->isEmitting());
    // Half of the first and a frame (the new attack comes in the frame after the step), all of the second.
    EXPECT_NEAR(scene.DamageTo(target), 3.1f + 6.0f, 0.15f);
}

TEST_F(AreaAttackTest, ADragCutsItOffAndSwitchesTheEffectOff) {
    GameUnit& target = scene.Dummy(100.0f);
    area.unit.detectedEnemies = {target};
    scene.Turn();
    scene.run.Step();
    RunUntil(scene.Now() + 0.3);
    // The drag event is raised with no step after it, so the effect has to go off inside the
    // handler and not on a later frame.
    area.unit.OnStartDragEventHandler.Raise();
    EXPECT_FALSE(effect->isEmitting());
    const float dealt = scene.DamageTo(target);
    // Three tenths of a second at 6 per second come to 1.8. The tolerance allows for one frame's
    // share of 0.1 either way.
    EXPECT_NEAR(dealt, 1.8f, 0.15f);
    RunUntil(scene.Now() + 1.0);
    EXPECT_EQ(scene.DamageTo(target), dealt);
}

// Two beams face five units, so there are more targets than lasers. The gear deals 3 over one
// second to each unit a laser covers, which is 0.05 per frame.
class TeslaAttackTest : public ::testing::Test {
protected:
    TeslaAttackTest() {
        for (int i = 0; i < 2; ++i) {
            GameObject& beam = scene.run.scene().CreateObject("Beam", &tesla.unit.transform());
            beam.AddComponent<LineRenderer>();
            lasers.push_back(&beam.AddComponent<MagnetLaserEffectView>());
            // The attack gets a handle to the view, while the fixture keeps a plain pointer so
            // that tests can look at the beam directly.
            tesla.attack.lasers.emplace_back(*lasers.back());
        }
        // With 100 hit points no unit dies in these tests, so a change of target comes from the
        // list alone.
        for (int i = 0; i < 5; ++i) units.push_back(&scene.Dummy(100.0f, {static_cast<float>(i), 0.0f, 3.0f}));
        scene.run.Step();
    }

    // The order of the numbers matters: the attack takes its targets from the front of the list.
    // Units not named drop out of view.
    void See(std::initializer_list<int> which) {
        tesla.unit.detectedEnemies.clear();
        for (int i : which) tesla.unit.detectedEnemies.emplace_back(*units[static_cast<std::size_t>(i)]);
    }
    // The results follow the order of units, not the order in which they are seen, so index 3 is
    // unit 3 whatever See() was last given.
    std::vector<float> Dealt() {
        std::vector<float> out;
        for (GameUnit* unit : units) out.push_back(scene.DamageTo(*unit));
        return out;
    }
    // A beam counts as on if either its view says so or its line is still drawn, so a
    // half-finished switch-off is caught as well.
    bool AnyBeamOn() const {
        for (MagnetLaserEffectView* laser : lasers) {
            if (laser->isEnabled || laser->Laser->enabled()) return true;
        }
        return false;
    }

    AttackScene scene;
    test::Fighter<TeslaAttack> tesla = scene.Add<TeslaAttack>(UnitType::Gear, Gear(3.0f));
    std::vector<MagnetLaserEffectView*> lasers;
    std::vector<GameUnit*> units;
};

TEST_F(TeslaAttackTest, BeamsHoldTheFirstTargetsWhileDamageGoesToTheFirstOfTheCurrentList) {
    See({0, 1, 2, 3, 4});
    scene.Turn();
    scene.run.Step();
    const double start = scene.Now();
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(lasers[i]->isEnabled);
        EXPECT_EQ(lasers[i]->endPosition.Get(), &units[i]->gameObject());
    }
    // The goal lies midway between two frames, so rounding in the clock cannot decide whether one
    // more step is taken before the list changes.
    scene.run.RunUntil(start + 0.5 - kFrame / 2);
    See({3, 4, 0, 1, 2});
    scene.run.RunUntil(start + 1.0 + 2 * kFrame);
    const std::vector<float> dealt = Dealt();
    // Units 0 and 1 are hit in the first half second and units 3 and 4 in the second, each for 3 ×
    // 0.5 = 1.5. The tolerance of 0.06 is just over one frame's share.
    for (int i : {0, 1, 3, 4}) EXPECT_NEAR(dealt[static_cast<std::size_t>(i)], 1.5f, 0.06f) << "unit " << i;
    EXPECT_EQ(dealt[2], 0.0f) << "two lasers, two targets";
    EXPECT_EQ(lasers[0]->endPosition.Get(), &units[0]->gameObject()) << "the beams stayed";
    EXPECT_FALSE(AnyBeamOn());
}

TEST_F(TeslaAttackTest, OverlappingAttacksDoubleTheRateAndTheFirstEndSwitchesEveryBeamOff) {
    See({0, 1});
    scene.Turn();
    scene.run.Step();
    const double start = scene.Now();
    scene.run.RunUntil(start + 0.5);
    scene.Turn();
    // This step lets the second attack get going, so the count taken next is followed by a frame
    // in which both are running.
    scene.run.Step();
    const std::size_t before = scene.LinesOf("unit_damaged", *units[0]).size();
    scene.run.Step();
    EXPECT_EQ(scene.LinesOf("unit_damaged", *units[0]).size(), before + 2) << "two routines hit in one frame";

    scene.run.RunUntil(start + 1.0 + 2 * kFrame);
    EXPECT_FALSE(AnyBeamOn()) << "the first end switches off the second's beams too";
    const float atFirstEnd = scene.DamageTo(*units[0]);
    scene.run.RunUntil(start + 1.6);
    // The second attack has nearly half a second left at 3 per second, about 1.4, so a gain of
    // more than 1 proves that it went on without beams.
    EXPECT_GT(scene.DamageTo(*units[0]), atFirstEnd + 1.0f) << "the second still deals its share";
    for (float dealt : {Dealt()[0], Dealt()[1]}) EXPECT_NEAR(dealt, 6.0f, 0.15f);
}

TEST_F(TeslaAttackTest, ADragSwitchesTheBeamsOffAndStopsTheDamage) {
    See({0, 1});
    scene.Turn();
    scene.run.RunUntil(scene.Now() + 0.3);
    // Without a beam running at this point the checks after the drag would pass for nothing, so
    // the test stops here if there is none.
    ASSERT_TRUE(AnyBeamOn());
    tesla.unit.OnStartDragEventHandler.Raise();
    EXPECT_FALSE(AnyBeamOn());
    const std::vector<float> dealt = Dealt();
    scene.run.RunUntil(scene.Now() + 1.0);
    EXPECT_EQ(Dealt(), dealt);
    EXPECT_FALSE(AnyBeamOn());
}

// A zero or negative duration leaves no time over which to spread the attack, so no damage may
// come of it, and nothing may be left switched on afterwards.
TEST(DurationAttacks, WithNothingInViewOrNoDurationTheFramesPassWithoutDamage) {
    enum class Kind { Area, Tesla };
    const struct Case {
        const char* name;
        Kind kind;
        float attackDuration;
        bool isTargetSeen;
    } cases[] = {
        {"area, nothing in view", Kind::Area, 1.0f, false},     {"area, no duration", Kind::Area, 0.0f, true},
        {"area, negative duration", Kind::Area, -1.0f, true},   {"tesla, no duration", Kind::Tesla, 0.0f, true},
        {"tesla, negative duration", Kind::Tesla, -1.0f, true},
    };
    for (const Case& c : cases) {
        AttackScene scene;
        GameUnit& target = scene.Dummy();
        // The fighters made in the branches below go out of scope, but the components they refer
        // to belong to the scene, so these pointers stay good. The effect or the laser stays null
        // for the kind that lacks it.
        AttackBase* attack = nullptr;
        ParticleSystem* effect = nullptr;
        MagnetLaserEffectView* laser = nullptr;
        if (c.kind == Kind::Area) {
            auto area = scene.Add<AreaAttack>(UnitType::Gear, Gear(6.0f, 1.0f, c.attackDuration));
            effect = &scene.run.scene().CreateObject("Effect", &area.unit.transform()).AddComponent<ParticleSystem>();
            effect->playOnAwake = false;
            area.attack.effect = *effect;
            attack = &area.attack;
        } else {
            auto tesla = scene.Add<TeslaAttack>(UnitType::Gear, Gear(6.0f, 1.0f, c.attackDuration));
            GameObject& beam = scene.run.scene().CreateObject("Beam", &tesla.unit.transform());
            beam.AddComponent<LineRenderer>();
            laser = &beam.AddComponent<MagnetLaserEffectView>();
            tesla.attack.lasers.emplace_back(*laser);
            attack = &tesla.attack;
        }
        GameUnit& self = *attack->gameObject().GetComponent<GameUnit>();
        scene.run.Step();
        if (c.isTargetSeen) self.detectedEnemies = {target};
        scene.Turn();
        // A gear without a target keeps its charge: start the attack by hand.
        if (!c.isTargetSeen) attack->Attack();
        // Negative durations are clamped to zero before halving, so the clock is never asked to
        // run backwards. For a duration of 1 this stops at 0.5, in the middle of the attack.
        scene.run.RunUntil(scene.Now() + static_cast<double>(std::max(c.attackDuration, 0.0f)) / 2);
        if (effect && c.attackDuration > 0.0f) {
            EXPECT_TRUE(effect->isEmitting()) << "running: " << c.name;
        }
        scene.run.RunUntil(scene.Now() + 1.0);
        EXPECT_TRUE(scene.Lines("unit_damaged").empty()) << c.name;
        EXPECT_EQ(target.currentHP, 10.0f) << c.name;
        EXPECT_FALSE(effect && effect->isEmitting()) << c.name;
        EXPECT_FALSE(laser && laser->isEnabled) << c.name;
    }
}

// The list in view mixes the healer itself, a dead unit and a destroyed one with three living
// friends. Exactly the three friends may be healed, logged and given an effect, in list order.
TEST(SupportAttacks, AHealerHealsEveryLivingUnitButItselfUpToFullHitPoints) {
    const struct Case {
        float attack;
        // The text shows what was really gained: a unit at 9 of 10 healed by 3 reads +1, and a
        // full one still gets its +0. Whole numbers carry no decimals.
        std::vector<std::string> texts;  // for the hurt, the nearly full and the full unit
        std::vector<float> hp;
    } cases[] = {
        {3.0f, {"<sprite index=2>+3", "<sprite index=2>+1", "<sprite index=2>+0"}, {8.0f, 10.0f, 10.0f}},
        {2.5f, {"<sprite index=2>+2.5", "<sprite index=2>+1", "<sprite index=2>+0"}, {7.5f, 10.0f, 10.0f}},
    };
    for (const Case& c : cases) {
        AttackScene scene;
        const Template effect(
            "Heal", [](Scene& s, Transform* parent) -> GameObject& { return s.CreateObject("Heal", parent); });
        auto healer = scene.Add<Healer>(UnitType::Gear, Gear(c.attack));
        healer.attack.healEffect = &effect;
        std::vector<GameUnit*> friends = {&scene.Dummy(10.0f, {1.0f, 0.0f, 0.0f}),
                                          &scene.Dummy(10.0f, {2.0f, 0.0f, 0.0f}),
                                          &scene.Dummy(10.0f, {3.0f, 0.0f, 0.0f})};
        GameUnit& dead = scene.Dummy(10.0f);
        GameUnit& gone = scene.Dummy(10.0f);
        scene.run.Step();
        // Hit points are set after the step in which the units start, so that their own set-up
        // cannot overwrite them.
        friends[0]->currentHP = 5.0f;
        friends[1]->currentHP = 9.0f;
        dead.currentHP = 0.0f;
        healer.unit.currentHP = 4.0f;
        healer.unit.detectedEnemies = {healer.unit, *friends[0], dead, *friends[1], gone, *friends[2]};
        // The object is destroyed after it was put in the list, which leaves an entry whose unit
        // is gone. The healer has to step over it and go on to the friend behind it.
        scene.run.scene().Destroy(gone.gameObject());
        scene.run.Step();
        std::vector<glm::vec3> shownAt;
        Subscription shown = scene.game.OnCreateFloatingTextEventHandler.Subscribe(
            [&shownAt](glm::vec3 at, std::string_view, ColorType) { shownAt.push_back(at); });
        std::size_t refreshes = 0;
        Subscription refreshed = friends[0]->OnUpdateHPEventHandler.Subscribe([&refreshes] { ++refreshes; });
        scene.Turn();
        scene.run.Step();

        const auto healed = scene.Lines("unit_healed");
        const auto texts = scene.Lines("floating_text");
        // These size checks end the test at once on a mismatch, because the loop below indexes the
        // lists by friend.
        ASSERT_EQ(healed.size(), 3u) << c.attack;
        ASSERT_EQ(texts.size(), 3u) << c.attack;
        const auto heals = Named(scene.run.scene(), "Heal");
        ASSERT_EQ(heals.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(healed[i]["id"], friends[i]->id);
            EXPECT_EQ(healed[i]["by"], healer.unit.id);
            EXPECT_FLOAT_EQ(friends[i]->currentHP, c.hp[i]) << c.attack << " unit " << i;
            EXPECT_EQ(texts[i]["text"], c.texts[i]);
            EXPECT_EQ(texts[i]["color"], "green");
            // The text and the effect both appear one unit above the healed friend. The friends
            // stand at different x positions, so a mix-up between them would show.
            const glm::vec3 above = friends[i]->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
            EXPECT_EQ(shownAt.at(i), above);
            EXPECT_EQ(heals[i]->transform().position(), above);
        }
        EXPECT_EQ(refreshes, 1u) << "its HP bar refreshes";
        EXPECT_EQ(healer.unit.currentHP, 4.0f) << "not itself";
        EXPECT_EQ(dead.currentHP, 0.0f) << "not the dead";
    }
}

// The pulse goes through the gear's own damage receiver with an amount of zero. That gives the
// look and sound of a hit while its hit points stay at 10, and the number shown is the attack
// value.
TEST(SupportAttacks, TheEnergyPulseHitsItsGearForNothingAndShowsItsAttackInWhite) {
    const struct Case {
        float attack;
        const char* text;
    } cases[] = {{5.0f, "<sprite index=0>+5"}, {2.5f, "<sprite index=0>+2.5"}};
    for (const Case& c : cases) {
        AttackScene scene;
        const Template effect(
            "Pulse", [](Scene& s, Transform* parent) -> GameObject& { return s.CreateObject("Pulse", parent); });
        // A gear without a target keeps its charge, so a unit has to be in view for the pulse to
        // come at all. It takes no hit itself.
        GameUnit& seen = scene.Dummy();
        auto generator = scene.Add<EnergyGenerator>(UnitType::Gear, Gear(c.attack), {2.0f, 0.0f, 3.0f});
        generator.attack.energyEffect = &effect;
        // This is a copy taken before the pulse, so the comparison at the end sees a change to any
        // value that takes part in the model's equality.
        const GameModel record = GameController::GameModel();
        scene.run.Step();
        generator.unit.detectedEnemies = {seen};
        scene.Turn();
        scene.run.Step();

        const auto hits = scene.Lines("unit_damaged");
        ASSERT_EQ(hits.size(), 1u) << c.text;
        EXPECT_EQ(hits[0]["id"], generator.unit.id);
        EXPECT_EQ(hits[0]["amount"], 0.0);
        EXPECT_EQ(generator.unit.currentHP, 10.0f);
        EXPECT_EQ(scene.Sounds("hit"), 1u) << "it shows as a hit";
        const auto texts = scene.Lines("floating_text");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]["text"], c.text);
        EXPECT_EQ(texts[0]["color"], "white");
        const auto pulses = Named(scene.run.scene(), "Pulse");
        ASSERT_EQ(pulses.size(), 1u);
        // The gear stands at (2, 0, 3) and the effect appears one unit above it, as with the
        // healer.
        EXPECT_EQ(pulses[0]->transform().position(), glm::vec3(2.0f, 1.0f, 3.0f));
        EXPECT_TRUE(GameController::GameModel() == record) << "no coins, no energy";
        EXPECT_TRUE(scene.Lines("OnCoinsUpdateEventHandler").empty());
        EXPECT_TRUE(scene.Lines("OnEnergyUpdateEventHandler").empty());
    }
}

}  // namespace
}  // namespace gw
