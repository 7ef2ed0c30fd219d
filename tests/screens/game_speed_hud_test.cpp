// The HUD's speed buttons and the pause on the real play scene, and what keeps real time under them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_controller.h"
#include "core/game_speed.h"
#include "platform/base/clock.h"
#include "platform/scene/find_object.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "screens/level_view.h"
#include "screens/settings_view.h"
#include "screens_run.h"

namespace gw {
namespace {

using test::ScreensRun;

// Scripted clicks on the real play scene are followed by reads of three sources: the button
// colours, the GameSpeed and GameController state, and the log lines. Scripts are queued first and
// time is then advanced with RunUntil, so checks must come in rising order of time. Lit joins the
// buttons into one string in this array's order, x1, x2, x4, then pause, so "--*-" means x4 is
// lit. The last test uses the clock's step ratio to show that a pause stops the waves while the
// settings window keeps moving.
const char* const kButtons[] = {"SpeedButtonx1", "SpeedButtonx2", "SpeedButtonx4", "SpeedButtonII"};

// Which of the four buttons are lit, as the player sees them.
std::string Lit(ScreensRun& hud) {
    // A button counts as lit only when its colour equals the view's lit colour exactly, so the
    // test follows whatever colour the scene sets.
    const LevelView& view = hud.play().Find<LevelView>();
    std::string lit;
    for (const char* name : kButtons) lit += hud.Ui<Image>(name).color == view.speedButtonLitColor ? '*' : '-';
    return lit;
}

TEST(SpeedButtons, EachPressSetsTheFactorOrThePauseLightsItsButtonAndIsLogged) {
    struct Press {
        const char* button;
        int factor;
        bool isPaused;
        const char* lit;
    };
    // The rows run in sequence, each starting from the state the row before left. The factor stays
    // at 4 during the first pause, so the second press of the pause button brings x4 back without
    // choosing it again.
    const Press presses[] = {
        {"SpeedButtonx4", 4, false, "--*-"}, {"SpeedButtonII", 4, true, "---*"}, {"SpeedButtonII", 4, false, "--*-"},
        {"SpeedButtonx2", 2, false, "-*--"}, {"SpeedButtonII", 2, true, "---*"}, {"SpeedButtonx1", 1, false, "*---"},
    };
    ScreensRun hud(1, test::SaveText(0));  // tutorial seen: play runs from the start
    hud.run().StepFrames(2);
    EXPECT_EQ(Lit(hud), "*---") << "a level starts at the session's speed";
    std::string script;
    // Press i falls at 0.5 + 0.5 * i seconds, so the six go from 0.5 to 3.0. The checks below stop
    // 0.1 s after each one, well before the next.
    for (std::size_t i = 0; i < std::size(presses); ++i) {
        script += "at " + std::to_string(0.5 + 0.5 * static_cast<double>(i)) + " click " + presses[i].button + "\n";
    }
    hud.RunScript(script);
    const GameSpeed& speed = hud.play().Find<GameSpeed>();
    for (std::size_t i = 0; i < std::size(presses); ++i) {
        SCOPED_TRACE(presses[i].button + std::string(" press ") + std::to_string(i));
        hud.run().RunUntil(0.5 + 0.5 * static_cast<double>(i) + 0.1);
        EXPECT_EQ(speed.factor(), presses[i].factor);
        EXPECT_EQ(speed.isPaused(), presses[i].isPaused);
        EXPECT_EQ(Lit(hud), presses[i].lit);
    }
    std::vector<std::string> logged;
    // Six presses give three speed lines, because the pause button leaves the factor alone and is
    // logged as "paused" instead.
    for (const auto& line : hud.Lines("speed")) logged.push_back("speed " + line["factor"].dump());
    EXPECT_EQ(logged, (std::vector<std::string>{"speed 4", "speed 2", "speed 1"}));
    std::vector<bool> paused;
    for (const auto& line : hud.Lines("paused")) paused.push_back(line["on"].get<bool>());
    // The last false comes from the x1 press: choosing a speed during a pause also ends it. The x2
    // press came with play already running and so adds no line.
    EXPECT_EQ(paused, (std::vector<bool>{true, false, true, false}));
}

TEST(SpeedButtons, SitUnderTheTopBarClearOfTheRing) {
    ScreensRun hud(1, test::SaveText(0));  // tutorial seen: play runs from the start
    hud.run().StepFrames(2);
    for (const char* name : kButtons) {
        SCOPED_TRACE(name);
        const RectTransform& rect = hud.Ui<RectTransform>(name);
        EXPECT_GE(rect.sizeDelta.x, 80.0f) << "big enough for a thumb";
        EXPECT_LT(rect.anchoredPosition.y, -160.0f) << "below the bar's lower edge";
        EXPECT_GT(rect.anchoredPosition.x, 0.0f) << "on the right, away from the level's name";
    }
}

// The pause stops play; the settings screen opened over it still slides in, at one step per step of real time.
TEST(SpeedButtons, PauseStopsPlayButTheSettingsScreenStillAnimates) {
    ScreensRun hud(1, test::SaveText(0));  // tutorial seen: play runs from the start
    // The speed is raised to 4 before the pause, so a later reading of one step per real step
    // comes from the pause and not from a game that was never sped up.
    hud.RunScript("at 0.5 speed 4\nat 1 click SpeedButtonII\nat 1.5 click SettingsButton\n");
    hud.run().RunUntil(1.2);
    const GameController& game = hud.play().Find<GameController>();
    EXPECT_FALSE(game.isPlayingLevel);
    const std::size_t spawnedAtPause = hud.Lines("unit_spawned").size();
    EXPECT_EQ(hud.run().engine.clock().stepsPerRealStep(), 1) << "paused, the loop runs at real time";

    hud.run().RunUntil(1.55);
    const SettingsView* settings = FindObjectOfType<SettingsView>(hud.scene());
    ASSERT_NE(settings, nullptr);
    // The window is reached by child position, so reordering the settings screen's children would
    // make this read another object.
    const Transform& window = settings->transform().GetChild(0).GetChild(1);
    const float opening = window.localScale().x;
    hud.run().RunUntil(1.8);
    EXPECT_GT(window.localScale().x, opening) << "the settings window grows in while paused";
    hud.run().RunUntil(4.0);
    EXPECT_EQ(hud.Lines("unit_spawned").size(), spawnedAtPause) << "no wave goes on under the pause";
    EXPECT_EQ(hud.run().engine.clock().stepsPerRealStep(), 1);
}

}  // namespace
}  // namespace gw
