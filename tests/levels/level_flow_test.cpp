// A real play scene: the starting ring, spawning, walking, wave flow and the end of the level.
#include <gtest/gtest.h>

#include <cmath>

#include "core/game_controller.h"
#include "levels/level_controller.h"
#include "levels/wave_model.h"
#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/base/random.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "support/play_scene.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

class LevelFlowTest : public ::testing::Test {
protected:
    LevelFlowTest() {
        play.run.Step();
        play.run.Step();  // the starting gears have started: their HP is full
    }

    std::vector<GameUnit*> Enemies() {
        std::vector<GameUnit*> out;
        for (GameObject* object : play.run.scene().AllObjects()) {
            GameUnit* unit = object->GetComponent<GameUnit>();
            if (unit && unit->unitType == UnitType::Enemy && unit->currentHP > 0.0f) out.push_back(unit);
        }
        return out;
    }
    // The script action tools and tests use: every living enemy takes the hit.
    void DamageAll(float damage) {
        for (GameUnit* enemy : Enemies()) enemy->ReceiveDamage(damage);
    }
    // Spawns the whole current wave, lets them start, then kills them all.
    void ClearWave() {
        LevelController& level = play.Find<LevelController>();
        const WaveModel& wave = *level.currentWave;
        play.run.RunUntil(play.run.engine.clock().time +
                          static_cast<double>(wave.charachterCreationRate) * wave.unitsAmount + 0.1);
        DamageAll(10000.0f);
        play.run.Step();
    }
    std::size_t Count(const std::string& needle) { return play.run.EventsWith(needle).size(); }

    test::TempDir dir;
    test::PlaySceneRun play{dir};
};

TEST_F(LevelFlowTest, StartingRingHasTheMainGearInSlotZeroOnTheRadius) {
    PlayfieldController& ring = play.Find<PlayfieldController>();
    ASSERT_EQ(ring.currentGears.size(), static_cast<std::size_t>(ring.gearsStartCount) + 1);
    EXPECT_TRUE(ring.currentGears[0]->gameObject().CompareTag("MainGear"));
    play.run.RunUntil(1.0);
    const glm::vec3 slot0 = ring.currentGears[0]->transform().position();
    EXPECT_NEAR(slot0.x, 2.7003f, 1e-3f);
    EXPECT_NEAR(slot0.z, 0.0f, 1e-3f);
    EXPECT_EQ(Count(R"("name":"level_started","level":0)"), 1u);
}

TEST_F(LevelFlowTest, EnemiesSpawnOnScheduleOnTheGroundAndWalkToTheOrigin) {
    LevelController& level = play.Find<LevelController>();
    const double rate = static_cast<double>(level.currentWave->charachterCreationRate);
    play.run.RunUntil(rate * 2.0 + 0.05);
    const auto spawned = play.run.EventsWith(R"("event":"unit_spawned")");
    ASSERT_EQ(spawned.size(), 3u);
    ASSERT_EQ(level.currentWaveEnemies.size(), 3u);
    for (std::size_t i = 0; i < spawned.size(); ++i) {
        // Each wait ends on the first frame at or after its time, so a spawn
        // may lag by up to a frame per wait before it.
        const double earliest = rate * static_cast<double>(i);
        const double t = std::stod(spawned[i].substr(5));  // {"t":...
        EXPECT_GE(t, earliest - 1e-6) << spawned[i];
        EXPECT_LE(t, earliest + static_cast<double>(i) / 60.0 + 1e-6) << spawned[i];
    }
    GameUnit& first = *level.currentWaveEnemies[0];
    const glm::vec3 start = first.transform().position();
    EXPECT_FLOAT_EQ(start.y, 0.0f);
    play.run.RunUntil(play.run.engine.clock().time + 2.0);
    const glm::vec3 later = first.transform().position();
    EXPECT_LT(glm::length(later), glm::length(start) - 1.0f) << "walks towards the origin";
    EXPECT_FLOAT_EQ(later.y, 0.0f);
}

TEST_F(LevelFlowTest, EnemiesStandStillWhileTheLevelIsNotPlayed) {
    play.run.RunUntil(0.5);
    GameController& game = play.Find<GameController>();
    game.isPlayingLevel = false;
    GameUnit& enemy = *play.Find<LevelController>().currentWaveEnemies[0];
    play.run.Step();
    const glm::vec3 stopped = enemy.transform().position();
    play.run.RunUntil(play.run.engine.clock().time + 1.0);
    EXPECT_LT(glm::length(enemy.transform().position() - stopped), 1e-3f);
}

TEST_F(LevelFlowTest, ClearingWavesOpensTheStoreBetweenThemAndWinsAfterTheLast) {
    LevelController& level = play.Find<LevelController>();
    GameController& game = play.Find<GameController>();
    const int waves = static_cast<int>(level.currentLevel->waves.size());
    ASSERT_GE(waves, 2);
    for (int wave = 0; wave < waves; ++wave) {
        ASSERT_TRUE(game.isPlayingLevel) << "wave " << wave;
        const int coinsBefore = GameController::GameModel().currentlevelCoins;
        ClearWave();
        EXPECT_EQ(level.currentLevelWave, wave + 1);
        EXPECT_GT(GameController::GameModel().currentlevelCoins, coinsBefore);
        if (wave + 1 < waves) {
            EXPECT_FALSE(game.isPlayingLevel);
            EXPECT_EQ(Count(R"("event":"screen_opened","type":"GearCardsStore")"), static_cast<std::size_t>(wave + 1));
            level.StartWave();  // what the store's done button does
        }
    }
    EXPECT_EQ(Count(R"("event":"screen_opened","type":"Victory")"), 1u);
    EXPECT_EQ(Count(R"("name":"level_completed")"), 1u);
    EXPECT_EQ(Count(R"("event":"screen_opened","type":"GearCardsStore")"), static_cast<std::size_t>(waves - 1));
    EXPECT_EQ(GameController::GameModel().currentlevelIndex, 1);
}

