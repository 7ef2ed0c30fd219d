// The settings screen on the real play scenes: the pause it holds and gives back, the switches, closing, and Esc.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/game_controller.h"
#include "core/game_model.h"
#include "core/saving_system.h"
#include "levels/level_controller.h"
#include "platform/app/services.h"
#include "platform/haptics/haptics.h"
#include "platform/input/key_input.h"
#include "platform/scene/find_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "screens/settings_view.h"
#include "screens_run.h"
#include "support/param_name.h"
#include "ui/base_view.h"

namespace gw {
namespace {

using test::ScreensRun;

// A player past the first level's tutorial, whose box would pause play too.
std::string SaveWith(const std::function<void(GameModel&)>& change = [](GameModel&) {}) {
    GameModel record;
    record.isStartTutorialWasShown = true;
    // Runs last, so a caller can override the tutorial flag as well. Fields it leaves alone keep
    // the defaults of GameModel.
    change(record);
    return SavingSystem<GameModel>::ToJson(record);
}

// Null when the scene holds no settings screen, which the tests use as their sign that it is gone.
// A closing screen is still found until its slide ends, so a non-null result does not mean it
// still takes input.
SettingsView* OpenSettings(ScreensRun& game) { return FindObjectOfType<SettingsView>(game.scene()); }

// The horizontal place of a switch's knob: the positive end means on, the negative end means off.
float KnobX(ScreensRun& game, const std::string& name) { return game.Ui<RectTransform>(name).anchoredPosition.x; }

// Follows one visit to the settings in script time: open at 1 s, music off at 1.5 s, close at 2 s.
// The second close click lands 0.02 s later, while the screen is sliding away, and must add no
// second closing line.
TEST(SettingsScreen, PausesAWaveSavesEachSwitchAndResumesOnOneClose) {
    ScreensRun game(1, SaveWith());
    game.RunScript(
        "at 1 click SettingsButton\n"
        "at 1.5 click MusicButton\n"
        "at 2 click CloseButton\n"
        "at 2.02 click CloseButton\n");
    GameController& controller = game.play().Find<GameController>();
    game.run().RunUntil(1.2);
    EXPECT_FALSE(controller.isPlayingLevel);
    // One line for play starting with the scene and one for the settings pausing it.
    ASSERT_EQ(game.Lines("play_flag").size(), 2u);
    EXPECT_EQ(game.Lines("play_flag").back()["on"], false);
    EXPECT_EQ(game.Lines("play_flag").back()["by"], "SettingsView");

    game.run().RunUntil(1.7);
    const auto saves = game.Lines("save_written");
    ASSERT_FALSE(saves.empty());
    EXPECT_NE(saves.back()["text"].get<std::string>().find("\"isMusicOn\":false"), std::string::npos);
    // The file must equal the text of the last logged save, so the log cannot claim a write that
    // differs from the disk.
    EXPECT_EQ(game.dir().Read("GameModel"), saves.back()["text"].get<std::string>())
        << "on disk before the handler returns";
    ASSERT_EQ(game.Lines("settings_switch").size(), 1u);
    EXPECT_EQ(game.Lines("settings_switch")[0]["switch"], "music");
    EXPECT_EQ(game.Lines("settings_switch")[0]["on"], false);

    // The close at 2 s removes the screen at about 2.4 s, so 2.6 s is late enough to find it gone.
    game.run().RunUntil(2.6);
    EXPECT_EQ(game.Lines("screen_closed").size(), 1u);
    EXPECT_TRUE(controller.isPlayingLevel);
    EXPECT_EQ(game.Lines("play_flag").back()["on"], true);
    EXPECT_EQ(OpenSettings(game), nullptr) << "gone 0.4 s after the close";
}

TEST(SettingsScreen, ADoublePressOnCloseActsOnce) {
    ScreensRun game(1, SaveWith());
    game.run().RunUntil(0.5);
    // Must come before RunScript: the script is parsed against the registered actions, and
    // ScreensRun registers only the pointer ones.
    RegisterKeyScriptActions(game.run().engine);
    game.RunScript("at 0.6 key escape\n");
    game.run().RunUntil(0.7);
    SettingsView* view = OpenSettings(game);
    ASSERT_NE(view, nullptr);
    GameController& controller = game.play().Find<GameController>();
    // Both presses are direct calls, so the disabled button cannot be what stops the second. The
    // first one resumes play.
    view->CloseButtonPressed();
    // Without this pause a repeated resume would go unnoticed, because play would already be
    // running.
    controller.SetPlayingLevel(false, "Test");  // something else pauses in between
    view->CloseButtonPressed();
    game.run().StepFrames(3);
    EXPECT_EQ(game.Lines("screen_closed").size(), 1u);
    EXPECT_FALSE(controller.isPlayingLevel) << "the second press must not resume again";
    EXPECT_FALSE(view->closeButton->interactable);
}

// Something ends or takes over the pause; closing the settings must leave play stopped.
struct KeptPauseCase {
    const char* label;
    std::function<void(ScreensRun&)> before;  // before the settings open
    std::function<void(ScreensRun&)> during;  // while they are open
};

class SettingsClose : public ::testing::TestWithParam<KeptPauseCase> {};

// The timeline is fixed: `before` runs at 1.0 s, Esc opens the settings at 1.1 s, `during` runs at
// 1.3 s and Esc closes them at 1.6 s. Play must still be stopped at 4 s, so a resume that came
// late, after the slide, would also be caught.
TEST_P(SettingsClose, DoesNotRestartPlayItDidNotPause) {
    const KeptPauseCase& c = GetParam();
    ScreensRun game(1, SaveWith());
    RegisterKeyScriptActions(game.run().engine);
    game.run().RunUntil(1.0);
    c.before(game);
    game.RunScript("at 1.1 key escape\nat 1.6 key escape\n");
    game.run().RunUntil(1.3);
    // The settings have to open even over a finished level or the store, otherwise the close below
    // would test nothing.
    ASSERT_NE(OpenSettings(game), nullptr);
    c.during(game);
    game.run().RunUntil(4.0);
    EXPECT_EQ(game.Lines("screen_closed").size(), 1u);
    EXPECT_FALSE(game.play().Find<GameController>().isPlayingLevel);
    EXPECT_EQ(game.Lines("play_flag").back()["on"], false);
    EXPECT_LE(game.Lines("analytics").size(), 2u) << "level_started, then at most one ending";
}

// Fills whichever of the two hooks a case does not need.
auto Nothing = [](ScreensRun&) {};

// In the last case the flag goes to true and back to false while the settings are open. It then
// reads the same as after the settings' own pause, so the flag's value alone cannot tell whether
// closing may resume play.
INSTANTIATE_TEST_SUITE_P(
    Pauses, SettingsClose,
    ::testing::Values(
        KeptPauseCase{"AfterAVictory", [](ScreensRun& g) { g.play().Find<GameController>().Victory(); }, Nothing},
        KeptPauseCase{"AfterADefeat", [](ScreensRun& g) { g.play().Find<GameController>().Defeat(); }, Nothing},
        KeptPauseCase{"WithTheStoreOpen", [](ScreensRun& g) { g.play().Find<LevelController>().FinishWave(); },
                      Nothing},
        KeptPauseCase{"AnotherPauseTookOver", Nothing,
                      [](ScreensRun& g) {
                          GameController& game = g.play().Find<GameController>();
                          game.SetPlayingLevel(true, "Test");
                          game.SetPlayingLevel(false, "Test");
                      }}),
    test::LabelName{});

TEST(SettingsScreen, ShowsTheSavedSwitchesAtOnceWithTheirSprites) {
    ScreensRun game(1, SaveWith([](GameModel& r) {
                        r.isMusicOn = false;
                        r.isVibroOn = false;
                    }));
    game.run().Step();
    // Opened directly, and then stepped a single frame, so that the knob positions read below are
    // the initial ones and not the end of a slide.
    game.play().Find<GameController>().baseView->OpenScreen(ScreenType::Settings, 1.0f);
    game.run().Step();
    const SettingsView& view = *OpenSettings(game);
    EXPECT_FLOAT_EQ(KnobX(game, "MusicButton"), -SettingsView::maxTooglePositionX) << "no slide on opening";
    EXPECT_FLOAT_EQ(KnobX(game, "SoundButton"), SettingsView::maxTooglePositionX);
    EXPECT_FLOAT_EQ(KnobX(game, "VibroButton"), -SettingsView::maxTooglePositionX);
    // The images are in the order music, sound, vibration, the same order that SwitchCase::image
    // relies on.
    EXPECT_EQ(view.toogleImages[0]->sprite, view.offToogleSprite);
    EXPECT_EQ(view.toogleImages[1]->sprite, view.onToogleSprite);
    EXPECT_EQ(view.toogleImages[2]->sprite, view.offToogleSprite);
    // If both sprites were equal, the three checks above would pass whatever the switches showed.
    EXPECT_NE(view.onToogleSprite, view.offToogleSprite);
}

// A switch pressed once and twice: record, saved file, what it drives, knob and sprite.
struct SwitchCase {
    const char* label;
    const char* button;
    int image;
    // A pointer to member lets one test body read the same flag from the record in memory and from
    // the one parsed off the disk.
    bool GameModel::*field;
    // Vibration is asked of the haptics service itself; music and sound are read from the record.
    std::function<bool(ScreensRun&)> applied;  // the switch as the game plays it
};

class SettingsSwitch : public ::testing::TestWithParam<SwitchCase> {};

// Reads a flag back from the file. An unreadable save returns false, which looks like a switch
// turned off, so the expectation above it is what makes the test fail in that case.
bool SavedField(ScreensRun& game, bool GameModel::*field) {
    std::string error;
    const auto record = SavingSystem<GameModel>::FromJson(game.dir().Read("GameModel"), error);
    EXPECT_TRUE(record) << error;
    return record ? (*record).*field : false;
}

TEST_P(SettingsSwitch, APressFlipsSavesAndSlidesAndASecondTurnsItBack) {
    const SwitchCase& c = GetParam();
    ScreensRun game(1, SaveWith());
    game.run().Step();
    game.play().Find<GameController>().baseView->OpenScreen(ScreenType::Settings, 1.0f);
    game.run().RunUntil(1.0);  // past the opening
    SettingsView& view = *OpenSettings(game);
    Button& knob = game.Ui<Button>(c.button);

    // Raised without a frame step before the checks, so the record, the file and the sprite must
    // all change inside the handler. Only the knob takes time.
    knob.onClick.Raise();
    EXPECT_FALSE(GameController::GameModel().*c.field);
    EXPECT_FALSE(SavedField(game, c.field));
    EXPECT_FALSE(c.applied(game));
    EXPECT_EQ(view.toogleImages[static_cast<std::size_t>(c.image)]->sprite, view.offToogleSprite);
    // Six frames are about 0.1 s at sixty a second, less than half of the slide, so the knob must
    // be strictly between its ends.
    game.run().StepFrames(6);
    const float midway = KnobX(game, c.button);
    EXPECT_LT(midway, SettingsView::maxTooglePositionX);
    EXPECT_GT(midway, -SettingsView::maxTooglePositionX) << "slides over a quarter second";

    knob.onClick.Raise();  // during the slide: turns back from where the knob is
    EXPECT_TRUE(GameController::GameModel().*c.field);
    EXPECT_TRUE(SavedField(game, c.field));
    EXPECT_TRUE(c.applied(game));
    // Two frames into the way back, the knob must already be right of `midway`. A slide restarted
    // from the off end would still be left of it.
    game.run().StepFrames(2);
    EXPECT_GT(KnobX(game, c.button), midway) << "no jump back to the far end first";
    // With the two frames above this makes 22, about 0.37 s at sixty a second, which outlasts the
    // quarter-second slide.
    game.run().StepFrames(20);
    EXPECT_FLOAT_EQ(KnobX(game, c.button), SettingsView::maxTooglePositionX);
    EXPECT_EQ(view.toogleImages[static_cast<std::size_t>(c.image)]->sprite, view.onToogleSprite);
    EXPECT_EQ(game.Lines("settings_switch").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SettingsSwitch,
    ::testing::Values(SwitchCase{"Music", "MusicButton", 0, &GameModel::isMusicOn,
                                 [](ScreensRun&) { return GameController::GameModel().isMusicOn; }},
                      SwitchCase{"Sound", "SoundButton", 1, &GameModel::isSoundOn,
                                 [](ScreensRun&) { return GameController::GameModel().isSoundOn; }},
                      SwitchCase{"Vibro", "VibroButton", 2, &GameModel::isVibroOn,
                                 [](ScreensRun& g) { return g.run().engine.services().haptics().isEnabled(); }}),
    test::LabelName{});

// Covers both values of the switch, first on the scene the run starts with and then after a
// reload.
TEST(SceneStart, AppliesTheSavedVibrationSwitchToHaptics) {
    for (const bool isVibroOn : {false, true}) {
        ScreensRun game(1, SaveWith([isVibroOn](GameModel& r) { r.isVibroOn = isVibroOn; }));
        Haptics& haptics = game.run().engine.services().haptics();
        EXPECT_EQ(haptics.isEnabled(), isVibroOn);
        // Sets the opposite of the save, so the last check can pass only if the reloaded scene
        // applies the saved value again.
        haptics.SetEnabled(!isVibroOn);
        game.run().engine.services().LoadScene(1);
        game.run().StepFrames(2);
        EXPECT_EQ(haptics.isEnabled(), isVibroOn) << "each scene applies it anew";
    }
}

TEST(SettingsHotkey, EscOpensTheSettingsAndClosesThem) {
    ScreensRun game(1, SaveWith());
    RegisterKeyScriptActions(game.run().engine);
    // The third Esc comes 0.1 s after the closing one, when the screen is still present but on its
    // way out.
    game.RunScript("at 0.5 key escape\nat 1 key escape\nat 1.1 key escape\n");
    game.run().RunUntil(0.6);
    EXPECT_NE(OpenSettings(game), nullptr);
    EXPECT_FALSE(game.play().Find<GameController>().isPlayingLevel);
    // Play resumes with the press and does not wait for the screen to be gone, so 0.05 s is
    // enough.
    game.run().RunUntil(1.05);
    EXPECT_TRUE(game.play().Find<GameController>().isPlayingLevel);
    game.run().RunUntil(2.0);
    EXPECT_EQ(game.Lines("screen_opened").size(), 1u) << "an Esc while it slides away opens nothing";
    EXPECT_EQ(game.Lines("screen_closed").size(), 1u);
}

}  // namespace
}  // namespace gw
