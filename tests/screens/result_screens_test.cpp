// The victory and defeat screens on the real play scenes: what they show and play, and where their buttons lead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/saving_system.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/level_view.h"
#include "screens/result_views.h"
#include "screens_run.h"
#include "support/param_name.h"

namespace gw {
namespace {

using test::ScreensRun;

// Drives a real play scene to a win or a loss, then compares three kinds of evidence: the event
// log, the live UI and the save file. A run starts from a save holding a chosen level index; the
// outcome comes from calling the controller directly or from a scripted blow to the gears. Frames
// must be stepped between cause and check, since a screen starts and a scene loads on a later
// frame. The index in memory and the one on disk can differ after the last level, so the file is
// parsed here separately, with -1 standing for an unreadable record.
int SavedIndex(const ScreensRun& run) {
    std::string error;
    const auto record = SavingSystem<GameModel>::FromJson(run.dir().Read("GameModel"), error);
    EXPECT_TRUE(record) << error;
    return record ? record->currentlevelIndex : -1;
}

// Winning in scene `scene` with the save at `savedIndex`.
struct VictoryCase {
    const char* label;
    int scene;
    // Zero-based, while scenes and the level texts count from one: index 3 is played in scene 4
    // and shown as "Level 4".
    int savedIndex;
    const char* shown;  // the victory line
    int nextScene;
};

class VictoryScreen : public ::testing::TestWithParam<VictoryCase> {};

TEST_P(VictoryScreen, SavesTheAdvancedIndexNamesTheNextLevelAndLoadsItsScene) {
    const VictoryCase& c = GetParam();
    ScreensRun game(c.scene, test::SaveText(c.savedIndex));
    // The scene needs a frame to start before the win is declared, and the step after the win lets
    // the victory screen start and fill in its text.
    game.run().Step();
    game.play().Find<GameController>().Victory();
    game.run().Step();
    EXPECT_EQ(SavedIndex(game), c.savedIndex + 1);
    EXPECT_EQ(game.Ui<Text>("LeveIndexText").text, c.shown);
    game.RunScript("at 0.5 click NextLevelButton\n");
    game.run().RunUntil(0.55);
    ASSERT_EQ(game.run().engine.activeScene()->index(), c.nextScene);
    // Past the last level the button sets the index in memory back to 0, but the file must keep
    // the advanced value.
    EXPECT_EQ(SavedIndex(game), c.savedIndex + 1) << "the reset is not saved";
    // The new scene reads the record again: its HUD names the advanced level.
    game.run().Step();
    // One is added for the win and one for counting from one: a save at 0 becomes 1 and reads
    // "Level 2".
    EXPECT_EQ(game.Ui<Text>("LevelIndexText").text, "Level " + std::to_string(c.savedIndex + 2));
}

// Index 9 advances to 10, which has no scene 11, so the text still says "Level 11" while the
// button leads to scene 1. A save already at 10 goes the same way with "Level 12".
INSTANTIATE_TEST_SUITE_P(Levels, VictoryScreen,
                         ::testing::Values(VictoryCase{"FirstLevel", 1, 0, "Level 2", 2},
                                           VictoryCase{"FourthLevel", 4, 3, "Level 5", 5},
                                           VictoryCase{"LastLevel", 10, 9, "Level 11", 1},
                                           VictoryCase{"PastTheLastLevel", 1, 10, "Level 12", 1}),
                         test::LabelName{});

// The two screens' openings: pop-in constants, animations, sound and haptic preset.
struct OpeningCase {
    const char* label;
    bool isVictory;
    // Parts start at a scale of 1 / startDivisor: about 0.001 for 999 and about 0.01 for 99.
    float startDivisor;
    double startDelay;
    const char* first;
    double idleAfter;  // seconds after the first animation started
    const char* clip;
    const char* haptic;
};

class ResultOpening : public ::testing::TestWithParam<OpeningCase> {
protected:
    // Opens the screen under test, so a test body begins with the pop-in just under way and its
    // clock reading serves as the opening time.
    ResultOpening() {
        game.run().Step();
        GameController& controller = game.play().Find<GameController>();
        if (GetParam().isVictory) {
            controller.Victory();
        } else {
            controller.Defeat();
        }
        game.run().Step();  // the screen starts
        game.run().Step();
    }
    // Both screens are reached through their common base type. The lookup is not checked for null,
    // so it is valid only while the screen exists.
    ResultView& view() {
        return *game.scene().Find(GetParam().isVictory ? "VictoryView" : "DefeatView")->GetComponent<ResultView>();
    }

