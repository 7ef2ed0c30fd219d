// The unit overlays on the real play scene: which units show health bars after
// a hit to every enemy, and the gears' cooldown bars against their attacks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "screens/cooldown_hud.h"
#include "screens/unit_hud.h"
#include "screens_run.h"
#include "units/attack_base.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

using test::ScreensRun;

// Lets the play scene run until it has living units, then compares each unit's bars with that
// unit's own hit points or charge instead of with fixed numbers. LivingUnits picks the units by
// type and by hit points above 0, and BarOf finds a bar by name under the unit's Overlay object.
// The two tests that measure fills call Freeze before they cause any change, then let frames pass
// so the bars can catch up before they are read. The last test needs no freeze, as it looks only
// at the order in which canvases are drawn.
std::vector<GameUnit*> LivingUnits(Scene& scene, UnitType type) {
    std::vector<GameUnit*> out;
    for (GameObject* object : scene.AllObjects()) {
        GameUnit* unit = object->GetComponent<GameUnit>();
        if (unit && unit->unitType == type && unit->currentHP > 0.0f) out.push_back(unit);
    }
    return out;
}

// The bar holder and its fill, as the unit's template built them.
struct Bar {
    GameObject* holder = nullptr;
    Image* fill = nullptr;
};

// Each step down the tree gives null when the one before it found nothing, so a unit without the
// bar yields an empty result and no crash. A fill that is not null implies a holder that is not
// null.
Bar BarOf(const GameUnit& unit, const char* name) {
    GameObject* overlay = unit.gameObject().FindChild("Overlay");
    GameObject* holder = overlay ? overlay->FindChild(name) : nullptr;
    GameObject* fill = holder ? holder->FindChild("Fill") : nullptr;
    return {holder, fill ? fill->GetComponent<Image>() : nullptr};
}

// Fights frozen, so nothing but the test changes hit points or cooldowns.
void Freeze(ScreensRun& play) { play.play().Find<GameController>().isPlayingLevel = false; }

TEST(UnitOverlaysInPlay, AfterAHitToEveryEnemyHurtUnitsShowTheirShareAndUnhurtOnesNoBar) {
    ScreensRun play;
    while (LivingUnits(play.scene(), UnitType::Enemy).size() < 2 && play.now() < 30.0) play.run().Step();
    // The wait above also ends at 30 s without enough enemies, so this assertion separates a wait
    // that worked from one that ran out.
    ASSERT_GE(LivingUnits(play.scene(), UnitType::Enemy).size(), 2u);
    Freeze(play);
    // The command is set 0.05 s ahead so that its time has not passed when the script is read. The
    // full second that follows covers both the hit and the easing of the bars.
    play.RunScript("at " + std::to_string(play.now() + 0.05) + " damage-all 5\n");
    play.run().RunUntil(play.now() + 1.0);

    int halfBars = 0;
    int unhurt = 0;
    // Gears go through the same loop because the hit is meant for enemies: they are the units
    // expected to reach the unhurt branch.
    for (UnitType type : {UnitType::Enemy, UnitType::Gear}) {
        // Looked up again after the damage, so an enemy killed by the hit is left out and its
        // hidden bar is not taken for a mistake.
        for (GameUnit* unit : LivingUnits(play.scene(), type)) {
            SCOPED_TRACE(unit->gameObject().name());
            const Bar health = BarOf(*unit, "HealthBar");
            // Stops the test here, because the fill and its holder are dereferenced below.
            ASSERT_NE(health.fill, nullptr);
            const float share = unit->currentHP / unit->charachterModel->maxHP;
            if (share < 1.0f) {
                EXPECT_TRUE(health.holder->activeSelf());
                EXPECT_NEAR(health.fill->fillAmount, share, 1e-4f);
                halfBars += std::abs(share - 0.5f) < 1e-4f ? 1 : 0;
            } else {
                EXPECT_FALSE(health.holder->activeSelf()) << "an unhurt unit shows no bar";
                ++unhurt;
            }
        }
    }
    // These two counts keep the loop honest: with no hurt or no unhurt unit on the field, one of
    // its branches would pass without checking anything.
    EXPECT_GT(halfBars, 0) << "five off a ten-point enemy is half a bar";
    EXPECT_GT(unhurt, 0);
}

