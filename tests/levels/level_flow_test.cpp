// The level's start, its waves from start to finish, and the store or victory after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_scene.h"
#include "support/event_lines.h"
#include "support/param_name.h"
#include "levels/wave_model.h"
#include "platform/base/random.h"

namespace gw {
namespace {

using test::LevelScene;
using test::LevelSetup;
using test::Wave;

// Drives whole levels through LevelScene and watches them from two sides: subscriptions record the
// controller's state at the moment an event is raised, and the log shows which screens and
// analytics lines came out. A level starts on the first step, a wave ends when its enemies are
// dead, and StartWave moves on from the store. Several tests check the order within a single death
// or start, because listeners read state that must already be updated.
TEST(LevelStart, ZeroesTheRecordsCoinsAndEnergyBeforeAnnouncingThem) {
    GameModel saved;
    saved.currentlevelIndex = 4;
    saved.currentlevelCoins = 17;
    saved.currentlevelEnergy = 9;
    LevelScene scene({.saved = saved});
    // Without this check the test could pass on a record that was zero from the beginning.
    ASSERT_EQ(GameController::GameModel().currentlevelCoins, 17) << "the record is loaded before the level starts";
    std::vector<int> coins, energy;
    // The listener reads the record instead of an argument, so it catches an announcement made
    // before the reset. Subscribing ahead of the first step is needed to see it at all.
    Subscription c = scene.game.OnCoinsUpdateEventHandler.Subscribe(
        [&] { coins.push_back(GameController::GameModel().currentlevelCoins); });
    Subscription e = scene.game.OnEnergyUpdateEventHandler.Subscribe(
        [&] { energy.push_back(GameController::GameModel().currentlevelEnergy); });
    scene.run.Step();
    // One entry of zero means one announcement, made after the 17 was cleared.
    EXPECT_EQ(coins, std::vector<int>{0});
    EXPECT_EQ(energy, std::vector<int>{0});
    EXPECT_EQ(scene.Count(R"("name":"level_started","level":4)"), 1u) << "the zero-based level index";
}

TEST(LevelStart, AnnouncesTheLevelLaysTheRingOutThenStartsTheFirstWave) {
    LevelScene scene;
    scene.run.Step();
    std::vector<std::string> order;
    for (const auto& line : test::JsonLines(scene.run.engine.eventLog())) {
        const std::string event = line["event"];
        if (event == "analytics") {
            // Analytics lines share one event name, so their own name takes its place in the
            // order.
            order.push_back(line["name"]);
        } else if (event.starts_with("On")) {
            order.push_back(event);
        }
    }
    // The four circle updates match the four gears counted below.
    const std::vector<std::string> expected{
        "OnLevelStartEventHandler",   "OnUpdateCircleEventHandler",
        "OnUpdateCircleEventHandler", "OnUpdateCircleEventHandler",
        "OnUpdateCircleEventHandler", "OnCoinsUpdateEventHandler",
        "OnEnergyUpdateEventHandler", "level_started",
        "OnWaveStartEventHandler",
    };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(scene.ring.currentGears.size(), 4u);
    EXPECT_TRUE(scene.game.isPlayingLevel);
    // Comparing addresses shows that the current wave points into the level's own list, so that
    // list must not be reallocated while a wave is running.
    EXPECT_EQ(scene.level.currentWave, &scene.level.currentLevel->waves[0]);
}

// A level of N waves: the store opens after each wave but the last, which wins.
struct FlowCase {
    const char* label;
    std::vector<int> waveSizes;
};

class LevelFlowTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(LevelFlowTest, EachClearedWaveMovesTheCounterOnThenOpensTheStoreOrWins) {
    const std::vector<int>& sizes = GetParam().waveSizes;
    LevelSetup setup;
    // Removes the waves that the setup brings along, so the level has exactly the sizes of the
    // case.
    setup.level.waves.clear();
    for (int size : sizes) setup.level.waves.push_back(Wave(size, 0.2f));
    LevelScene scene(setup);
    LevelController& level = scene.level;
    std::vector<int> progressSeen, waveAtFinish;
    // Both listeners copy the counters while the event is being raised; reading them afterwards
    // would not show whether they had been updated in time.
    Subscription progress = scene.game.OnUpdateWaveProgressEventHandler.Subscribe(
        [&] { progressSeen.push_back(level.currentWaveProgression); });
    Subscription finish =
        scene.game.OnWaveFinishEventHandler.Subscribe([&] { waveAtFinish.push_back(level.currentLevelWave); });
    // The first step starts the level and its first wave, which the loop below expects to find
    // running.
    scene.run.Step();

