// Pauses of play: each ends by putting back what it found, unless something else set the flag since.
#include <gtest/gtest.h>

#include "core/game_controller.h"
#include "core/play_pause.h"
#include "platform/scene/find_object.h"
#include "support/test_engine.h"

namespace gw {
namespace {

class PlayPauseTest : public ::testing::Test {
protected:
    PlayPauseTest() : run([](Scene& s) { s.CreateObject("GameController").AddComponent<GameController>(); }) {
        // run is built in the initializer list, so the scene already exists when s() is used here.
        game = FindObjectOfType<GameController>(s());
        game->SetPlayingLevel(true, "level");
    }
    Scene& s() { return run.scene(); }
    test::TestEngine run;
    GameController* game = nullptr;
};

TEST_F(PlayPauseTest, NestedPausesEndInEitherOrderAndPlayResumesOnlyAfterTheLast) {
    for (const bool isInnerFirst : {true, false}) {
        SCOPED_TRACE(isInnerFirst ? "inner ends first" : "outer ends first");
        game->SetPlayingLevel(true, "level");
        PlayPause outer;
        PlayPause inner;
        // outer finds the flag on and inner finds it off. What each one found decides the rest:
        // ending inner and then outer puts back off, then on.
        outer.Begin(*game, "tutorial");
        inner.Begin(*game, "settings");
        EXPECT_FALSE(game->isPlayingLevel);
        if (isInnerFirst) {
            inner.End(*game, "settings");
            EXPECT_FALSE(game->isPlayingLevel) << "the outer pause still holds";
            outer.End(*game, "tutorial");
            EXPECT_TRUE(game->isPlayingLevel);
        } else {
            // outer remembers that play was on but must not put that back, because inner has set
            // the flag since.
            outer.End(*game, "tutorial");
            EXPECT_FALSE(game->isPlayingLevel) << "the inner pause is the one in force";
            inner.End(*game, "settings");
            EXPECT_FALSE(game->isPlayingLevel) << "it found the flag off";
        }
    }
}

TEST_F(PlayPauseTest, AChangeDuringThePauseStandsAndAPauseEndsOnce) {
    struct Case {
        const char* label;
        bool changeTo;
    };
    // In the victory case the flag is set to false although the pause had already made it false.
    // That still counts as a change, so End must not turn play on again, and comparing the flag's
    // value alone would miss it.
    for (const Case c : {Case{"victory", false}, Case{"level", true}}) {
        SCOPED_TRACE(c.label);
        game->SetPlayingLevel(true, "level");
        PlayPause pause;
        pause.Begin(*game, "tutorial");
        game->SetPlayingLevel(c.changeTo, c.label);
        pause.End(*game, "tutorial");
        EXPECT_EQ(game->isPlayingLevel, c.changeTo);
        // With the flag off, a second End that still acted would turn play on and fail the check.
        game->SetPlayingLevel(false, "level");
        pause.End(*game, "tutorial");
        EXPECT_FALSE(game->isPlayingLevel) << "ended already";
        EXPECT_FALSE(pause.isActive());
    }
}

TEST_F(PlayPauseTest, APauseTakenWhileNotPlayingLeavesPlayOff) {
    game->SetPlayingLevel(false, "level");
    PlayPause pause;
    // The pause finds the flag off, so off is what End puts back.
    pause.Begin(*game, "tutorial");
    pause.End(*game, "tutorial");
    EXPECT_FALSE(game->isPlayingLevel);
}

}  // namespace
}  // namespace gw
