// The real play scene in a fight: gears added and hurt by script, multiplier boosts, and the pause between waves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_controller.h"
#include "levels/level_controller.h"
#include "levels/wave_model.h"
#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/inject/template.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ring/gear.h"
#include "ring/multiplier_gears_controller.h"
#include "ring/playfield_controller.h"
#include "support/event_lines.h"
#include "support/play_scene.h"
#include "units/attack_base.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"
#include "units/multiplier.h"
#include "units/projectiles.h"

namespace gw {
namespace {

using nlohmann::json;

constexpr double kFine = 0.005;  // frames fine enough to tell 0.30 s from 0.31 s

// Runs the play scene frame by frame and watches it mostly through the engine's event log. Tests
// change the fight with script commands or by touching units directly, step the clock, and then
// compare the logged events with the state of the ring.
class FightPlayTest : public ::testing::Test {
protected:
    FightPlayTest() {
        play.run.Step();
        play.run.Step();  // the starting gears have started
    }

    // The log keeps growing during a test, so the result holds all such events so far. A test that
    // wants only new ones takes a count first and starts reading from there.
    std::vector<json> Lines(std::string_view event) { return test::JsonLines(play.run.engine.eventLog(), event); }
    std::size_t Count(std::string_view event) { return Lines(event).size(); }
    std::vector<json> Warnings() {
        std::vector<json> out;
        // Lines returns its own list, which lives until the loop ends, so its entries can be moved
        // out without touching the log.
        for (json& line : Lines("log")) {
            if (line.value("level", "") == "warning") out.push_back(std::move(line));
        }
        return out;
    }
    // Parses against the actions the engine knows, so a misspelt command fails here with the
    // parser's message. A failed ASSERT leaves only this helper and not the test that called it.
    void RunScript(const std::string& text) {
        std::string error;
        auto script = Script::Parse(text, play.run.engine.scriptActions(), error);
        ASSERT_TRUE(script) << error;
        play.run.engine.SetScript(std::move(*script));
    }
    double Now() { return play.run.engine.clock().time; }
    PlayfieldController& Ring() { return play.Find<PlayfieldController>(); }
    // A snapshot in ring order. It doesn't follow gears that are added or die later, so tests that
    // look at the ring after deaths compare ids instead of reading these pointers.
    std::vector<GameUnit*> RingUnits() {
        std::vector<GameUnit*> out;
        for (const Handle<Gear>& gear : Ring().currentGears) out.push_back(gear->gameUnit.Get());
        return out;
    }
    // A set, so that comparisons ignore the order in which events were logged.
    std::set<int> Ids(const std::vector<GameUnit*>& units) {
        std::set<int> out;
        for (const GameUnit* unit : units) out.insert(unit->id);
        return out;
    }