    const int waves = static_cast<int>(sizes.size());
    std::vector<int> progressExpected, finishExpected;
    for (int wave = 0; wave < waves; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        ASSERT_TRUE(scene.game.isPlayingLevel);
        EXPECT_EQ(level.currentLevelWave, wave) << "the HUD shows it plus one";
        EXPECT_EQ(level.currentWave, &level.currentLevel->waves[static_cast<std::size_t>(wave)]);
        EXPECT_EQ(level.currentWaveLength, sizes[static_cast<std::size_t>(wave)]);
        EXPECT_EQ(level.currentWaveProgression, 0);
        scene.ClearWave();
        // Progress counts from 1 again in each wave: sizes 2 and 1 give 1, 2, 1.
        for (int i = 1; i <= sizes[static_cast<std::size_t>(wave)]; ++i) progressExpected.push_back(i);
        finishExpected.push_back(wave + 1);
        EXPECT_EQ(waveAtFinish, finishExpected) << "the counter names the next wave when the finish is raised";
        // The last wave opens no store, hence the cap: with three waves the expected totals after
        // each are 1, 2 and 2.
        EXPECT_EQ(scene.Count(R"("event":"screen_opened","type":"GearCardsStore")"),
                  static_cast<std::size_t>(std::min(wave + 1, waves - 1)));
        if (wave + 1 < waves) {
            EXPECT_FALSE(scene.game.isPlayingLevel) << "enemies stand still while the store is open";
            EXPECT_EQ(scene.Count(R"("event":"screen_opened","type":"Victory")"), 0u);
            scene.run.RunUntil(scene.run.engine.clock().time + 1.0);  // the player looks at the store
            level.StartWave();                                        // what its done button does
        }
    }
    EXPECT_EQ(progressSeen, progressExpected);
    EXPECT_EQ(scene.Count(R"("event":"screen_opened","type":"Victory")"), 1u);
    EXPECT_EQ(scene.Count(R"("name":"level_completed")"), 1u);
    // One store for each wave but the last plus one victory makes as many screens as waves, so no
    // other screen may have opened.
    EXPECT_EQ(scene.Count(R"("event":"screen_opened")"), static_cast<std::size_t>(waves));
    EXPECT_FALSE(scene.game.isPlayingLevel);
}

const FlowCase kFlows[] = {
    {"one_wave", {2}},
    {"two_waves", {2, 1}},
    {"three_waves", {1, 3, 2}},
};
INSTANTIATE_TEST_SUITE_P(Levels, LevelFlowTest, ::testing::ValuesIn(kFlows), test::LabelName());

// The last enemy of a wave may die while its spawning still waits out the
// rate; a quick press of the store's done button must not let that wait run
// into the next wave.
TEST(LevelFlow, ADoneRightAfterTheLastKillStartsTheNextWaveWithItsOwnCount) {
    // The third wave is there so that the second is not the last, and clearing it opens the store
    // again instead of winning.
    LevelScene scene({.level = {{Wave(2, 0.5f), Wave(3, 0.5f), Wave(1, 0.5f)}}});
    scene.ClearWave();  // the first wave's routine is in its last wait now
    ASSERT_FALSE(scene.game.isPlayingLevel);
    scene.level.StartWave();
    // Three seconds cover the second wave's spawns, which are done after about one, and the
    // leftover wait of the first, which would end within half a second.
    scene.run.RunUntil(scene.run.engine.clock().time + 3.0);
    // Two from the first wave and three from the second; a first routine that kept running could
    // add a sixth.
    EXPECT_EQ(scene.Count(R"("event":"unit_spawned")"), 5u);
    EXPECT_EQ(scene.LivingEnemies().size(), 3u);
    EXPECT_EQ(scene.level.currentLevelWave, 1);
    EXPECT_TRUE(scene.game.isPlayingLevel);
    scene.HitAllEnemies(1000.0f);
    // Killing these three at once must finish the second wave, which shows that its count was not
    // disturbed by the first one's routine.
    EXPECT_EQ(scene.level.currentLevelWave, 2);
    EXPECT_EQ(scene.Count(R"("event":"screen_opened","type":"GearCardsStore")"), 2u);
}

TEST(LevelFlow, TheLastDeathIsCountedAndFinishesTheWaveBeforeItPays) {
    LevelScene scene({.level = {{Wave(1, 1.0f), Wave(1, 1.0f)}}});
    std::vector<std::string> order;
    Subscription progress = scene.game.OnUpdateWaveProgressEventHandler.Subscribe([&] { order.push_back("progress"); });
    Subscription finish = scene.game.OnWaveFinishEventHandler.Subscribe([&] { order.push_back("finish"); });
    Subscription coins = scene.game.OnCoinsUpdateEventHandler.Subscribe([&] { order.push_back("coins"); });
    Subscription energy = scene.game.OnEnergyUpdateEventHandler.Subscribe([&] { order.push_back("energy"); });
    scene.SpawnWholeWave();
    // This has to come after the spawning and before the hit, so that the list holds nothing but
    // what the single death raises.
    order.clear();  // the level start announces coins and energy too
    scene.HitAllEnemies(1000.0f);
    // The wave is finished, and the store opened, before the reward is announced, so a finish
    // listener must not count on the last enemy's coins being in the record.
    EXPECT_EQ(order, (std::vector<std::string>{"progress", "finish", "coins", "energy"}));
    EXPECT_EQ(scene.Count(R"("event":"screen_opened","type":"GearCardsStore")"), 1u);
}

TEST(LevelFlow, ADefeatWhileTheStoreIsOpenIsIgnored) {
    LevelScene scene;
    scene.run.Step();
    scene.ClearWave();
    ASSERT_FALSE(scene.game.isPlayingLevel);
    // Damage to a gear outside play must lead to neither the defeat screen nor the analytics line,
    // or the player could lose a wave already won.
    scene.ring.currentGears[0]->gameUnit->ReceiveDamage(1000.0f);
    EXPECT_EQ(scene.Count(R"("event":"screen_opened","type":"Defeat")"), 0u);
    EXPECT_EQ(scene.Count(R"("name":"level_failed")"), 0u);
}

TEST(LevelFlow, CoinsAndEnergyStopAtTheLargestValueInsteadOfWrapping) {
    LevelScene scene;
    scene.SpawnWholeWave();
    // A reference, so the values set below land in the record that the deaths pay into.
    GameModel& record = GameController::GameModel();
    // One below the largest 32-bit int: a reward of 1 just reaches the limit, and a larger one
    // would overflow a plain signed addition, which is undefined.
    record.currentlevelCoins = 2147483647 - 1;
    record.currentlevelEnergy = 2147483647 - 1;
    scene.HitAllEnemies(1000.0f);
    EXPECT_EQ(record.currentlevelCoins, 2147483647);
    EXPECT_EQ(record.currentlevelEnergy, 2147483647);
}

TEST(WaveModel, SelectsNothingWhenNoWeightIsPositive) {
    WaveModel wave;
    // Zero and negative are both covered, since neither may be drawn and their sum is no basis for
    // a draw.
    wave.unitsWeights = {{"never", 0.0f}, {"also never", -1.0f}};
    Random random(5);
    EXPECT_EQ(wave.SelectItem(random), nullptr);
    // With one positive weight the draw has a single possible outcome, so the two calls below
    // agree although each may advance the random state.
    wave.unitsWeights.push_back({"only", 2.0f});
    ASSERT_NE(wave.SelectItem(random), nullptr);
    EXPECT_EQ(wave.SelectItem(random)->unitTitle, "only");
}

}  // namespace
}  // namespace gw
