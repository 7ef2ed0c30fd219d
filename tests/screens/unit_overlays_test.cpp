// The unit overlays on hand-built units: when the health bar shows and what it
// fills to, the cooldown bar's steps and emptying, and the gear's shading value.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/game_controller.h"
#include "platform/inject/container.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/find_object.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "screens/attack_speed_visualizer.h"
#include "screens/cooldown_hud.h"
#include "screens/unit_hud.h"
#include "support/param_name.h"
#include "support/test_engine.h"
#include "units/attack_base.h"
#include "units/damage_receiver.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

// An attack kind that only does what the base does.
class PlainAttack : public AttackBase {
public:
    const char* kind() const override { return "plain"; }
};

// Holds references into the scene and not copies, so a test sees each change as it happens, but
// may use them only while the OverlayScene that made them is alive.
struct BuiltUnit {
    GameUnit& unit;
    GameObject& healthHolder;
    Image& health;
    GameObject& cooldownHolder;
    Image& cooldown;
    // Null when the unit was built without an attack.
    AttackBase* attack;
};

// A hub and units built as the templates build them: unit, receiver, attack, then the overlays.
class OverlayScene {
public:
    // The hub is looked up as soon as the engine has built the scene, and one frame then runs so
    // that it has started before any unit is added.
    OverlayScene() : run([](Scene& s) { Build(s); }), game(*FindObjectOfType<GameController>(run.scene())) {
        run.Step();
    }

    BuiltUnit Add(UnitType type, GameUnitModel model, bool withAttack = true) {
        Scene& s = run.scene();
        // The build stays open until the model and both bars' handles are set, so the step at the
        // end starts a complete unit. Closing it earlier could start the overlays with no bar to
        // drive.
        s.BeginBuild();
        GameObject& root = s.CreateObject("Unit");
        GameUnit& unit = root.AddComponent<GameUnit>();
        unit.unitType = type;
        unit.charachterModel = std::make_shared<const GameUnitModel>(model);
        root.AddComponent<DamageReceiver>();
        // Added before the CooldownHUD, because the tests rely on the attack charging first on a
        // ring step and the bar reading the new charge after it.
        AttackBase* attack = withAttack ? &root.AddComponent<PlainAttack>() : nullptr;
        GameObject& healthHolder = s.CreateObject("HealthBar", &root.transform());
        Image& health = s.CreateObject("Fill", &healthHolder.transform()).AddComponent<Image>();
        // Made for every unit, even one without an attack, so the tests can see that the overlay
        // itself hides the holder.
        GameObject& cooldownHolder = s.CreateObject("CooldownBar", &root.transform());
        Image& cooldown = s.CreateObject("Fill", &cooldownHolder.transform()).AddComponent<Image>();
        UnitHUD& hud = root.AddComponent<UnitHUD>();
        hud.sliderHolder = healthHolder;
        hud.sliderFilledImage = health;
        CooldownHUD& bar = root.AddComponent<CooldownHUD>();
        bar.sliderHolder = cooldownHolder;
        bar.sliderFilledImage = cooldown;
        s.FinishBuild(false);
        run.Step();  // started: full HP, listening
        return {unit, healthHolder, health, cooldownHolder, cooldown, attack};
    }

    // The steps are raised back to back with no frame between them, so a test that wants to see
    // each one on the bar must settle after each.
    void Turn(int steps = 1) {
        for (int i = 0; i < steps; ++i) game.OnGearsRotationEventHandler.Raise();
    }
    // Long enough for any fill animation to end.
    void Settle() { run.StepFrames(30); }

    // Declared before game on purpose: members are built in this order, and game is found by
    // searching the scene that run has built. Swapping the two would search an engine that does
    // not exist yet.
    test::TestEngine run;
    GameController& game;

private:
    static void Build(Scene& s) {
        GameController& controller = s.CreateObject("GameController").AddComponent<GameController>();
        // The hub is bound while the scene is first built, so it is in the container before Add
        // creates the first unit.
        s.container().BindInstance(controller);
    }
};

// With the defaults a gear gains 0.25 of a cooldown of 1 at each ring step, so four steps make a
// full charge.
GameUnitModel Model(float maxHP, float cooldown = 1.0f, float attackSpeed = 0.25f) {
    return GameUnitModel{.title = "unit", .maxHP = maxHP, .attackSpeed = attackSpeed, .cooldown = cooldown};
}

