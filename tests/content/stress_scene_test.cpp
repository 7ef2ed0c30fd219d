// The stress scene: its ring from the stress file, every gear kind on it, no tutorial, and a crowd that builds up.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/content_loader.h"
#include "core/level_scene.h"
#include "platform/inject/template.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "support/play_scene.h"
#include "units/game_unit.h"

namespace gw {
namespace {

// Plays the stress scene from its constructor, so a test body begins one step into the run. One
// test compares the ring slot by slot with the game content the engine's templates hold; the other
// lets the clock reach six seconds, then counts living enemies and searches the event log. Both
// read the same run, built over a temporary directory.
class StressSceneTest : public ::testing::Test {
protected:
    StressSceneTest() { play.run.Step(); }

    int LiveEnemies() {
        int count = 0;
        for (GameObject* object : play.run.scene().AllObjects()) {
            const GameUnit* unit = object->GetComponent<GameUnit>();
            // The condition is added as 0 or 1, so a defeated enemy whose object is still in the
            // scene does not count.
            count += unit && unit->unitType == UnitType::Enemy && unit->currentHP > 0.0f;
        }
        return count;
    }

    // Must stay above play: members are built in order and destroyed in reverse, so the directory
    // outlives the run using it.
    test::TempDir dir;
    test::PlaySceneRun play{dir, kStressScene};
};

TEST_F(StressSceneTest, RingIsTheMainGearThenTheStressFilesGearsInOrderWithEveryKind) {
    PlayfieldController& ring = play.Find<PlayfieldController>();
    const auto content = play.run.engine.templates().LoadAsset<GameContent>("GameContent");
    ASSERT_EQ(ring.currentGears.size(), content->stress.ring.size() + 1);
    EXPECT_TRUE(ring.currentGears[0]->gameObject().CompareTag("MainGear"));
    std::set<std::string> kinds;
    // Slot 0 is the main gear, so slot i is matched with entry i - 1 of the stress file.
    for (std::size_t i = 1; i < ring.currentGears.size(); ++i) {
        EXPECT_EQ(ring.currentGears[i]->title, content->stress.ring[i - 1]) << "slot " << i;
        kinds.insert(ring.currentGears[i]->title);
    }
    EXPECT_EQ(kinds.size() + 1, content->gears.size()) << "every kind but the main gear fights";
}

TEST_F(StressSceneTest, PlaysItsWaveAtOnceAndKeepsHundredsOfEnemiesAlive) {
    play.run.RunUntil(6.0);
    EXPECT_TRUE(play.run.EventsWith(R"("event":"tutorial")").empty());
    EXPECT_GE(LiveEnemies(), 250);
    EXPECT_FALSE(play.run.EventsWith(R"("event":"unit_attacked")").empty());
}

}  // namespace
}  // namespace gw