    // Must stay above play, whose initializer uses it. Members are built in the order they are
    // declared and destroyed in reverse, so the folder also outlives the scene.
    test::TempDir dir;
    test::PlaySceneRun play{test::TutorialSeen(dir)};
};

TEST_F(FightPlayTest, AnAddedMultiplierLinksItsNeighboursJustAfterTheRingMovesAndMultipliesTheirGain) {
    play.run.RunUntil(1.0);
    const std::size_t before = Ring().currentGears.size();
    RunScript("at 1.05 add-gear multiplierGear\n");
    while (Count("gear_inserted") == 0 && Now() < 2.0) play.run.Step(kFine);
    ASSERT_EQ(Count("gear_inserted"), 1u);
    // The links are timed from the last circle update, the one that the new gear caused, and not
    // from the time of the script command.
    const double updated = Lines("OnUpdateCircleEventHandler").back()["t"];
    ASSERT_EQ(Ring().currentGears.size(), before + 1);

    const json inserted = Lines("gear_inserted").front();
    EXPECT_EQ(inserted["title"], "multiplierGear");
    GameUnit& boost = *Ring().currentGears.at(inserted["slot"].get<std::size_t>())->gameUnit;
    Multiplier* multiplier = boost.gameObject().GetComponent<Multiplier>();
    // Fatal, because the handle searched for below is built from this pointer.
    ASSERT_NE(multiplier, nullptr);
    const auto& registered = play.Find<MultiplierGearsController>().currentMultiplierGears;
    EXPECT_NE(std::find(registered.begin(), registered.end(), Handle<Multiplier>(multiplier)), registered.end());

    // The two runs stop 0.005 s before and after the expected 0.31 s. With frames of that same
    // length, a link that comes one or two frames off shows up on the wrong side.
    play.run.RunUntil(updated + 0.305, kFine);
    EXPECT_EQ(Count("multiplier_link"), 0u) << "not before the ring's move is over";
    play.run.RunUntil(updated + 0.315, kFine);
    const std::vector<json> links = Lines("multiplier_link");
    ASSERT_FALSE(links.empty()) << "its neighbours are linked 0.31 s after the circle update";
    EXPECT_EQ(links.front()["t"].get<double>(), links.back()["t"].get<double>()) << "all in one go";
    std::set<int> linked;
    for (const json& link : links) {
        EXPECT_EQ(link["multiplier"], boost.id);
        // insert returns false in second when the id is already there, so a gear that is linked
        // twice is caught here.
        EXPECT_TRUE(linked.insert(link["gear"].get<int>()).second) << "linked once: " << link.dump();
    }
    // Its own search finds itself among the gears; it links into its neighbours only.
    EXPECT_FALSE(linked.contains(boost.id));
    const std::size_t slot = inserted["slot"].get<std::size_t>();
    const std::size_t n = Ring().currentGears.size();
    // The ring is closed, so the neighbours wrap around. In a ring of 5, slot 0 has neighbours 4
    // and 1. Adding n before subtracting 1 keeps the unsigned index from dropping below zero.
    const std::set<int> neighbours = {Ring().currentGears[(slot + n - 1) % n]->gameUnit->id,
                                      Ring().currentGears[(slot + 1) % n]->gameUnit->id};
    EXPECT_EQ(linked, neighbours);

    // The next ring step: linked gears gain attackSpeed times the multiplier's attack, the others plain.
    const float factor = boost.charachterModel->attack;
    ASSERT_NE(factor, 1.0f) << "a factor of 1 would hide the boost";
    // Gains from earlier steps, before the links existed, were not boosted. The loop below
    // therefore starts at this count.
    const std::size_t gainsBefore = Count("cooldown_gained");
    while (Count("cooldown_gained") == gainsBefore && Now() < updated + 5.0) play.run.Step();
    const std::vector<json> gains = Lines("cooldown_gained");
    ASSERT_GT(gains.size(), gainsBefore) << "the ring stepped";
    std::set<int> boosted;
    for (std::size_t i = gainsBefore; i < gains.size(); ++i) {
        const int id = gains[i]["id"];
        const GameUnit* unit = nullptr;
        for (GameUnit* u : RingUnits()) unit = u->id == id ? u : unit;
        ASSERT_NE(unit, nullptr) << gains[i].dump();
        const float speed = unit->charachterModel->attackSpeed;
        const bool isLinked = linked.count(id) > 0;
        // A linked gear with attackSpeed 1 and a factor of 2 gains 2 in a step, and one that isn't
        // linked gains 1.
        EXPECT_FLOAT_EQ(gains[i]["amount"].get<float>(), isLinked ? speed * factor : speed)
            << unit->charachterModel->title;
        if (isLinked) boosted.insert(id);
    }
    // Guards against an empty success: the loop above would also pass if no linked gear had gained
    // anything.
    EXPECT_EQ(boosted, linked) << "every linked gear gained, boosted";
}

TEST_F(FightPlayTest, AddGearOfAnUnknownKindOrOfTheMainGearChangesNothingAndWarns) {
    const char* titles[] = {"noSuchGear", "mainGear"};
    double at = 1.0;
    for (const char* title : titles) {
        // Both counts are taken again for each title, so the second round isn't measured against
        // the warnings of the first.
        const std::size_t gears = Ring().currentGears.size();
        const std::size_t warnings = Warnings().size();
        RunScript("at " + std::to_string(at) + " add-gear " + title + "\n");
        play.run.RunUntil(at + 0.5);
        // Moves on to where the last run ended, so the next command is due at once and gets half a
        // second to take effect.
        at += 0.5;
        EXPECT_EQ(Ring().currentGears.size(), gears) << title;
        EXPECT_EQ(Count("gear_inserted"), 0u) << title;
        const std::vector<json> now = Warnings();
        ASSERT_EQ(now.size(), warnings + 1) << title;
        EXPECT_NE(now.back()["text"].get<std::string>().find(title), std::string::npos) << now.back().dump();
    }
}

TEST_F(FightPlayTest, DamageGearsPastEveryGearsHealthEmptiesTheRingAndLosesOnce) {
    play.run.RunUntil(1.0);
    // The ids are collected while the gears are alive, since the ring is empty by the time they
    // are compared.
    const std::set<int> ring = Ids(RingUnits());
    const int mainGear = RingUnits().front()->id;
    RunScript("at 1.05 damage-gears 100000\n");
    play.run.RunUntil(3.0);
    EXPECT_TRUE(Ring().currentGears.empty());
    std::set<int> died;
    // No frame has the number -1, so the defeat check below fails if the main gear's death was
    // never logged.
    std::int64_t mainDied = -1;
    for (const json& line : Lines("unit_died")) {
        // Enemies log their deaths under the same event, so only gears are collected.
        if (line["unitType"] == "Gear") died.insert(line["id"].get<int>());
        if (line["id"] == mainGear) mainDied = line["frame"];
    }
    EXPECT_EQ(died, ring);
    const std::vector<json> defeats = Lines("OnDefeatEventHandler");
    // Many gears die from the one command, but the defeat may be announced only once.
    ASSERT_EQ(defeats.size(), 1u);
    EXPECT_EQ(defeats[0]["frame"], mainDied) << "lost with the main gear";
    EXPECT_FALSE(play.Find<GameController>().isPlayingLevel);
}

TEST_F(FightPlayTest, DamageGearsHurtsEveryRingGearByTheAmountThroughTheHitPath) {
    play.run.RunUntil(1.0);
    std::vector<GameUnit*> units = RingUnits();
    std::vector<float> hp;
    // Stored in the same order as units, so index i means the same gear in both lists when the
    // health is compared below.
    for (const GameUnit* unit : units) hp.push_back(unit->currentHP);
    const std::size_t before = Count("unit_damaged");
    RunScript("at 1.05 damage-gears 3\n");
    while (Count("unit_damaged") == before && Now() < 2.0) play.run.Step();
    const std::vector<json> hits = Lines("unit_damaged");
    std::set<int> hurt;
    for (std::size_t i = before; i < hits.size(); ++i) {
        if (hits[i]["amount"].get<float>() != 3.0f) continue;  // an enemy's bite on the same frame
        EXPECT_TRUE(hurt.insert(hits[i]["id"].get<int>()).second) << "once each: " << hits[i].dump();
    }
    EXPECT_EQ(hurt, Ids(units));
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_FLOAT_EQ(units[i]->currentHP, hp[i] - 3.0f) << units[i]->charachterModel->title;
    }
    EXPECT_EQ(Ring().currentGears.size(), units.size()) << "nobody died";
}

// First checks that a stopped level holds back both sides, then starts the next wave with the same
// units in the same places. Without that second half the test would also pass if they simply
// couldn't reach each other.
TEST_F(FightPlayTest, BetweenWavesNothingAttacksEvenWithATargetInReach) {
    LevelController& level = play.Find<LevelController>();
    GameController& game = play.Find<GameController>();
    const WaveModel& wave = *level.currentWave;
    // Waits until the whole wave has spawned: 3 enemies at a rate of 1 second need 3 seconds, plus
    // half a second to spare. Killing them earlier would leave spawns to come and the wave
    // wouldn't finish.
    play.run.RunUntil(static_cast<double>(wave.charachterCreationRate) * wave.unitsAmount + 0.5);
    RunScript("at " + std::to_string(Now() + 0.05) + " damage-all 100000\n");
    while (Count("OnWaveFinishEventHandler") == 0 && Now() < 60.0) play.run.Step();
    ASSERT_EQ(Count("OnWaveFinishEventHandler"), 1u);
    ASSERT_FALSE(game.isPlayingLevel) << "the store is open";

    // An enemy stands beside a gear whose cooldown is full: each would strike if the level ran.
    Gear& gear = *Ring().currentGears.at(1);
    // Charges all gears far beyond need, so an attack can't be missing just because a cooldown
    // wasn't full.
    for (GameUnit* unit : RingUnits()) unit->gameObject().GetComponent<AttackBase>()->currentCooldown = 100.0f;
    GameObject& enemy = play.run.scene().Instantiate(*level.enemies.front());
    const glm::vec3 at = gear.transform().position();
    // Puts the enemy one unit further out on the line from the ring's centre through the gear. A
    // gear at (3, 0, 0) gets its enemy at (4, 0, 0). Height is left out of the direction so that
    // the enemy stays level with the gear.
    enemy.transform().SetPosition(at + glm::normalize(glm::vec3(at.x, 0.0f, at.z)) * 1.0f);
    const int standing = enemy.GetComponent<GameUnit>()->id;
    // Counts attacks in which the placed enemy strikes or is struck, so a fight between other
    // units can't satisfy the last check.
    const auto fights = [&] {
        std::size_t count = 0;
        for (const json& line : Lines("unit_attacked")) count += line["id"] == standing || line["target"] == standing;
        return count;
    };
    const std::size_t attacks = Count("unit_attacked");
    play.run.RunUntil(Now() + 3.0);
    EXPECT_EQ(Count("unit_attacked"), attacks);

    level.StartWave();  // what the store's done button does: the same foes fight at once
    play.run.RunUntil(Now() + 0.5);
    EXPECT_GT(fights(), 0u);
}

// An enemy that walks through a wide gap of a small ring stops at its centre,
// where it sees no gear; the main gear must still find it, or the wave never ends.
class SmallRingCentre : public FightPlayTest, public ::testing::WithParamInterface<int> {};

// Brings the starting ring of 4 to the wanted size by killing or adding gears, lets it close up,
// and then puts an enemy at the exact centre.
TEST_P(SmallRingCentre, AnEnemyStandingAtTheCentreIsFoundByTheMainGear) {
    const int gears = GetParam();
    std::vector<GameUnit*> ring = RingUnits();
    ASSERT_EQ(ring.size(), 4u) << "the starting ring";
    const int main = Ring().MainGearIndex();
    // Kills from the end of the snapshot and skips the main gear, whose death would lose the
    // level. For 2 gears with the main gear at index 0, it removes 3 and 2 and stops. The size is
    // read again after each kill, so a dead gear has to leave the ring at once.
    for (int i = static_cast<int>(ring.size()) - 1; i >= 0 && static_cast<int>(Ring().currentGears.size()) > gears;
         --i) {
        if (i != main) ring[static_cast<std::size_t>(i)]->ReceiveDamage(100000.0f);
    }
    // Runs only for sizes above 4. The command is due after 0.05 s and the run lasts 0.1 s, so
    // each gear is in before the next is asked for.
    for (int added = 4; added < gears; ++added) {
        RunScript("at " + std::to_string(Now() + 0.05) + " add-gear meleeGear\n");
        play.run.RunUntil(Now() + 0.1);
    }
    play.run.RunUntil(Now() + 1.0);  // the ring has closed up
    ASSERT_EQ(static_cast<int>(Ring().currentGears.size()), gears);

    LevelController& level = play.Find<LevelController>();
    GameObject& enemy = play.run.scene().Instantiate(*level.enemies.front());
    enemy.transform().SetPosition(glm::vec3(0.0f));
    const GameUnit* standing = enemy.GetComponent<GameUnit>();
    play.run.StepFrames(3);
    // The index is looked up again, because gears that were removed or inserted may have shifted
    // the main gear.
    const GameUnit& mainGear = *Ring().currentGears.at(static_cast<std::size_t>(Ring().MainGearIndex()))->gameUnit;
    const auto& seen = mainGear.detectedEnemies;
    EXPECT_NE(std::find_if(seen.begin(), seen.end(), [&](const auto& unit) { return unit.Get() == standing; }),
              seen.end())
        << gears << " gears, ring radius " << Ring().CalculateRadius();
}

// Covers sizes below, at and above the starting ring of 4, since the distance from the main gear
// to the centre changes with the radius.
INSTANTIATE_TEST_SUITE_P(Rings, SmallRingCentre, ::testing::Values(2, 3, 4, 5, 6));

// A gear's shot flies to where its target stood and ends there: it must touch
// every kind on the way in, the smallest included, from near and far.
struct ShotCase {
    const char* enemy;
    float distance;
};
// GoogleTest finds this function by the type's namespace and uses it to name the failing
// parameter, as in "mite at 3.9". Without it the parameter would be printed as raw bytes.
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.enemy << " at " << c.distance; }