TEST(UnitOverlaysInPlay, CooldownBarsStepWithTheRingAndEmptyOnAttackOnlyOnGearsThatCharge) {
    ScreensRun play;
    play.RunScript("at 0.1 add-gear rangeGear\nat 0.2 add-gear multiplierGear\nat 0.3 add-gear healerGear\n");
    // The last gear is added at 0.3 s, so all three are in the ring before play is frozen and the
    // list of gears is taken.
    play.run().RunUntil(0.5);
    Freeze(play);
    GameController& game = play.play().Find<GameController>();
    const std::vector<GameUnit*> gears = LivingUnits(play.scene(), UnitType::Gear);
    // Three gears come from the script, so at least two more must have been in the ring already.
    ASSERT_GE(gears.size(), 5u);

    // Reads the charge from the attack at the moment of the check, so the same code fits any point
    // in the test, whatever each gear's speed is.
    const auto check = [&](const char* when) {
        for (GameUnit* gear : gears) {
            SCOPED_TRACE(gear->gameObject().name() + " " + when);
            const Bar bar = BarOf(*gear, "CooldownBar");
            const AttackBase* attack = gear->gameObject().GetComponent<AttackBase>();
            const float cooldown = gear->charachterModel->cooldown;
            // Written as a negated comparison so that a cooldown that is not a number also counts
            // as nothing to charge. Such gears must lack both the bar and the component that
            // drives it.
            if (!(cooldown > 0.0f) || !attack) {
                EXPECT_EQ(bar.fill, nullptr) << "nothing to charge: no bar";
                EXPECT_EQ(gear->gameObject().GetComponent<CooldownHUD>(), nullptr);
                continue;
            }
            ASSERT_NE(bar.fill, nullptr);
            EXPECT_TRUE(bar.holder->activeInHierarchy());
            // A charge may run past the cooldown, but the bar stops at full: 1.5 of 1 is expected
            // as 1.0, and 0.5 of 1 as 0.5.
            EXPECT_NEAR(bar.fill->fillAmount, std::min(attack->currentCooldown / cooldown, 1.0f), 1e-4f);
        }
    };
    play.run().StepFrames(30);
    check("at the start");
    for (int step = 0; step < 3; ++step) {
        // Raising the event directly gives exactly one ring step per pass, and the 15 frames after
        // it let the fill finish easing before it is compared.
        game.OnGearsRotationEventHandler.Raise();
        play.run().StepFrames(15);
        check("after a ring step");
    }
    for (GameUnit* gear : gears) {
        if (AttackBase* attack = gear->gameObject().GetComponent<AttackBase>()) attack->Attack();
    }
    play.run().StepFrames(15);
    check("after every gear attacked");
}

TEST(UnitOverlaysInPlay, EveryUnitsCanvasStandsInTheWorldBelowTheScreens) {
    ScreensRun play;
    play.run().RunUntil(5.0);
    const std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder(play.scene());
    int overlays = 0;
    // Once a canvas that is not in the world has been met, no world canvas may follow. The order
    // world, world, screen passes; world, screen, world fails at the third.
    bool isScreenSeen = false;
    for (const Canvas* canvas : canvases) {
        if (canvas->renderMode == RenderMode::WorldSpace) {
            EXPECT_FALSE(isScreenSeen) << "a unit's bars drawn over a screen";
            ++overlays;
        } else {
            isScreenSeen = true;
        }
    }
    const std::size_t units =
        LivingUnits(play.scene(), UnitType::Gear).size() + LivingUnits(play.scene(), UnitType::Enemy).size();
    // At least and not equal, because the living units leave out those at 0 hit points, while the
    // canvas count takes in every world canvas.
    EXPECT_GE(static_cast<std::size_t>(overlays), units);
    // Without a screen in the list, the order check in the loop could never have failed.
    EXPECT_TRUE(isScreenSeen);
}

}  // namespace
}  // namespace gw
