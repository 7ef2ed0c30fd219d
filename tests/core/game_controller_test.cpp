// Victory and defeat, and the record a play scene starts with.
#include <gtest/gtest.h>

#include "core/game_controller.h"
#include "core/saving_system.h"
#include "support/play_scene.h"

namespace gw {
namespace {

// Tests how a level ends and which record a scene begins with. A test may first put a save into
// the directory; Start then builds the play scene, which loads it, and hands back the scene's
// controller. Outcomes are triggered by calling Victory or Defeat and judged from three sides: the
// event log, the static record in memory and the text of the save file. An outcome counts only
// while the level is being played, so tests set that flag before calling one.
class GameControllerTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::unique_ptr<test::PlaySceneRun> play;

    GameController& Start() {
        play = std::make_unique<test::PlaySceneRun>(dir);
        play->run.Step();
        // The controller belongs to the scene held by play, so the reference is good only as long
        // as that run lives.
        return play->Find<GameController>();
    }
    // Matches by text, so a longer needle narrows the count: with a screen type it counts that
    // screen, without one it counts every opened screen.
    std::size_t Count(const std::string& needle) { return play->run.EventsWith(needle).size(); }
};

TEST_F(GameControllerTest, FirstStartUsesDefaultsAndWritesOnlyTheTutorialMark) {
    GameController& game = Start();
    // Thirty more frames give a late second save or an early wave start time to show up.
    play->run.StepFrames(30);
    GameModel shown;
    shown.isStartTutorialWasShown = true;
    EXPECT_EQ(GameController::GameModel(), shown);
    EXPECT_EQ(Count(R"("text":"No save data to load")"), 1u);
    EXPECT_EQ(Count("save_written"), 1u);
    EXPECT_EQ(dir.Read("GameModel"), SavingSystem<GameModel>::ToJson(shown));
    EXPECT_FALSE(game.isPlayingLevel) << "the tutorial holds the first wave";
    EXPECT_EQ(play->run.engine.clock().targetFrameRate, 120);
}

TEST_F(GameControllerTest, ThePlayerPastTheTutorialPlaysTheFirstWaveAtOnce) {
    // Marks the tutorial as seen before the scene loads, so nothing holds the wave and no tutorial
    // save disturbs the count.
    test::TutorialSeen(dir);
    GameController& game = Start();
    play->run.StepFrames(30);
    EXPECT_TRUE(game.isPlayingLevel) << "the first wave starts by itself";
    EXPECT_EQ(Count("save_written"), 0u);
}

TEST_F(GameControllerTest, SceneLoadReplacesTheRecordFromTheFile) {
    // The values go by position: the third is the level index, 6, and the only false one is the
    // sound switch. Both differ from what a fresh record would show.
    dir.Write("GameModel", SavingSystem<GameModel>::ToJson(GameModel{0, 0, 6, 0, 0, true, false, true, true}));
    // The record is static and survives from one scene to the next, so loading must replace it;
    // otherwise 42 would remain.
    GameController::GameModel().currentlevelIndex = 42;  // unsaved change from an earlier scene
    Start();
    EXPECT_EQ(GameController::GameModel().currentlevelIndex, 6);
    EXPECT_FALSE(GameController::GameModel().isSoundOn);
    EXPECT_EQ(Count(R"("text":"Loaded: {)"), 1u);
}

TEST_F(GameControllerTest, VictoryOpensOneScreenSavesTheNextLevelAndEndsTheLevelOnce) {
    test::TutorialSeen(dir);
    GameController& game = Start();
    game.isPlayingLevel = true;
    game.Victory();
    EXPECT_FALSE(game.isPlayingLevel);
    // Read before any frame passes, so the save is written within Victory itself. The comma in the
    // needle keeps 1 from matching 10 or 15.
    EXPECT_NE(dir.Read("GameModel").find(R"("currentlevelIndex":1,)"), std::string::npos);

    // The first call cleared the playing flag, so neither of these may open a screen, save or
    // report again.
    game.Victory();
    game.Defeat();
    play->run.StepFrames(5);
    EXPECT_EQ(Count(R"("event":"screen_opened","type":"Victory")"), 1u);
    // Counting screens of any type as well rules out a defeat screen beside the victory one.
    EXPECT_EQ(Count(R"("event":"screen_opened")"), 1u);
    EXPECT_EQ(Count(R"("name":"level_completed")"), 1u);
    EXPECT_EQ(Count(R"("name":"level_failed")"), 0u);
    EXPECT_EQ(Count(R"("event":"OnVictoryEventHandler")"), 1u);
    EXPECT_EQ(Count("save_written"), 1u);
    EXPECT_EQ(GameController::GameModel().currentlevelIndex, 1);
}

TEST_F(GameControllerTest, DefeatOpensOneScreenReportsOutOfGearsAndSavesNothing) {
    test::TutorialSeen(dir);
    const std::string saved = dir.Read("GameModel");
    GameController& game = Start();
    int defeats = 0;
    Subscription counted = game.OnDefeatEventHandler.Subscribe([&] { ++defeats; });
    game.isPlayingLevel = true;
    game.Defeat();
    game.Defeat();  // the ring empties in the same frame as the main gear dies
    // A late win must not undo the defeat: the level index stays 0 and no victory screen opens.
    game.Victory();
    play->run.StepFrames(5);
    EXPECT_EQ(defeats, 1);
    EXPECT_EQ(Count(R"("event":"screen_opened","type":"Defeat")"), 1u);
    EXPECT_EQ(Count(R"("event":"screen_opened")"), 1u);
    const auto failed = play->run.EventsWith(R"("name":"level_failed")");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find(R"("reason":"Out of gears")"), std::string::npos) << failed[0];
    EXPECT_EQ(Count("save_written"), 0u);
    // The whole file is compared, so a defeat may not change even one saved field.
    EXPECT_EQ(dir.Read("GameModel"), saved);
    EXPECT_EQ(GameController::GameModel().currentlevelIndex, 0);
}

TEST_F(GameControllerTest, OutcomesWhileNotPlayingAreIgnored) {
    test::TutorialSeen(dir);
    const std::string saved = dir.Read("GameModel");
    GameController& game = Start();
    game.isPlayingLevel = false;  // as while the store is open
    game.Victory();
    game.Defeat();
    play->run.StepFrames(2);
    EXPECT_EQ(Count("screen_opened"), 0u);
    EXPECT_EQ(Count(R"("name":"level_completed")"), 0u);
    EXPECT_EQ(Count(R"("name":"level_failed")"), 0u);
    EXPECT_EQ(dir.Read("GameModel"), saved);
}

TEST_F(GameControllerTest, EveryRaiseIsLoggedEvenWithoutSubscribers) {
    GameController& game = Start();
    // Starting the scene may already have raised these events, so the counts are taken first and
    // only the increase is checked.
    const std::size_t waveStarts = Count(R"("event":"OnWaveStartEventHandler")");
    const std::size_t texts = Count(R"("event":"OnCreateFloatingTextEventHandler")");
    game.OnWaveStartEventHandler.Raise();
    game.OnCreateFloatingTextEventHandler.Raise({1, 2, 3}, "+5", ColorType::Green);
    EXPECT_EQ(Count(R"("event":"OnWaveStartEventHandler")"), waveStarts + 1);
    EXPECT_EQ(Count(R"("event":"OnCreateFloatingTextEventHandler")"), texts + 1);
}

TEST_F(GameControllerTest, ARejectedSaveIsKeptWhenTheDefaultsAreSaved) {
    // The sound switch is text where a true or false belongs. That one field rejects the whole
    // record, so the 500 coins and level 5 are not taken over either.
    const std::string progress = R"({"softCurrencyAmount":500,"currentlevelIndex":5,"isSoundOn":"off"})";
    dir.Write("GameModel", progress);
    GameController& game = Start();
    GameModel startedOver;
    startedOver.isStartTutorialWasShown = true;  // the defaults' first level shows the tutorial again
    EXPECT_EQ(GameController::GameModel(), startedOver);
    game.isPlayingLevel = true;
    game.Victory();
    // The rejected text must survive unchanged in its own file, even though the victory has since
    // saved a new record under the usual name.
    EXPECT_EQ(dir.Read("GameModel.broken"), progress);
    EXPECT_NE(dir.Read("GameModel").find(R"("currentlevelIndex":1,)"), std::string::npos);
    // The notice appears once, although saving happens both for the tutorial mark and for the
    // victory.
    EXPECT_EQ(Count("is kept as"), 1u);
}

TEST_F(GameControllerTest, AProgressWrittenWithFloatsIsTakenAsIs) {
    // Whole numbers written with a decimal point are accepted: 500.0 loads as 500, and 5.0 loads
    // as level 5, which the victory raises to 6. With nothing rejected, no broken copy appears.
    dir.Write("GameModel", R"({"softCurrencyAmount":500.0,"currentlevelIndex":5.0})");
    GameController& game = Start();
    game.isPlayingLevel = true;
    game.Victory();
    EXPECT_EQ(GameController::GameModel().softCurrencyAmount, 500);
    EXPECT_EQ(GameController::GameModel().currentlevelIndex, 6);
    EXPECT_FALSE(dir.Exists("GameModel.broken"));
}

TEST_F(GameControllerTest, VictoryAtTheLastLevelIndexStaysThereInsteadOfGoingNegative) {
    // 2147483647 is the largest value a 32-bit int holds. Adding one would overflow, so the
    // victory has to leave the index as it is, in memory and in the file.
    dir.Write("GameModel", SavingSystem<GameModel>::ToJson(GameModel{0, 0, 2147483647, 0, 0, true, true, true, true}));
    GameController& game = Start();
    game.isPlayingLevel = true;
    game.Victory();
    EXPECT_EQ(GameController::GameModel().currentlevelIndex, 2147483647);
    EXPECT_NE(dir.Read("GameModel").find(R"("currentlevelIndex":2147483647,)"), std::string::npos);
}

}  // namespace
}  // namespace gw