class GearShotAtEnemy : public FightPlayTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(GearShotAtEnemy, HitsAStandingEnemyOfEveryKind) {
    const ShotCase& c = GetParam();
    play.Find<GameController>().SetPlayingLevel(false, "test");  // everyone stands where placed
    const Template* enemyTemplate = play.Find<LevelController>().GetEnemyByTitle(c.enemy);
    const Template* shotTemplate = play.run.engine.templates().Find("Projectiles/GearShot");
    ASSERT_NE(enemyTemplate, nullptr);
    ASSERT_NE(shotTemplate, nullptr);
    GameObject& enemy = play.run.scene().Instantiate(*enemyTemplate);
    const glm::vec3 at(9.0f, 0.0f, 0.0f);
    enemy.transform().SetPosition(at);
    // Gives the new enemy a frame to start before its health is read.
    play.run.Step();
    GameUnit& target = *enemy.GetComponent<GameUnit>();
    const float hp = target.currentHP;

    // The shot needs only a title and an attack from its shooter, so a bare model stands in for a
    // gear and the damage is known to be exactly 1.
    auto shooter = std::make_shared<GameUnitModel>();
    shooter->title = "rangeGear";
    shooter->attack = 1.0f;
    GameObject& shot = play.run.scene().Instantiate(*shotTemplate);
    // Starts the shot the given distance away along x and slightly above the ground. For a
    // distance of 4 that is (5, 0.3, 0), with the enemy at (9, 0, 0).
    shot.GetComponent<StraightProjectile>()->Shoot(shooter, &target, at + glm::vec3(-c.distance, 0.3f, 0.0f));
    play.run.RunUntil(Now() + 1.0);
    const std::vector<json> ended = Lines("projectile_ended");
    // With the level stopped no other unit shoots, so the one projectile that ended must be this
    // one.
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]["result"], "hit");
    EXPECT_FLOAT_EQ(target.currentHP, hp - 1.0f);
}

