// The game speed and the player's pause: keys, the log, and how the pause lies among the other pauses of play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/game_speed.h"
#include "core/play_pause.h"
#include "platform/input/key_input.h"
#include "platform/scene/find_object.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// The speed and pause lines of the log, from their event name on.
std::vector<std::string> SpeedLines(test::TestEngine& run) {
    std::vector<std::string> lines;
    for (const std::string& line : run.Events()) {
        if (line.find("\"speed\"") != std::string::npos || line.find("\"paused\"") != std::string::npos) {
            // Cutting at the event name drops whatever stands before it in the line, so the
            // expected strings below need to hold only the event and its fields.
            lines.push_back(line.substr(line.find("\"event\"")));
        }
    }
    return lines;
}

// A scene in play with the game controller and the speed control.
struct SpeedScene {
    // The builder lambda fills the scene while run is being built, so the body can then look both
    // components up by type. The speed control is given its controller by hand, and play is
    // switched on before the one step, so each test starts in running play.
    SpeedScene()
        : run(
              [](Scene& s) {
                  GameObject& object = s.CreateObject("GameController");
                  object.AddComponent<GameController>();
                  object.AddComponent<GameSpeed>();
              },
              test::RecordingEvents()) {
        game = FindObjectOfType<GameController>(run.scene());
        speed = FindObjectOfType<GameSpeed>(run.scene());
        speed->gameController = *game;
        game->SetPlayingLevel(true, "level");
        run.Step();
    }
    // The gw:: is needed: inside the struct the plain name finds this member, which takes no
    // argument and hides the free function.
    std::vector<std::string> SpeedLines() { return gw::SpeedLines(run); }

    test::TestEngine run;
    GameController* game = nullptr;
    GameSpeed* speed = nullptr;
};

// GoogleTest builds a new fixture for each test, so no factor, pause or log line carries over from
// one test to the next.
class GameSpeedTest : public ::testing::Test, protected SpeedScene {};

