// When units attack: enemies on sight, gears once ring steps have charged them, held gears not at all.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "attack_scene.h"
#include "units/attack_base.h"
#include "units/duration_attacks.h"
#include "units/hit_attacks.h"
#include "units/multiplier.h"
#include "units/support_attacks.h"

namespace gw {
namespace {

using test::AttackScene;

// Each test builds its own scene, places targets directly in detectedEnemies where an attack is
// wanted, and then mixes ring steps (Turn) with engine frames. Ring steps charge gears, while
// frames start attacks and carry their routines forward, so the order of the two decides the
// outcome. Results come mainly from the event log, whose attack, damage and charge lines are
// compared with the wind-up, rest and cooldown set up for the unit. Where the ring turns, at least
// one frame is run beforehand.
constexpr double kFrame = 1.0 / 60.0;

// Wind-up 0.5 s, one hit of 1, then a rest of 1 s.
const GameUnitModel kBiter{.title = "biter", .maxHP = 10.0f, .attack = 1.0f, .attackSpeed = 1.0f, .cooldown = 1.0f};

struct MoveLog {
    // The callback captures this, so a log has to stay where it was constructed.
    explicit MoveLog(GameUnit& unit)
        : subscription(unit.OnMoveEventHandler.Subscribe([this](bool isMove) { orders.push_back(isMove); })) {}
    // Declared before the subscription so that it exists when orders can first arrive and is still
    // there until the subscription has ended.
    std::vector<bool> orders;
    Subscription subscription;
};

TEST(AttackCycle, NoUnitAttacksOrMovesOutsideAPlayingLevelOrOnceDead) {
    // Each case breaks one condition and leaves the other intact, so a failure points to the check
    // that was lost.
    const struct Case {
        const char* name;
        bool isPlayingLevel;
        float hp;
    } cases[] = {{"level not playing", false, 10.0f}, {"no hit points left", true, 0.0f}, {"below zero", true, -3.0f}};
    for (const Case& c : cases) {
        AttackScene scene;
        GameUnit& target = scene.Dummy(1000.0f);
        auto enemy = scene.Add<MeleeAtack>(UnitType::Enemy, kBiter);
        auto gear = scene.Add<MeleeAtack>(UnitType::Gear, kBiter);
        scene.run.Step();
        for (GameUnit* unit : {&enemy.unit, &gear.unit}) {
            // Both units get a target, which rules out an empty view as the reason for their
            // standing idle.
            unit->detectedEnemies = {target};
            unit->currentHP = c.hp;
        }
        scene.game.isPlayingLevel = c.isPlayingLevel;
        MoveLog moves(enemy.unit);
        // Three steps at speed 1 would bring the gear well past its cooldown of 1, so it is not
        // held back by lack of charge.
        scene.Turn(3);
        scene.run.StepFrames(90);
        EXPECT_TRUE(moves.orders.empty()) << c.name;
        EXPECT_TRUE(scene.Lines("unit_attacked").empty()) << c.name;
        EXPECT_EQ(scene.DamageTo(target), 0.0f) << c.name;
    }
}

TEST(AttackCycle, AnEnemyStopsWhileItSeesATargetAndAttacksOncePerWindUpAndRest) {
    AttackScene scene;
    GameUnit& target = scene.Dummy(1000.0f);
    auto enemy = scene.Add<MeleeAtack>(UnitType::Enemy, kBiter);
    enemy.attack.delayBeforeAttack = 0.5f;
    scene.run.Step();
    MoveLog moves(enemy.unit);
    enemy.unit.detectedEnemies = {target};
    // One cycle is 0.5 s of wind-up plus 1 s of rest, so attacks start near 0, 1.5 and 3 s and hit
    // half a second later. A fourth could start no earlier than about 4.5 s, just after this
    // window ends.
    const int frames = 264;  // 4.4 s
    scene.run.StepFrames(frames);
    EXPECT_EQ(moves.orders, std::vector<bool>(frames, false)) << "a stop order every frame";

    const auto attacks = scene.LinesOf("unit_attacked", enemy.unit);
    const auto hits = scene.LinesOf("unit_damaged", target);
    ASSERT_EQ(attacks.size(), 3u);
    ASSERT_EQ(hits.size(), 3u);
    for (std::size_t i = 0; i < attacks.size(); ++i) {
        const double at = attacks[i]["t"].get<double>();
        EXPECT_NEAR(hits[i]["t"].get<double>() - at, 0.5, kFrame + 1e-6) << "the hit comes after the wind-up";
        if (i > 0) {
            const double gap = at - attacks[i - 1]["t"].get<double>();
            EXPECT_GE(gap, 1.5 - 1e-6);
            // The wind-up and the rest can each end up to a frame late, because waiting is only
            // noticed on a frame; hence two frames of slack.
            EXPECT_LE(gap, 1.5 + 2 * kFrame + 1e-6);
        }
    }

    // Nothing seen: it walks on, every frame, and starts nothing new.
    enemy.unit.detectedEnemies.clear();
    moves.orders.clear();
    // Two seconds outlast what is left of the third attack's rest, so the unchanged count is due
    // to the empty view and not to a routine still running.
    scene.run.StepFrames(120);
    EXPECT_EQ(moves.orders, std::vector<bool>(120, true));
    EXPECT_EQ(scene.Attacks(enemy.unit), 3u);
}

// Every live link contributes speed times its factor, and these contributions are added, not
// multiplied together. With speed 2 and factors 2 and 3 the gain is 4 + 6 = 10, where a product
// would give 12. The plain gain of 2 applies only when no live link is left.
TEST(AttackCycle, ARingStepChargesAGearByItsSpeedOrByEveryLiveMultiplierInstead) {
    const struct Case {
        const char* name;
        std::vector<float> factors;  // one multiplier gear each
        std::vector<bool> isDestroyed;
        float gain;
    } cases[] = {
        {"no links", {}, {}, 2.0f},
        {"one doubling", {2.0f}, {false}, 4.0f},
        {"2 and 3 make five times, the plain gain not added", {2.0f, 3.0f}, {false, false}, 10.0f},
        {"a factor of 1 changes nothing", {1.0f}, {false}, 2.0f},
        {"a destroyed link boosts nothing", {3.0f, 2.0f}, {false, true}, 6.0f},
        {"no live link left: the plain gain", {2.0f}, {true}, 2.0f},
    };
    for (const Case& c : cases) {
        AttackScene scene;
        // The cooldown of 1000 is far above the largest total here, 20, so the charge is never
        // spent and can be read back whole.
        auto gear = scene.Add<MeleeAtack>(UnitType::Gear, {.title = "gear", .attackSpeed = 2.0f, .cooldown = 1000.0f});
        auto enemy = scene.Add<MeleeAtack>(UnitType::Enemy, kBiter);
        std::vector<GameObject*> boosters;
        for (float factor : c.factors) {
            GameObject& booster = scene.run.scene().CreateObject("Multiplier");
            GameUnit& unit = booster.AddComponent<GameUnit>();
            unit.unitType = UnitType::Gear;
            // A multiplier's factor is taken from the attack value of the model on its own unit.
            unit.charachterModel = std::make_shared<const GameUnitModel>(GameUnitModel{.title = "x", .attack = factor});
            gear.unit.multipliersList.emplace_back(booster.AddComponent<Multiplier>());
            boosters.push_back(&booster);
        }
        scene.run.Step();
        for (std::size_t i = 0; i < boosters.size(); ++i) {
            if (c.isDestroyed[i]) scene.run.scene().Destroy(*boosters[i]);
        }
        // Puts a full frame between the removal and the ring steps, while the gear's list still
        // holds the entry of the destroyed link.
        scene.run.Step();

        scene.Turn(2);
        const auto gains = scene.LinesOf("cooldown_gained", gear.unit);
        ASSERT_EQ(gains.size(), 2u) << c.name;
        EXPECT_FLOAT_EQ(gains[0]["amount"].get<float>(), c.gain) << c.name;
        // The second line carries the running total, so this also shows that gains accumulate: 10
        // per step gives 20.
        EXPECT_FLOAT_EQ(gains[1]["cooldown"].get<float>(), 2 * c.gain) << c.name;
        EXPECT_FLOAT_EQ(gear.attack.currentCooldown, 2 * c.gain) << c.name;
        EXPECT_TRUE(scene.LinesOf("cooldown_gained", enemy.unit).empty()) << "enemies are not charged: " << c.name;
        EXPECT_EQ(enemy.attack.currentCooldown, 0.0f) << c.name;
    }
}

TEST(AttackCycle, AFullGearAttacksOnTheFirstFrameItSeesATargetAndLosesTheExcess) {
    AttackScene scene;
    GameUnit& target = scene.Dummy(1000.0f);
    // Speed 2 against a cooldown of 3 makes the charge overshoot: one step gives 2, which is too
    // little, and the second gives 4.
    auto gear = scene.Add<MeleeAtack>(
        UnitType::Gear, {.title = "gear", .maxHP = 10.0f, .attack = 1.0f, .attackSpeed = 2.0f, .cooldown = 3.0f});
    scene.run.Step();
    gear.unit.detectedEnemies = {target};

    scene.Turn();
    scene.run.StepFrames(5);
    EXPECT_EQ(scene.Attacks(gear.unit), 0u) << "2 of 3";
    scene.Turn();
    EXPECT_EQ(scene.Attacks(gear.unit), 0u) << "attacks come from the frame, not the step";
    scene.run.Step();
    ASSERT_EQ(scene.Attacks(gear.unit), 1u);
    EXPECT_EQ(scene.LinesOf("unit_attacked", gear.unit)[0]["target"], target.id);
    EXPECT_EQ(gear.attack.currentCooldown, 0.0f) << "the 1 above the threshold is lost";

    // Full again while its hit routine still rests: it waits for the routine.
    scene.Turn(2);
    // The two steps bring the charge back to 4 of 3, so only the unfinished routine holds the next
    // attack back during this half second.
    scene.run.StepFrames(30);
    EXPECT_EQ(scene.Attacks(gear.unit), 1u);

    // Full with nothing in view: it keeps charging and keeps still.
    gear.unit.detectedEnemies.clear();
    // Long enough for the routine to end, leaving the empty view as the only thing that stops the
    // gear.
    scene.run.RunUntil(scene.Now() + 2.5);
    scene.Turn();
    // The charge isn't capped at the cooldown: the 4 from before plus 2 makes 6, twice the
    // threshold.
    EXPECT_FLOAT_EQ(gear.attack.currentCooldown, 6.0f);
    EXPECT_EQ(scene.Attacks(gear.unit), 1u);

    gear.unit.detectedEnemies = {target};
    scene.run.Step();
    EXPECT_EQ(scene.Attacks(gear.unit), 2u);
    // An attack clears the whole charge, so even 6 pays for one attack and not for two.
    EXPECT_EQ(gear.attack.currentCooldown, 0.0f);
}

TEST(AttackCycle, AHeldGearIsCutOffGainsNothingAndResumesWhenPutDown) {
    AttackScene scene;
    GameUnit& target = scene.Dummy(1000.0f);
    auto gear = scene.Add<MeleeAtack>(UnitType::Gear, kBiter);
    gear.attack.delayBeforeAttack = 0.5f;
    Animator& animator = AttackScene::GiveAnimator(gear.unit);
    scene.run.Step();
    gear.unit.detectedEnemies = {target};
    scene.Turn();
    // 12 frames are 0.2 s, which leaves the gear inside its 0.5 s wind-up when the drag begins.
    scene.run.StepFrames(12);
    ASSERT_EQ(scene.Attacks(gear.unit), 1u);
    ASSERT_TRUE(gear.attack.isAttacking);
    scene.Turn();  // full again, but busy winding up

    gear.unit.OnStartDragEventHandler.Raise();
    EXPECT_FALSE(gear.attack.isCanAttack);
    EXPECT_FALSE(gear.attack.isAttacking);
    EXPECT_TRUE(animator.IsTriggerSet("Idle"));
    scene.Turn(3);
    // Two seconds are far more than the wind-up had left, so a routine that had merely been paused
    // or left running would have landed its hit.
    scene.run.StepFrames(120);
    EXPECT_EQ(scene.DamageTo(target), 0.0f) << "the wind-up was cut off before its hit";
    EXPECT_EQ(scene.LinesOf("cooldown_gained", gear.unit).size(), 2u) << "only the steps before the drag";
    // This is the charge from the step taken during the wind-up: dragging neither adds to it nor
    // clears it.
    EXPECT_EQ(gear.attack.currentCooldown, 1.0f);
    EXPECT_EQ(scene.Attacks(gear.unit), 1u) << "full, with a target, but held";

    gear.unit.OnEndDragEventHandler.Raise();
    EXPECT_TRUE(gear.attack.isCanAttack);
    scene.run.Step();
    EXPECT_EQ(scene.Attacks(gear.unit), 2u) << "put down full: it attacks at once";
    scene.Turn();
    EXPECT_EQ(gear.attack.currentCooldown, 1.0f) << "charged again";
    // Just past the 0.5 s wind-up and still within the rest, so one hit has landed. A total of 1
    // also shows that the interrupted attack's hit didn't arrive late.
    scene.run.RunUntil(scene.Now() + 0.55);
    EXPECT_EQ(scene.DamageTo(target), 1.0f);
}

// Steps, frames, a multiplier that comes and goes, a target in and out of view and a drag, all interleaved.
TEST(AttackCycle, BetweenTwoAttacksOfAGearItsGainsAddUpToAtLeastItsCooldown) {
    AttackScene scene;
    GameUnit& target = scene.Dummy(1.0e6f);
    // At 0.7 per step the cooldown of 5 takes 8 steps (5.6), since 7 give only 4.9; doubled to 1.4
    // it takes 4.
    auto gear =
        scene.Add<MeleeAtack>(UnitType::Gear, {.title = "gear", .attack = 1.0f, .attackSpeed = 0.7f, .cooldown = 5.0f});
    GameObject& booster = scene.run.scene().CreateObject("Multiplier");
    GameUnit& boost = booster.AddComponent<GameUnit>();
    boost.charachterModel = std::make_shared<const GameUnitModel>(GameUnitModel{.title = "x", .attack = 2.0f});
    Multiplier& multiplier = booster.AddComponent<Multiplier>();
    scene.run.Step();
    for (int frame = 0; frame < 1500; ++frame) {
        // 7 and 97 share no factor, so ring steps and changes of view keep shifting against each
        // other instead of falling into a fixed pattern.
        if (frame % 7 == 0) scene.Turn();
        if (frame % 97 == 0) {
            gear.unit.detectedEnemies.empty() ? gear.unit.detectedEnemies.assign({target})
                                              : gear.unit.detectedEnemies.clear();
        }
        // The link is live from here until the booster is destroyed at frame 700; its entry stays
        // in the list afterwards, and the gains return to 0.7.
        if (frame == 300) gear.unit.multipliersList.emplace_back(multiplier);
        if (frame == 700) scene.run.scene().Destroy(booster);
        if (frame == 900) gear.unit.OnStartDragEventHandler.Raise();
        if (frame == 1000) gear.unit.OnEndDragEventHandler.Raise();
        scene.run.Step();
    }
    float gained = 0.0f;
    int attacks = 0;
    std::map<float, int> amounts;
    for (const auto& line : scene.Lines("")) {
        // Lines without an id fall back to -1 and are skipped along with those of other units.
        if (line.value("id", -1) != gear.unit.id) continue;
        if (line["event"] == "cooldown_gained") {
            gained += line["amount"].get<float>();
            ++amounts[line["amount"].get<float>()];
        } else if (line["event"] == "unit_attacked") {
            // The tolerance covers float rounding from summing many gains of 0.7 and 1.4.
            EXPECT_GE(gained, 5.0f - 1e-4f) << "attack " << attacks;
            // Starting again from zero matches the gear, which loses any excess when it attacks;
            // carrying it over would let a premature attack pass.
            gained = 0.0f;
            ++attacks;
        }
    }
    // Without a minimum the check inside the loop could pass simply because few or no attacks took
    // place.
    EXPECT_GE(attacks, 10);
    // Keys are exact floats, which works because equal gains come from the same calculation; a
    // third key would mean an unexpected gain.
    EXPECT_EQ(amounts.size(), 2u) << "plain and doubled gains both happened";
}

// Every kind, as a gear: the healer sees only itself, the ranged one has nothing to fire.
struct KindCase {
    // Has to equal the "kind" text that the attack writes to the log, because the tests compare
    // the two.
    const char* kind;
    AttackBase& (*add)(AttackScene&, const GameUnitModel&);
};

// Each instantiation has the same signature and returns the base type, which lets one table hold a
// plain function pointer for every kind.
template <class Kind>
AttackBase& AddGear(AttackScene& scene, const GameUnitModel& model) {
    return scene.Add<Kind>(UnitType::Gear, model).attack;
}

const KindCase kKinds[] = {
    {"melee", &AddGear<MeleeAtack>},  {"range", &AddGear<RangeAttack>}, {"area", &AddGear<AreaAttack>},
    {"tesla", &AddGear<TeslaAttack>}, {"healer", &AddGear<Healer>},     {"energy", &AddGear<EnergyGenerator>},
};

// Speed equals cooldown, so a single ring step charges one attack.
const GameUnitModel kQuickGear{
    .title = "gear", .maxHP = 10.0f, .attack = 1.0f, .attackSpeed = 1.0f, .attackDuration = 0.5f, .cooldown = 1.0f};

TEST(AttackCycle, EveryKindPlaysItsSoundOncePerAttackAndNamesItsTarget) {
    for (const KindCase& c : kKinds) {
        AttackScene scene;
        GameUnit& target = scene.Dummy(1000.0f);
        AttackBase& attack = c.add(scene, kQuickGear);
        attack.delayBeforeAttack = 0.1f;
        // The table's function returns only the attack, so the unit is fetched from the object
        // they share.
        GameUnit& self = *attack.gameObject().GetComponent<GameUnit>();
        scene.run.Step();
        const bool isHealer = std::string(c.kind) == "healer";
        self.detectedEnemies = {isHealer ? self : target};
        // Each round charges one attack and then allows 1.2 s for it to finish before the next
        // ring step, so four rounds give exactly four attacks and four sounds.
        for (int i = 0; i < 4; ++i) {
            scene.Turn();
            scene.run.RunUntil(scene.Now() + 1.2);
        }
        const auto attacks = scene.LinesOf("unit_attacked", self);
        ASSERT_EQ(attacks.size(), 4u) << c.kind;
        EXPECT_EQ(scene.Sounds("attack"), 4u) << c.kind;
        for (const auto& line : attacks) {
            EXPECT_EQ(line["kind"], c.kind);
            EXPECT_EQ(line["target"], isHealer ? self.id : target.id) << c.kind;
        }
        if (isHealer) {
            EXPECT_TRUE(scene.Lines("unit_healed").empty()) << "it never heals itself";
        }
    }
}

TEST(AttackCycle, EveryKindCopesWithADestroyedUnitFirstInItsList) {
    for (const KindCase& c : kKinds) {
        AttackScene scene;
        GameUnit& gone = scene.Dummy();
        AttackBase& attack = c.add(scene, kQuickGear);
        GameUnit& self = *attack.gameObject().GetComponent<GameUnit>();
        scene.run.Step();
        // The unit is listed while alive and destroyed before the gear has any charge, so the
        // first attack already meets a stale entry.
        self.detectedEnemies = {gone};
        scene.run.scene().Destroy(gone.gameObject());
        scene.run.Step();
        scene.Turn();
        scene.run.RunUntil(scene.Now() + 1.2);
        const auto attacks = scene.LinesOf("unit_attacked", self);
        // The stale entry still makes the list non-empty, so the attack starts and spends its
        // charge, but it is logged with a null target.
        ASSERT_EQ(attacks.size(), 1u) << c.kind;
        EXPECT_TRUE(attacks[0]["target"].is_null()) << c.kind;
        // Some kinds may log no damage at all, which passes; a line for any unit other than the
        // gear fails.
        for (const auto& line : scene.Lines("unit_damaged")) {
            EXPECT_EQ(line["id"], self.id) << "only the pulse on itself: " << c.kind;
        }
    }
}

}  // namespace
}  // namespace gw
