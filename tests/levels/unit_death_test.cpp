// Enemies walking to the ring and stopping, and what the death of an enemy or a gear causes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/geometric.hpp>

#include "level_scene.h"
#include "platform/scene/scene.h"
#include "support/param_name.h"

namespace gw {
namespace {

using test::LevelScene;
using test::LevelSetup;
using test::Wave;

// A wave of four grunts, two of them spawned and walking.
class EnemyTest : public ::testing::Test {
protected:
    // With a gap of 0.9 s the spawns fall at 0, 0.9, 1.8 and 2.7 s, so at 1.0 s exactly two are
    // out and the second has barely begun to walk.
    void SetUp() override {
        scene.run.RunUntil(1.0);
        ASSERT_EQ(scene.level.currentWaveEnemies.size(), 2u);
    }
    // Looks the enemy up anew on each call through its handle, so it may not be used once that
    // enemy has been removed from the scene.
    GameUnit& First() { return *scene.level.currentWaveEnemies[0]; }
    glm::vec3 Where() { return First().transform().position(); }

    // Four units in the first wave leave it unfinished after a single kill, so the level goes on
    // while a test watches the body.
    LevelScene scene{{.level = {{Wave(4, 0.9f), Wave(1, 1.0f)}}}};
};

TEST_F(EnemyTest, WalksToTheOriginAtItsKindsSpeed) {
    NavMeshAgent& agent = *First().gameObject().GetComponent<NavMeshAgent>();
    EXPECT_FLOAT_EQ(agent.speed, 2.0f);
    EXPECT_EQ(agent.destination(), glm::vec3(0.0f));
    // The goal is the origin, so the drop in distance from it equals the path walked, provided the
    // enemy has not arrived or been held up within that second.
    const float before = glm::length(Where());
    scene.run.RunUntil(2.0);
    EXPECT_NEAR(before - glm::length(Where()), 2.0f, 0.3f) << "a second at 2 m/s";
    EXPECT_FLOAT_EQ(Where().y, 0.0f);
}

// What stops an enemy and what lets it walk on.
struct MoveCase {
    const char* label;
    std::function<void(LevelScene&, GameUnit&)> act;
    bool isWalking;
};

class EnemyMoveTest : public EnemyTest, public ::testing::WithParamInterface<MoveCase> {};

// Half a second at the grunt's 2 m/s is about 1 m, and a stopped enemy covers about none, so the
// 0.5 m threshold lies midway between the two outcomes.
TEST_P(EnemyMoveTest, WalksOnlyWhileItMayAndTheLevelIsPlayed) {
    GetParam().act(scene, First());
    // One frame passes before measuring, so that a change made by the case, such as clearing
    // isPlayingLevel, has taken effect and the last bit of movement is not counted.
    scene.run.Step();
    const glm::vec3 from = Where();
    scene.run.RunUntil(scene.run.engine.clock().time + 0.5);
    EXPECT_EQ(glm::distance(Where(), from) > 0.5f, GetParam().isWalking) << glm::distance(Where(), from);
}

const MoveCase kMoves[] = {
    {"told_to_stop", [](LevelScene&, GameUnit& u) { u.MoveUnit(false); }, false},
    {"told_to_stop_then_to_walk",
     [](LevelScene&, GameUnit& u) {
         u.MoveUnit(false);
         u.MoveUnit(true);
     },
     true},
    {"level_not_played", [](LevelScene& s, GameUnit&) { s.game.isPlayingLevel = false; }, false},
    {"nothing", [](LevelScene&, GameUnit&) {}, true},
};
INSTANTIATE_TEST_SUITE_P(Enemies, EnemyMoveTest, ::testing::ValuesIn(kMoves), test::LabelName());

TEST_F(EnemyTest, StoppingHaltsTheAgentAtOnce) {
    First().MoveUnit(false);
    EXPECT_TRUE(First().gameObject().GetComponent<NavMeshAgent>()->isStopped());
}

TEST_F(EnemyTest, ADeadEnemyStandsStillWithoutItsColliderAndGoesTwoSecondsLater) {
    GameObject& body = First().gameObject();
    // The handle tells when the object is gone; the plain references body and collider dangle
    // after that, so they are not touched past the removal.
    Handle<GameObject> alive(body);
    Collider& collider = *body.GetComponent<Collider>();
    ASSERT_TRUE(collider.enabled());
    First().ReceiveDamage(1000.0f);
    EXPECT_FALSE(collider.enabled()) << "nothing hits or finds it any more";
    EXPECT_TRUE(body.GetComponent<NavMeshAgent>()->isStopped());
    // Taken before the next frame, so a drift in the very frame after the hit would count against
    // the enemy too.
    const glm::vec3 diedAt = Where();
    scene.run.Step();
    EXPECT_EQ(body.GetComponent<Animator>()->currentState(), "Die");
    EXPECT_EQ(scene.Count(R"("event":"sfx","clip":"enemyDeath")"), 1u);

    // One frame plus 1.9 s is still short of the two seconds, and the further 0.15 s goes past
    // them, which pins the removal to that narrow window. The haptic belongs to the removal and
    // not to the hit, hence the count of zero in between.
    scene.run.RunUntil(scene.run.engine.clock().time + 1.9);
    ASSERT_TRUE(alive);
    EXPECT_LT(glm::distance(Where(), diedAt), 1e-3f) << "it does not walk on while the level goes on";
    EXPECT_EQ(scene.Count(R"("event":"haptic")"), 0u);
    scene.run.RunUntil(scene.run.engine.clock().time + 0.15);
    EXPECT_FALSE(alive);
    EXPECT_EQ(scene.Count(R"("event":"haptic","preset":"MediumImpact")"), 1u);
    EXPECT_TRUE(scene.game.isPlayingLevel) << "one of four";
}

TEST_F(EnemyTest, ItsRemovalShowsTheEffectAndTheCoinsAboveIt) {
    glm::vec3 textAt{0.0f};
    std::string text;
    ColorType color = ColorType::Green;
    int texts = 0;
    // The subscription is held in a local so it lasts through the test, and the text is copied
    // into a string because the view need not outlive the event.
    Subscription floating = scene.game.OnCreateFloatingTextEventHandler.Subscribe(
        [&](glm::vec3 p, std::string_view t, ColorType c) { textAt = p, text = t, color = c, ++texts; });
    First().ReceiveDamage(1000.0f);
    const glm::vec3 diedAt = Where();
    scene.run.RunUntil(scene.run.engine.clock().time + 2.1);
    ASSERT_EQ(texts, 1);
    // The 3 is the grunt's coinsToGive from the default LevelSetup; change it there and this text
    // changes too.
    EXPECT_EQ(text, "<sprite index=1>+3");
    EXPECT_EQ(color, ColorType::Yellow);
    // Both offsets are measured from where the enemy died: the text appears 1 m above that point
    // and the effect 0.5 m above it.
    EXPECT_LT(glm::distance(textAt, diedAt + glm::vec3(0.0f, 1.0f, 0.0f)), 1e-3f);
    GameObject* effect = scene.run.scene().Find("DeathEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(glm::distance(effect->transform().position(), diedAt + glm::vec3(0.0f, 0.5f, 0.0f)), 1e-3f);
}

// Each kind pays its own coins and energy, once, after counting the death.
struct RewardCase {
    const char* label;
    const char* kind;
    int coins, energy;
};

class EnemyRewardTest : public ::testing::TestWithParam<RewardCase> {};

TEST_P(EnemyRewardTest, AKillPaysTheKindsCoinsAndEnergy) {
    const RewardCase& c = GetParam();
    // A single weighted kind makes each draw certain. Spawns fall at 0, 0.5 and 1.0 s, so at 0.6 s
    // two enemies are out and the third keeps the wave open after both are killed.
    LevelScene scene({.level = {{Wave(3, 0.5f, {{c.kind, 1.0f}})}}});
    scene.run.RunUntil(0.6);
    ASSERT_EQ(scene.LivingEnemies().size(), 2u);
    scene.LivingEnemies()[0]->ReceiveDamage(1000.0f);
    // No frame runs between the hit and these checks, so the reward has to be paid within
    // ReceiveDamage itself.
    EXPECT_EQ(GameController::GameModel().currentlevelCoins, c.coins);
    EXPECT_EQ(GameController::GameModel().currentlevelEnergy, c.energy);
    EXPECT_EQ(scene.level.currentWaveProgression, 1);
    // The list is fetched again and now leaves out the first victim, so index 0 is the second
    // enemy. The doubled totals also show that the first kill was not paid twice.
    scene.LivingEnemies()[0]->ReceiveDamage(1000.0f);
    EXPECT_EQ(GameController::GameModel().currentlevelCoins, 2 * c.coins);
    EXPECT_EQ(GameController::GameModel().currentlevelEnergy, 2 * c.energy);
}

const RewardCase kRewards[] = {
    {"grunt", "grunt", 3, 2},
    {"runner", "runner", 5, 7},
};
INSTANTIATE_TEST_SUITE_P(Kinds, EnemyRewardTest, ::testing::ValuesIn(kRewards), test::LabelName());

// A gear's death takes it off the ring at once; only the main gear's is a defeat.
struct GearDeathCase {
    const char* label;
    // Index into currentGears before the hit; slot 0 holds the main gear.
    std::size_t slot;
    bool isDefeat;
};

class GearDeathTest : public ::testing::TestWithParam<GearDeathCase> {};

TEST_P(GearDeathTest, LeavesTheRingAtOnceAndPaysNothing) {
    const GearDeathCase& c = GetParam();
    LevelScene scene;
    scene.run.Step();
    scene.run.Step();  // the gears have started: full HP
    PlayfieldController& ring = scene.ring;
    ASSERT_EQ(ring.currentGears.size(), 4u);
    Gear* dying = ring.currentGears[c.slot].Get();
    // The survivors are noted in ring order. Losing slot 2 should leave the old 0, 1 and 3 at 0, 1
    // and 2, with the gap closed and the order kept.
    std::vector<Gear*> rest;
    for (const Handle<Gear>& g : ring.currentGears) {
        if (g.Get() != dying) rest.push_back(g.Get());
    }
    Handle<GameObject> alive(dying->gameObject());
    dying->gameUnit->ReceiveDamage(1000.0f);

    // From here to the next Step no frame runs, so these checks see just what the hit caused on
    // the spot: the ring, the defeat, the sound and the haptic. For an enemy the haptic waits for
    // the removal instead.
    ASSERT_EQ(ring.currentGears.size(), 3u);
    for (std::size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(ring.currentGears[i].Get(), rest[i]) << "slot " << i;
    EXPECT_EQ(scene.Count(R"("event":"screen_opened","type":"Defeat")"), c.isDefeat ? 1u : 0u);
    EXPECT_EQ(scene.Count(R"("name":"level_failed")"), c.isDefeat ? 1u : 0u);
    EXPECT_EQ(scene.game.isPlayingLevel, !c.isDefeat);
    EXPECT_EQ(scene.Count(R"("event":"sfx","clip":"gearDestroy")"), 1u);
    EXPECT_EQ(scene.level.currentWaveProgression, 0);
    EXPECT_EQ(GameController::GameModel().currentlevelCoins, 0);
    EXPECT_EQ(GameController::GameModel().currentlevelEnergy, 0);
    EXPECT_EQ(scene.Count(R"("event":"floating_text")"), 0u);
    EXPECT_EQ(scene.Count(R"("event":"haptic","preset":"MediumImpact")"), 1u);
    // The gear leaves the ring at once, but its object lasts until a frame has run, without an
    // enemy's two-second delay.
    scene.run.Step();
    EXPECT_FALSE(alive);
}

const GearDeathCase kGearDeaths[] = {
    {"main_gear", 0, true},
    {"another_gear", 2, false},
};
INSTANTIATE_TEST_SUITE_P(Gears, GearDeathTest, ::testing::ValuesIn(kGearDeaths), test::LabelName());

}  // namespace
}  // namespace gw