TEST_F(LevelFlowTest, TheLastDeathCountsProgressBeforeItPaysCoins) {
    LevelController& level = play.Find<LevelController>();
    GameController& game = play.Find<GameController>();
    std::vector<std::string> order;
    Subscription progress = game.OnUpdateWaveProgressEventHandler.Subscribe([&] { order.push_back("progress"); });
    Subscription finish = game.OnWaveFinishEventHandler.Subscribe([&] { order.push_back("finish"); });
    Subscription coins = game.OnCoinsUpdateEventHandler.Subscribe([&] { order.push_back("coins"); });
    level.currentWaveLength = 1;
    play.run.RunUntil(0.1);
    DamageAll(10000.0f);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "progress");
    EXPECT_EQ(order[1], "finish");
    EXPECT_EQ(order[2], "coins");
}

TEST_F(LevelFlowTest, CoinsAndEnergyStopAtTheLargestValueInsteadOfWrapping) {
    play.run.RunUntil(0.1);
    ASSERT_FALSE(Enemies().empty());
    GameModel& record = GameController::GameModel();
    record.currentlevelCoins = 2147483647 - 1;
    record.currentlevelEnergy = 2147483647 - 1;
    DamageAll(10000.0f);
    EXPECT_EQ(record.currentlevelCoins, 2147483647);
    EXPECT_EQ(record.currentlevelEnergy, 2147483647);
}

TEST(WaveModel, SelectsNothingWhenNoWeightIsPositive) {
    WaveModel wave;
    wave.unitsWeights = {{"never", 0.0f}, {"also never", -1.0f}};
    Random random(5);
    EXPECT_EQ(wave.SelectItem(random), nullptr);
    wave.unitsWeights.push_back({"only", 2.0f});
    ASSERT_NE(wave.SelectItem(random), nullptr);
    EXPECT_EQ(wave.SelectItem(random)->unitTitle, "only");
}

TEST_F(LevelFlowTest, ADeadEnemyLosesItsColliderAndGoesTwoSecondsLater) {
    play.run.RunUntil(0.1);
    GameUnit& enemy = *play.Find<LevelController>().currentWaveEnemies[0];
    Handle<GameObject> body(enemy.gameObject());
    DamageAll(10000.0f);
    EXPECT_EQ(Count(R"("event":"unit_died","title":"grunt","unitType":"Enemy")"), 1u);
    play.run.RunUntil(play.run.engine.clock().time + 1.9);
    ASSERT_TRUE(body);
    play.run.RunUntil(play.run.engine.clock().time + 0.2);
    EXPECT_FALSE(body);
    EXPECT_EQ(Count(R"("event":"haptic","preset":"MediumImpact")"), 1u);
    EXPECT_EQ(Count(R"("event":"OnCreateFloatingTextEventHandler")"), 1u);
}

TEST_F(LevelFlowTest, TheMainGearsDeathIsOneDefeat) {
    PlayfieldController& ring = play.Find<PlayfieldController>();
    GameUnit& main = *ring.currentGears[0]->gameUnit;
    main.ReceiveDamage(10000.0f);
    EXPECT_EQ(ring.currentGears.size(), 3u) << "the ring closes up without it";
    EXPECT_EQ(Count(R"("event":"screen_opened","type":"Defeat")"), 1u);
    const auto failed = play.run.EventsWith(R"("name":"level_failed")");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_FALSE(play.Find<GameController>().isPlayingLevel);
}

TEST_F(LevelFlowTest, AnotherGearsDeathClosesTheRingWithoutDefeat) {
    PlayfieldController& ring = play.Find<PlayfieldController>();
    Handle<GameObject> gone(ring.currentGears[2]->gameObject());
    ring.currentGears[2]->gameUnit->ReceiveDamage(10000.0f);
    play.run.Step();
    EXPECT_FALSE(gone);
    EXPECT_EQ(ring.currentGears.size(), 3u);
    EXPECT_TRUE(play.Find<GameController>().isPlayingLevel);
    EXPECT_EQ(Count("screen_opened"), 0u);
}

TEST_F(LevelFlowTest, RemovingEveryGearRaisesTheCircleUpdateThenDefeats) {
    PlayfieldController& ring = play.Find<PlayfieldController>();
    while (ring.currentGears.size() > 1) ring.RemoveGear(*ring.currentGears.back());
    const std::size_t updates = Count("OnUpdateCircleEventHandler");
    ring.RemoveGear(*ring.currentGears[0]);
    EXPECT_EQ(Count("OnUpdateCircleEventHandler"), updates + 1);
    EXPECT_EQ(Count(R"("event":"screen_opened","type":"Defeat")"), 1u);
}

TEST_F(LevelFlowTest, DamageAllScriptActionHitsEveryLivingEnemy) {
    play.run.RunUntil(2.0);
    const std::size_t alive = Enemies().size();
    ASSERT_GE(alive, 2u);
    std::string error;
    auto script = Script::Parse("at 2.05 damage-all 10000\n", play.run.engine.scriptActions(), error);
    ASSERT_TRUE(script) << error;
    play.run.engine.SetScript(std::move(*script));
    play.run.RunUntil(2.1);
    EXPECT_TRUE(Enemies().empty());
    EXPECT_EQ(Count(R"("event":"unit_died","title":"grunt")"), alive);
}

}  // namespace
}  // namespace gw