    // Initialised before the constructor body runs, although it is declared below it, so the body
    // can already step the game.
    ScreensRun game{1, test::SaveText(0)};
};

TEST_P(ResultOpening, PopsItsPartsInOneAfterAnother) {
    const OpeningCase& c = GetParam();
    const std::vector<Handle<RectTransform>> rects = view().rectTransformsToAnimate;
    // Stops the test before the first two parts are indexed below.
    ASSERT_GE(rects.size(), 3u);
    const double opened = game.now();
    for (const auto& rect : rects) EXPECT_NEAR(rect->transform().localScale().x, 1.0f / c.startDivisor, 1e-6f);
    game.run().RunUntil(opened + c.startDelay - 0.05);
    EXPECT_NEAR(rects[0]->transform().localScale().x, 1.0f / c.startDivisor, 1e-6f) << "waits its start delay";
    // At 0.3 s past the delay the first part is over half grown and the second has not moved,
    // which shows that they are staggered.
    game.run().RunUntil(opened + c.startDelay + 0.3);
    EXPECT_GT(rects[0]->transform().localScale().x, 0.5f) << "the first grows";
    EXPECT_NEAR(rects[1]->transform().localScale().x, 1.0f / c.startDivisor, 1e-6f) << "the second waits its turn";
    // Allows half a second per part plus 1.1 s for the last to settle: three parts after Victory's
    // 0.25 s delay give 2.85 s from the opening.
    game.run().RunUntil(opened + c.startDelay + 0.5 * static_cast<double>(rects.size()) + 1.1);
    for (const auto& rect : rects) EXPECT_NEAR(rect->transform().localScale().x, 1.0f, 1e-5f);
}

TEST_P(ResultOpening, PlaysItsAnimationsSoundAndHaptic) {
    const OpeningCase& c = GetParam();
    game.run().RunUntil(game.now() + 2.0);
    const auto animations = game.Lines("ui_animation");
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_EQ(animations[0]["name"], c.first);
    EXPECT_EQ(animations[0]["loop"], false);
    EXPECT_EQ(animations[1]["name"], "animation_idle");
    EXPECT_EQ(animations[1]["loop"], true);
    // Events fall on frames, so the gap may be off by a frame and a half at sixty frames a second,
    // or 0.025 s.
    EXPECT_NEAR(animations[1]["t"].get<double>() - animations[0]["t"].get<double>(), c.idleAfter, 1.5 / 60.0);
    int clips = 0;
    // Only the expected clip is counted, so other sounds in the log do not matter, but playing
    // this one twice fails.
    for (const auto& line : game.Lines("sfx")) clips += line["clip"] == c.clip ? 1 : 0;
    EXPECT_EQ(clips, 1);
    int haptics = 0;
    for (const auto& line : game.Lines("haptic")) haptics += line["preset"] == c.haptic ? 1 : 0;
    EXPECT_EQ(haptics, 1);
}

// Defeat's idle animation follows after 1.3 - 0.35 = 0.95 s, well inside the two seconds the test
// above runs.
INSTANTIATE_TEST_SUITE_P(
    Screens, ResultOpening,
    ::testing::Values(OpeningCase{"Victory", true, 999.0f, 0.25f, "animation_opening", 0.9, "victory", "Success"},
                      OpeningCase{"Defeat", false, 99.0f, 1.0f, "animation", 1.3 - 0.35, "defeat", "Failure"}),
    test::LabelName{});

// Defeat's buttons, pressed in the same frame: only the first acts.
struct DefeatCase {
    const char* label;
    const char* script;
    int scene;          // the scene loaded
    std::size_t loads;  // scene loads after the defeat
};

class DefeatButtons : public ::testing::TestWithParam<DefeatCase> {};

TEST_P(DefeatButtons, LeadToOneSceneOnly) {
    const DefeatCase& c = GetParam();
    ScreensRun game(4, test::SaveText(3));
    // The blow at 0.5 s loses the level, so the defeat screen is open before the presses at 1 s.
    game.RunScript(std::string("at 0.5 damage-gears 100000\n") + c.script);
    game.run().RunUntil(0.6);
    ASSERT_EQ(game.Lines("screen_opened").size(), 1u);
    // Counted after the defeat, so the load that started the run is left out of the difference.
    const std::size_t before = game.Lines("scene_loaded").size();
    // Stops just after the presses, while Home's loading scene is still active. That scene later
    // opens a level by itself, which would change both the index and the number of loads.
    game.run().RunUntil(1.05);
    const auto loads = game.Lines("scene_loaded");
    EXPECT_EQ(loads.size() - before, c.loads);
    EXPECT_EQ(game.run().engine.activeScene()->index(), c.scene);
    EXPECT_EQ(SavedIndex(game), 3) << "defeat keeps the index";
}

// With two presses the expected scene follows the first: Retry then Home stays on 4, Home then
// Retry goes to 0, and one load is logged either way.
INSTANTIATE_TEST_SUITE_P(
    Presses, DefeatButtons,
    ::testing::Values(DefeatCase{"Retry", "at 1 click RestartButton\n", 4, 1},
                      DefeatCase{"Home", "at 1 click HomeButton\n", 0, 1},
                      DefeatCase{"RetryThenHome", "at 1 click RestartButton\nat 1 click HomeButton\n", 4, 1},
                      DefeatCase{"HomeThenRetry", "at 1 click HomeButton\nat 1 click RestartButton\n", 0, 1},
                      DefeatCase{"RetryTwice", "at 1 click RestartButton\nat 1 click RestartButton\n", 4, 1}),
    test::LabelName{});

TEST(ResultScreens, RetryStartsTheSameLevelAfresh) {
    ScreensRun game(4, test::SaveText(3));
    game.RunScript("at 0.5 damage-gears 100000\nat 1 click RestartButton\n");
    game.run().RunUntil(1.2);
    EXPECT_EQ(game.run().engine.activeScene()->name(), "Level4");
    EXPECT_EQ(game.scene().Find("DefeatView"), nullptr);
    EXPECT_TRUE(game.play().Find<GameController>().isPlayingLevel);
    EXPECT_EQ(game.Ui<Text>("LevelIndexText").text, "Level 4");
}

TEST(ResultScreens, HomeGoesToTheLoadingSceneWhichOpensTheSavedLevel) {
    ScreensRun game(1, test::SaveText(0));
    game.run().Step();
    game.play().Find<GameController>().Victory();  // the save now says the second level
    // Lose the second level, then go home from its defeat screen.
    game.RunScript("at 0.5 click NextLevelButton\nat 1 damage-gears 100000\nat 1.5 click HomeButton\n");
    game.run().RunUntil(1.6);
    ASSERT_EQ(game.run().engine.activeScene()->index(), 0);
    // The loading scene moves on by itself within this wait. The saved index is 1, so it opens
    // scene 2.
    game.run().RunUntil(game.now() + 2.1);
    EXPECT_EQ(game.run().engine.activeScene()->index(), 2);
    game.run().Step();
    EXPECT_EQ(game.Ui<Text>("LevelIndexText").text, "Level 2");
}

TEST(ResultScreens, TheNextLevelButtonActsOnce) {
    ScreensRun game(10, test::SaveText(9));
    game.run().Step();
    game.play().Find<GameController>().Victory();
    game.run().Step();
    VictoryView& view = *game.scene().Find("VictoryView")->GetComponent<VictoryView>();
    // Called directly, so the second call below also gets past the disabled button and tests the
    // view's own guard.
    view.NextLevelButtonPressed();
    // Winning index 9 made it 10, past the last scene, and the press wrapped it to 0.
    EXPECT_EQ(GameController::GameModel().currentlevelIndex, 0) << "reset in memory";
    GameController::GameModel().currentlevelIndex = 4;  // a second press would now aim at scene 5
    view.NextLevelButtonPressed();
    EXPECT_TRUE(view.isButtonPressed());
    EXPECT_FALSE(view.nextLevelButton->interactable);
    game.run().Step();
    // Scene 1 comes from the first press, when the index was 0. Had the second press counted,
    // index 4 would have led to scene 5.
    EXPECT_EQ(game.run().engine.activeScene()->index(), 1);
}

}  // namespace
}  // namespace gw