// Each kind is tried at 4 units, and the runner and the mite also from nearer and farther away.
INSTANTIATE_TEST_SUITE_P(Kinds, GearShotAtEnemy,
                         ::testing::Values(ShotCase{"grunt", 4.0f}, ShotCase{"runner", 4.0f}, ShotCase{"runner", 1.3f},
                                           ShotCase{"brute", 4.0f}, ShotCase{"spitter", 4.0f}, ShotCase{"mite", 4.0f},
                                           ShotCase{"mite", 1.3f}, ShotCase{"mite", 3.9f}, ShotCase{"mite", 6.1f},
                                           ShotCase{"runner", 3.9f}, ShotCase{"runner", 6.1f},
                                           ShotCase{"juggernaut", 4.0f}));

// An enemy whose target dies during its wind-up has nothing left to strike:
// it must walk on and fight the next gear it meets, or the wave never ends.
TEST_F(FightPlayTest, ShotsOfEveryKindDrawOneSharedSphereEachInItsOwnColour) {
    std::vector<MeshFilter*> filters;
    std::vector<MeshRenderer*> renderers;
    // The gear's shot appears twice to compare two shots of the same kind, and the enemy's shot
    // then shows what differs between kinds.
    for (const char* name : {"Projectiles/GearShot", "Projectiles/GearShot", "Projectiles/EnemyShot"}) {
        const Template* recipe = play.run.engine.templates().Find(name);
        ASSERT_NE(recipe, nullptr) << name;
        GameObject& shot = play.run.scene().Instantiate(*recipe);
        filters.push_back(shot.GetComponentInChildren<MeshFilter>());
        renderers.push_back(shot.GetComponentInChildren<MeshRenderer>());
        ASSERT_NE(filters.back(), nullptr) << name;
        ASSERT_NE(renderers.back(), nullptr) << name;
    }
    ASSERT_NE(filters[0]->mesh, nullptr);
    EXPECT_FALSE(filters[0]->mesh->vertices.empty());
    // Compares the mesh objects themselves and not their vertices, so an equal copy made for each
    // shot would fail.
    EXPECT_EQ(filters[1]->mesh, filters[0]->mesh);
    EXPECT_EQ(filters[2]->mesh, filters[0]->mesh);
    EXPECT_EQ(renderers[1]->sharedMaterial->color, renderers[0]->sharedMaterial->color);
    EXPECT_NE(renderers[2]->sharedMaterial->color, renderers[0]->sharedMaterial->color);
}