TEST(UnitHUD, IsHiddenUntilTheFirstHitThenShowsItAtOnceAndFillsToTheHitPointsLeftAFrameLater) {
    OverlayScene scene;
    BuiltUnit u = scene.Add(UnitType::Enemy, Model(10.0f));
    // Lets the start run its course, so the bar that shows next can only be due to the hit.
    scene.Settle();
    EXPECT_FALSE(u.healthHolder.activeSelf()) << "an unhurt unit shows no bar";

    // Five off ten leaves a share of 0.5. The holder appears at once, the fill is still 1.0 after
    // the first frame, lies between 0.5 and 1.0 after the second, and reaches 0.5 once settled.
    u.unit.ReceiveDamage(5.0f);
    EXPECT_TRUE(u.healthHolder.activeSelf()) << "shown on the frame of the hit";
    EXPECT_FLOAT_EQ(u.health.fillAmount, 1.0f);
    scene.run.Step();
    EXPECT_FLOAT_EQ(u.health.fillAmount, 1.0f) << "the refresh starts a frame after the hit";
    scene.run.Step();
    EXPECT_LT(u.health.fillAmount, 1.0f);
    EXPECT_GT(u.health.fillAmount, 0.5f) << "eased, not jumped";
    scene.Settle();
    EXPECT_FLOAT_EQ(u.health.fillAmount, 0.5f);
    EXPECT_TRUE(u.healthHolder.activeSelf());
}

TEST(UnitHUD, HealingRefreshesAShownBarButNeverShowsAHiddenOne) {
    OverlayScene scene;
    BuiltUnit u = scene.Add(UnitType::Gear, Model(20.0f));
    // Changes the hit points without a hit: the field is set and UpdateHP announces it. The fill
    // follows to 15 / 20 = 0.75, yet the holder stays hidden, since only damage shows it.
    u.unit.currentHP = 15.0f;
    u.unit.UpdateHP();
    scene.Settle();
    EXPECT_FALSE(u.healthHolder.activeSelf());
    EXPECT_FLOAT_EQ(u.health.fillAmount, 0.75f) << "refreshed while hidden";

    // The first real hit takes 15 to 5, and 5 / 20 is the 0.25 expected below.
    u.unit.ReceiveDamage(10.0f);
    scene.Settle();
    EXPECT_FLOAT_EQ(u.health.fillAmount, 0.25f);
    u.unit.currentHP = 20.0f;
    u.unit.UpdateHP();
    scene.Settle();
    EXPECT_FLOAT_EQ(u.health.fillAmount, 1.0f);
    EXPECT_TRUE(u.healthHolder.activeSelf()) << "a healed unit keeps its bar";
}

TEST(UnitHUD, AKillingHitHidesTheBarAFrameLaterAndAimsItAtZeroNotBelow) {
    OverlayScene scene;
    BuiltUnit u = scene.Add(UnitType::Enemy, Model(10.0f));
    // Ten minus 25 leaves -15, and the plain share would be -1.5. The fill must stop at 0 instead.
    u.unit.ReceiveDamage(25.0f);
    EXPECT_TRUE(u.healthHolder.activeSelf());
    scene.run.Step();
    EXPECT_FALSE(u.healthHolder.activeSelf()) << "hidden one frame after the hit";
    // The fill goes on easing although its holder is now hidden, so the final value is still worth
    // checking.
    scene.Settle();
    EXPECT_FLOAT_EQ(u.health.fillAmount, 0.0f) << "HP far below 0 still aims the bar at 0";
}

TEST(UnitHUD, AModelWithoutHitPointsEmptiesTheBarRatherThanDividingByZero) {
    OverlayScene scene;
    BuiltUnit u = scene.Add(UnitType::Enemy, Model(0.0f));
    // After the hit 2 points are left over a maximum of 0, which plain division would turn into
    // infinity.
    u.unit.currentHP = 3.0f;  // alive, although its model has no hit points
    u.unit.ReceiveDamage(1.0f);
    scene.Settle();
    EXPECT_FLOAT_EQ(u.health.fillAmount, 0.0f);
}

TEST(CooldownHUD, StartsEmptyRisesWithEachRingStepAndEmptiesOnAttack) {
    OverlayScene scene;
    BuiltUnit u = scene.Add(UnitType::Gear, Model(10.0f, 1.0f, 0.25f));
    scene.Settle();
    EXPECT_TRUE(u.cooldownHolder.activeSelf());
    EXPECT_FLOAT_EQ(u.cooldown.fillAmount, 0.0f);
    // The loop stops at 0.75, one step short of a full charge, so the only thing that spends the
    // charge is the Attack call below it.
    for (float expected : {0.25f, 0.5f, 0.75f}) {
        scene.Turn();
        scene.Settle();
        EXPECT_FLOAT_EQ(u.cooldown.fillAmount, expected) << "the attack charged first, the bar read it after";
    }
    u.attack->Attack();
    scene.Settle();
    EXPECT_FLOAT_EQ(u.cooldown.fillAmount, 0.0f);
}

TEST(CooldownHUD, AnOverchargedGearShowsAFullBarNotMore) {
    OverlayScene scene;
    BuiltUnit u = scene.Add(UnitType::Gear, Model(10.0f, 1.0f, 0.75f));
    // Three steps of 0.75 make 2.25 with a cooldown of 1, so an uncapped bar would ask for more
    // than twice its length.
    scene.Turn(3);  // 2.25 of 1, and nothing in view to spend it on
    scene.Settle();
    EXPECT_FLOAT_EQ(u.cooldown.fillAmount, 1.0f);
}