TEST(GameSpeed, KeysSetTheFactorAndTogglePauseAndEachChangeIsLoggedOnce) {
    struct Case {
        const char* label;
        std::vector<Key> keys;
        int factor;
        bool isPaused;
        std::vector<std::string> lines;
    };
    // In a_factor_resumes the order of the lines counts: the new factor is logged first and the
    // end of the pause after it. In same_twice the second press changes nothing and so adds no
    // line.
    const Case cases[] = {
        {"four", {Key::Digit4}, 4, false, {R"("event":"speed","factor":4})"}},
        {"same_twice", {Key::Digit2, Key::Digit2}, 2, false, {R"("event":"speed","factor":2})"}},
        {"pause", {Key::Space}, 1, true, {R"("event":"paused","on":true})"}},
        {"pause_and_back",
         {Key::Space, Key::Space},
         1,
         false,
         {R"("event":"paused","on":true})", R"("event":"paused","on":false})"}},
        {"a_factor_resumes",
         {Key::Space, Key::Digit4},
         4,
         false,
         {R"("event":"paused","on":true})", R"("event":"speed","factor":4})", R"("event":"paused","on":false})"}},
        {"escape_is_not_ours", {Key::Escape}, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A scene of its own gives each case an empty log and the factor 1 that the pause and
        // escape rows expect.
        SpeedScene fresh;
        // No step is run between the presses and the checks, so a key has to take effect within
        // Press itself.
        for (const Key key : c.keys) KeyInput::Of(fresh.run.scene()).Press(key);
        EXPECT_EQ(fresh.speed->factor(), c.factor);
        EXPECT_EQ(fresh.speed->isPaused(), c.isPaused);
        EXPECT_EQ(fresh.SpeedLines(), c.lines);
    }
}

TEST_F(GameSpeedTest, OnlyFactorsOneTwoAndFourAreTaken) {
    EXPECT_TRUE(speed->SetFactor(2));
    // The refused values include 3, which lies between two allowed factors, and 8, the next
    // doubling. The check after the loop shows that a refusal leaves the earlier factor 2 in
    // place.
    for (const int refused : {0, 3, 8, -1}) EXPECT_FALSE(speed->SetFactor(refused)) << refused;
    EXPECT_EQ(speed->factor(), 2);
}

TEST_F(GameSpeedTest, TheSpeedAppliesOnlyWhilePlayRunsAndASceneLoadDropsIt) {
    speed->SetFactor(4);
    // The clock is read only after a step each time, so the test asks for the new rate from the
    // next step on, not at the moment of the call.
    run.Step();
    EXPECT_EQ(run.engine.clock().stepsPerRealStep(), 4);
    speed->Pause();
    run.Step();
    EXPECT_EQ(run.engine.clock().stepsPerRealStep(), 1) << "a paused game's screens keep real time";
    speed->Resume();
    run.Step();
    EXPECT_EQ(run.engine.clock().stepsPerRealStep(), 4);
    game->SetPlayingLevel(false, "store");
    run.Step();
    EXPECT_EQ(run.engine.clock().stepsPerRealStep(), 1) << "the store keeps real time";

    // Play runs again at factor 4 before the load, so the drop to 1 further down comes from the
    // load and not from the store.
    game->SetPlayingLevel(true, "level");
    run.Step();
    run.services().LoadScene(0);
    run.Step();
    // gameSpeed is the chosen factor and stepsPerRealStep the rate in force, which is why they
    // differ here. Both are read from the engine's clock, as game and speed were found in the
    // scene before the load.
    EXPECT_EQ(run.engine.clock().gameSpeed, 4) << "the factor is the session's";
    EXPECT_EQ(run.engine.clock().stepsPerRealStep(), 1) << "until the new scene says play runs";
}

TEST_F(GameSpeedTest, PauseStopsPlayAndGivesBackWhatItFound) {
    speed->Pause();
    EXPECT_FALSE(game->isPlayingLevel);
    speed->Resume();
    EXPECT_TRUE(game->isPlayingLevel);
}

// The pause finds play on and the settings screen finds it off. So the first Resume does nothing,
// closing the screen puts back off, and only the second Resume puts back on.
TEST_F(GameSpeedTest, AScreenOverThePauseHoldsPlayUntilItClosesThenThePauseEnds) {
    speed->Pause();
    PlayPause settings;
    settings.Begin(*game, "SettingsView");
    speed->Resume();
    EXPECT_TRUE(speed->isPaused()) << "the screen on top holds play";
    EXPECT_FALSE(game->isPlayingLevel);
    settings.End(*game, "SettingsView");
    EXPECT_FALSE(game->isPlayingLevel) << "closing the screen gives play back to the pause";
    speed->Resume();
    EXPECT_FALSE(speed->isPaused());
    EXPECT_TRUE(game->isPlayingLevel);
}

TEST_F(GameSpeedTest, PlayStoppedByAScreenHasNothingToPauseAndResumesWhenTheScreenCloses) {
    PlayPause tutorial;
    // The screen stops play before Pause is called, so the pause must not start or log a line, and
    // the screen's own End is enough to bring play back.
    tutorial.Begin(*game, "TutorialController");
    speed->Pause();
    EXPECT_FALSE(speed->isPaused());
    tutorial.End(*game, "TutorialController");
    EXPECT_TRUE(game->isPlayingLevel);
    EXPECT_EQ(SpeedLines(), std::vector<std::string>{});
}

TEST_F(GameSpeedTest, TheNextWaveStartingEndsThePauseItRanOver) {
    speed->Pause();
    game->SetPlayingLevel(false, "LevelController");  // the wave ended under the pause: the store opens
    game->SetPlayingLevel(true, "LevelController");   // the store's next wave
    // Nothing here calls Resume: within this step the speed control has to notice by itself that
    // play runs again, and log the end of its pause once.
    run.Step();
    EXPECT_FALSE(speed->isPaused());
    EXPECT_TRUE(game->isPlayingLevel);
    EXPECT_EQ(SpeedLines(),
              (std::vector<std::string>{R"("event":"paused","on":true})", R"("event":"paused","on":false})"}));
}

}  // namespace
}  // namespace gw