class TargetDiesMidWindUp : public FightPlayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TargetDiesMidWindUp, TheEnemyWalksOnAndAttacksAnotherGear) {
    LevelController& level = play.Find<LevelController>();
    const Template* enemyTemplate = level.GetEnemyByTitle(GetParam());
    ASSERT_NE(enemyTemplate, nullptr);
    const int main = Ring().MainGearIndex();
    // Picks slot 2, or slot 1 if the main gear is in slot 2. The main gear must not be the victim,
    // because its death ends the level and the enemy would have no fight to go on with.
    GameUnit& victim = *Ring().currentGears.at(static_cast<std::size_t>(main == 2 ? 1 : 2))->gameUnit;
    const glm::vec3 at = victim.transform().position();
    GameObject& enemy = play.run.scene().Instantiate(*enemyTemplate);
    enemy.transform().SetPosition(at + glm::normalize(glm::vec3(at.x, 0.0f, at.z)) * 1.0f);
    GameUnit& attacker = *enemy.GetComponent<GameUnit>();
    play.run.Step();
    attacker.currentHP = 100000.0f;  // outlasts the gears' answer
    const auto attacksOn = [&](int target) {
        std::size_t count = 0;
        // An attack is logged when the wind-up begins and not when the strike lands, which is what
        // lets the test kill the victim in between.
        for (const json& line : Lines("unit_attacked")) count += line["id"] == attacker.id && line["target"] == target;
        return count;
    };
    // Copied now, because the victim is gone when the later attacks are compared with it.
    const int victimId = victim.id;
    const double until = Now() + 5.0;
    while (attacksOn(victimId) == 0 && Now() < until) play.run.Step();
    ASSERT_EQ(attacksOn(victimId), 1u) << "the enemy winds up against the gear beside it";
    victim.ReceiveDamage(100000.0f);  // dies before the strike lands

    const auto otherAttacks = [&] {
        std::size_t count = 0;
        for (const json& line : Lines("unit_attacked")) {
            // An attack logged without a target doesn't count, since the enemy has to find another
            // gear and not just keep swinging.
            count += line["id"] == attacker.id && line["target"] != victimId && !line["target"].is_null();
        }
        return count;
    };
    // Leaves 30 seconds for the walk to the next gear. The limit turns an enemy that stays idle
    // into a failed check instead of an endless loop.
    const double deadline = Now() + 30.0;
    while (otherAttacks() == 0 && Now() < deadline) play.run.Step();
    EXPECT_GT(otherAttacks(), 0u) << GetParam() << " stood idle after its target died, to t=" << Now();
}

INSTANTIATE_TEST_SUITE_P(Kinds, TargetDiesMidWindUp, ::testing::Values("grunt", "spitter", "brute", "juggernaut"));

}  // namespace
}  // namespace gw
