// The first-level tutorial on the real play scene: who sees it, its slides, the save and the pause it holds.
#include <gtest/gtest.h>

#include <string>

#include "core/game_controller.h"
#include "core/saving_system.h"
#include "levels/level_controller.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "screens/tutorial_controller.h"
#include "screens_run.h"
#include "support/param_name.h"

namespace gw {
namespace {

using test::ScreensRun;

// Starts the play scene from saved records made by Save and follows the tutorial box through three
// kinds of evidence: the controller and its box, the logged event lines, and the isPlayingLevel
// flag that the box holds down. Each test builds its own run and moves time on by stepping frames
// or running to a given second, and the scene's objects are looked up after the first frames have
// passed. The pause tests close the box by a direct call, while other tests send a scripted click
// to the button. One test hands the same folder to two runs, so that only what was saved links
// them.
std::string Save(int levelIndex, bool isShown) {
    GameModel record;
    record.currentlevelIndex = levelIndex;
    record.isStartTutorialWasShown = isShown;
    return SavingSystem<GameModel>::ToJson(record);
}

// Returns a count and not a yes or no, so a test can tell a box that opened twice from one that
// opened once.
std::size_t States(ScreensRun& game, const char* state) {
    std::size_t n = 0;
    for (const auto& line : game.Lines("tutorial")) n += line["state"] == state ? 1u : 0u;
    return n;
}

// Who sees the box: a record at the first level that has not seen it.
struct WhoCase {
    const char* label;
    // With nullopt the run is given no record at all, which is how the new player's case differs
    // from a saved record that has not seen the box.
    std::optional<std::string> save;
    // Scene 1 goes with level index 0 and scene 4 with index 3. The last case pairs scene 1 with
    // index 2 on purpose: the record's level decides, so being in the first scene is not enough.
    int scene;
    bool isShown;
};

class TutorialShown : public ::testing::TestWithParam<WhoCase> {};

TEST_P(TutorialShown, OnlyOnTheFirstLevelOfARecordThatHasNotSeenIt) {
    const WhoCase& c = GetParam();
    ScreensRun game(c.scene, c.save);
    // The frames have to pass before anything is read, so that a box that is due has opened and
    // written its lines.
    game.run().StepFrames(3);
    TutorialController& tutorial = game.play().Find<TutorialController>();
    EXPECT_EQ(tutorial.isBoxOpen(), c.isShown);
    EXPECT_EQ(States(game, "opened"), c.isShown ? 1u : 0u);
    // This is checked in both directions: with the box the flag is off, and without it play must
    // already be running, so a pause left on by a box that never showed would fail too.
    EXPECT_EQ(game.play().Find<GameController>().isPlayingLevel, !c.isShown) << "only the box holds the first wave";
    if (c.isShown) {
        // The file is read while the box is still open. That pins the save to the opening: if it
        // waited for the close, a player who quit with the box up would see it again.
        std::string error;
        const auto saved = SavingSystem<GameModel>::FromJson(game.dir().Read("GameModel"), error);
        // An assertion and not an expectation, because the next line dereferences the record.
        ASSERT_TRUE(saved) << error;
        EXPECT_TRUE(saved->isStartTutorialWasShown) << "saved as it opens";
    }
}

INSTANTIATE_TEST_SUITE_P(Records, TutorialShown,
                         ::testing::Values(WhoCase{"NewPlayer", std::nullopt, 1, true},
                                           WhoCase{"FirstLevelNotSeen", Save(0, false), 1, true},
                                           WhoCase{"FirstLevelSeen", Save(0, true), 1, false},
                                           WhoCase{"LaterLevelNeverSeen", Save(3, false), 4, false},
                                           WhoCase{"LaterLevelInTheFirstScene", Save(2, false), 1, false}),
                         test::LabelName{});

TEST(Tutorial, AFreshFolderShowsItOnceAndTheNextRunWithThatFolderHasNone) {
    test::TempDir dir;
    {
        // The inner scope destroys the first run before the second one starts, so the two share
        // nothing but the contents of the folder.
        test::PlaySceneRun first(dir);
        first.run.StepFrames(3);
        EXPECT_EQ(first.run.EventsWith(R"("event":"tutorial","state":"opened")").size(), 1u);
    }  // quit with the box still up
    test::PlaySceneRun second(dir);
    second.run.StepFrames(3);
    // The filter names no state, so a line for opening, closing or closed would fail alike.
    EXPECT_TRUE(second.run.EventsWith(R"("event":"tutorial")").empty());
    EXPECT_TRUE(second.Find<GameController>().isPlayingLevel);
}

TEST(Tutorial, RestartingTheFirstLevelDoesNotShowItAgain) {
    ScreensRun game;
    game.run().StepFrames(3);
    game.run().services().LoadScene(1);
    game.run().StepFrames(3);
    // The log spans both loads of the scene. The single line comes from the first load, so a total
    // of 1 means that the second load added none.
    EXPECT_EQ(States(game, "opened"), 1u);
    EXPECT_FALSE(game.play().Find<TutorialController>().isBoxOpen());
}

TEST(Tutorial, TheBoxSlidesUpAndFadesInThenFurtherUpAndOutAndEndsSwitchedOff) {
    ScreensRun game;
    game.run().Step();
    TutorialController& tutorial = game.play().Find<TutorialController>();
    RectTransform& box = *tutorial.tutorialBox_Start;
    const CanvasGroup& group = *tutorial.tutorialBox_Start_CG;
    // Taken one frame after the start, while the box is still at its lowest point. From a start
    // height y the box rests at y + offset and ends, once closed, at y + 2 * offset; both later
    // height checks build on this value.
    const float restY = box.anchoredPosition.y + tutorial.offset;  // it starts its offset below
    EXPECT_TRUE(box.gameObject().activeSelf());
    // The tolerance leaves room for a fade that has already moved a little in the first frame.
    EXPECT_NEAR(group.alpha(), 0.0f, 0.05f);
    const double opened = game.now();
    // A quarter of a second in, the box must be strictly between its two heights, which rules out
    // a jump to the end. By 0.55 s it must have arrived.
    game.run().RunUntil(opened + 0.25);
    EXPECT_GT(box.anchoredPosition.y, restY - tutorial.offset);
    EXPECT_LT(box.anchoredPosition.y, restY);
    game.run().RunUntil(opened + 0.55);
    EXPECT_NEAR(box.anchoredPosition.y, restY, 1e-3f);
    EXPECT_NEAR(group.alpha(), 1.0f, 1e-5f);

    // The script uses the run's clock, so the click comes at 1 s, well after the opening has
    // ended. The check at 1.25 s then falls in the middle of the closing slide and the one at 1.6
    // s after it.
    game.RunScript("at 1 click TutorialCloseButton\n");
    game.run().RunUntil(1.25);
    EXPECT_TRUE(box.gameObject().activeSelf()) << "still going";
    EXPECT_GT(box.anchoredPosition.y, restY);
    game.run().RunUntil(1.6);
    EXPECT_FALSE(box.gameObject().activeSelf());
    EXPECT_NEAR(box.anchoredPosition.y, restY + tutorial.offset, 1e-3f) << "stays raised";
    EXPECT_NEAR(group.alpha(), 0.01f, 1e-4f) << "the fade stops short of 0";
    EXPECT_EQ(States(game, "closed"), 1u);
}

// What the play flag is when the box has closed, after something else happened while it was up.
struct PauseCase {
    const char* label;
    enum Event { Nothing, Victory, Defeat, Store } event;  // at 1 s
    int presses;                                           // of the close, at 2 s
    bool isPlayingAfter;
    // Counted apart from the final flag, because the flag alone cannot tell whether the tutorial
    // or some other code switched play back on.
    std::size_t resumes;  // "play_flag" on by the tutorial
};

class TutorialPause : public ::testing::TestWithParam<PauseCase> {};

// The box opens at the start, the event comes at 1 s, the close at 2 s and the reading at 3 s.
// That leaves the closing slide a full second, more than the 0.6 s the slide test gives it.
TEST_P(TutorialPause, ClosingPutsBackWhatThePauseFoundOnlyIfItIsStillInForce) {
    const PauseCase& c = GetParam();
    ScreensRun game;
    game.run().Step();
    GameController& controller = game.play().Find<GameController>();
    EXPECT_FALSE(controller.isPlayingLevel) << "the first wave waits for the box";
    game.run().RunUntil(1.0);
    // The wave ends while the tutorial already holds the flag down. Closing the box must then
    // leave play stopped, although the box found it running when it opened.
    if (c.event == PauseCase::Store) game.play().Find<LevelController>().FinishWave();
    if (c.event == PauseCase::Victory || c.event == PauseCase::Defeat) {
        controller.isPlayingLevel = true;  // as the last kill or the main gear's death would find it
        if (c.event == PauseCase::Victory) controller.Victory();
        if (c.event == PauseCase::Defeat) controller.Defeat();
    }
    game.run().RunUntil(2.0);
    // Straight to the box: a screen over it would take a click.
    for (int i = 0; i < c.presses; ++i) game.play().Find<TutorialController>().CloseTutorialBox_01();
    game.run().RunUntil(3.0);
    EXPECT_EQ(controller.isPlayingLevel, c.isPlayingAfter);
    std::size_t resumes = 0;
    for (const auto& line : game.Lines("play_flag"))
        resumes += line["on"] == true && line["by"] == "TutorialController" ? 1u : 0u;
    // Two presses in a row must still give one resume and one closed line, so the second press may
    // not start the closing again. After a victory, a defeat or the store the count is 0.
    EXPECT_EQ(resumes, c.resumes);
    EXPECT_EQ(States(game, "closed"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Closes, TutorialPause,
                         ::testing::Values(PauseCase{"Alone", PauseCase::Nothing, 1, true, 1},
                                           PauseCase{"PressedTwice", PauseCase::Nothing, 2, true, 1},
                                           PauseCase{"AfterAVictory", PauseCase::Victory, 1, false, 0},
                                           PauseCase{"AfterADefeat", PauseCase::Defeat, 1, false, 0},
                                           PauseCase{"WithTheStoreOpen", PauseCase::Store, 1, false, 0}),
                         test::LabelName{});

TEST(Tutorial, TheCloseButtonDismissesItAndPlayResumes) {
    ScreensRun game;
    game.RunScript("at 1 click TutorialCloseButton\n");
    game.run().RunUntil(1.6);
    // Shows that the scripted click really reached the box, a step that the pause tests skip by
    // calling the close method themselves.
    EXPECT_EQ(States(game, "closing"), 1u);
    EXPECT_TRUE(game.play().Find<GameController>().isPlayingLevel);
}

}  // namespace
}  // namespace gw