TEST(CooldownHUD, RingStepsDoNotMoveTheBarWhileTheGearIsHeld) {
    OverlayScene scene;
    BuiltUnit u = scene.Add(UnitType::Gear, Model(10.0f, 1.0f, 0.25f));
    scene.Turn();
    scene.Settle();
    // Between these two events the gear counts as held. The two steps raised meanwhile are lost
    // and not saved up: after the release one more step takes 0.25 to 0.5, where catching up would
    // have given 1.0.
    u.unit.OnStartDragEventHandler.Raise();
    scene.Turn(2);
    scene.Settle();
    EXPECT_FLOAT_EQ(u.cooldown.fillAmount, 0.25f);
    u.unit.OnEndDragEventHandler.Raise();
    scene.Turn();
    scene.Settle();
    EXPECT_FLOAT_EQ(u.cooldown.fillAmount, 0.5f);
}

// Units with nothing to show keep the bar hidden, ring steps and attacks alike.
struct HiddenCase {
    const char* label;
    float cooldown;
    bool withAttack;
};

class CooldownHUDHidden : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(CooldownHUDHidden, StaysHiddenAndEmpty) {
    const HiddenCase& c = GetParam();
    OverlayScene scene;
    // The attack speed of 1.0 is chosen so that a single step would fill a bar with a cooldown of
    // 1. If a hidden bar moved at all, it would show clearly.
    BuiltUnit u = scene.Add(UnitType::Gear, Model(10.0f, c.cooldown, 1.0f), c.withAttack);
    scene.Turn(3);
    if (u.attack) u.attack->Attack();
    // Attacks through the unit as well, so that the case without an attack component also goes
    // through an attack. It is given no target.
    u.unit.Attack(nullptr);
    scene.Turn();
    scene.Settle();
    EXPECT_FALSE(u.cooldownHolder.activeSelf());
    EXPECT_FLOAT_EQ(u.cooldown.fillAmount, 0.0f);
    // Dividing a charge of 0 by a cooldown of 0 gives not a number, which is the result the zero
    // case is there to rule out.
    EXPECT_FALSE(std::isnan(u.cooldown.fillAmount));
}

INSTANTIATE_TEST_SUITE_P(NothingToShow, CooldownHUDHidden,
                         ::testing::Values(HiddenCase{"ZeroCooldown", 0.0f, true},
                                           HiddenCase{"NegativeCooldown", -1.0f, true},
                                           HiddenCase{"NoAttack", 1.0f, false}),
                         test::LabelName{});

TEST(AttackSpeedVisualizer, WritesTheDarknessIntoItsOwnMaterialByTheNextFrame) {
    test::TestEngine run;
    auto shared = std::make_shared<Material>("Lit");
    GameObject& body = run.scene().CreateObject("Model");
    // Both objects start with the same material, so a shade written into it directly would show on
    // the other object too.
    body.AddComponent<MeshRenderer>(shared);
    AttackSpeedVisualizer& shade = body.AddComponent<AttackSpeedVisualizer>();
    GameObject& other = run.scene().CreateObject("Other");
    other.AddComponent<MeshRenderer>(shared);
    run.Step();
    ASSERT_NE(shade.darkMaterial, nullptr);
    EXPECT_NE(shade.darkMaterial, shared) << "its own copy";
    EXPECT_EQ(body.GetComponent<MeshRenderer>()->sharedMaterial, shade.darkMaterial) << "the copy is what is drawn";
    // The fallback of -1 is returned when the value is missing, so an unwritten slider cannot pass
    // for the starting shade of 0.5.
    EXPECT_FLOAT_EQ(shade.darkMaterial->GetFloat(AttackSpeedVisualizer::kSlider, -1.0f), 0.5f);

    // Setting the field changes nothing by itself; the material gets the new value during the next
    // frame, hence the step before it is read.
    shade.darknessLevel = 0.8f;
    run.Step();
    EXPECT_FLOAT_EQ(shade.darkMaterial->GetFloat(AttackSpeedVisualizer::kSlider), 0.8f);
    // Asks whether the value exists at all, which is stricter than comparing numbers: the shared
    // material must never have been written to.
    EXPECT_FALSE(shared->HasFloat(AttackSpeedVisualizer::kSlider)) << "other objects keep their shade";
}

TEST(AttackSpeedVisualizer, WithoutARendererDoesNothing) {
    test::TestEngine run;
    AttackSpeedVisualizer& shade = run.scene().CreateObject("Empty").AddComponent<AttackSpeedVisualizer>();
    // With no renderer there is no material to copy, so the field stays null even after frames in
    // which the shade would have been written.
    run.StepFrames(2);
    EXPECT_EQ(shade.darkMaterial, nullptr);
}

}  // namespace
}  // namespace gw
