// The real play scene 1: its starting ring, its waves played to the end, and its units' hits.
#include <gtest/gtest.h>

#include <string>

#include "core/game_controller.h"
#include "levels/level_controller.h"
#include "levels/wave_model.h"
#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "support/play_scene.h"
#include "units/damage_receiver.h"
#include "units/game_unit.h"

namespace gw {
namespace {

// Plays the real first level from its start and checks it in two ways: by reading live components
// and by counting event lines the run records. The constructor steps the scene twice, so each test
// begins with gears that have already started. After that the clock moves only through Step and
// RunUntil, so a test advances time first and then reads the state that time produced. Enemies()
// takes a fresh list of living enemies whenever it is called.
class PlaySceneTest : public ::testing::Test {
protected:
    PlaySceneTest() {
        play.run.Step();
        play.run.Step();  // the starting gears have started: their HP is full
    }

    std::vector<GameUnit*> Enemies() {
        std::vector<GameUnit*> out;
        for (GameObject* object : play.run.scene().AllObjects()) {
            GameUnit* unit = object->GetComponent<GameUnit>();
            // The HP check leaves out a killed enemy whose object is still among the scene's
            // objects.
            if (unit && unit->unitType == UnitType::Enemy && unit->currentHP > 0.0f) out.push_back(unit);
        }
        return out;
    }
    std::size_t Count(const std::string& needle) { return play.run.EventsWith(needle).size(); }

    test::TempDir dir;
    // Built from dir, so dir must stay declared above it; members are destroyed in reverse order,
    // so the run ends before its directory goes.
    test::PlaySceneRun play{test::TutorialSeen(dir)};
};

TEST_F(PlaySceneTest, StartingRingHasTheMainGearInSlotZeroAndOnlyDrawableKinds) {
    PlayfieldController& ring = play.Find<PlayfieldController>();
    ASSERT_EQ(ring.currentGears.size(), static_cast<std::size_t>(ring.gearsStartCount) + 1);
    EXPECT_TRUE(ring.currentGears[0]->gameObject().CompareTag("MainGear"));
    // Entry 0 and the last four entries must not turn up as starting gears. With ten entries this
    // is 6, so the loop below accepts titles 1 to 5.
    const std::size_t drawable = ring.gears.size() - 4;
    for (std::size_t i = 1; i < ring.currentGears.size(); ++i) {
        bool found = false;
        for (std::size_t t = 1; t < drawable; ++t)
            found = found || ring.TitleOf(*ring.gears[t]) == ring.currentGears[i]->title;
        EXPECT_TRUE(found) << ring.currentGears[i]->title;
    }
    play.run.RunUntil(1.0);
    // Slot 0 sits at angle zero, so its x is the whole ring radius and its z is zero.
    const glm::vec3 slot0 = ring.currentGears[0]->transform().position();
    EXPECT_NEAR(slot0.x, 2.7003f, 1e-3f);
    EXPECT_NEAR(slot0.z, 0.0f, 1e-3f);
    EXPECT_EQ(Count(R"("name":"level_started","level":0)"), 1u);
}

TEST_F(PlaySceneTest, ItsWavesPlayedToTheEndOpenTheStoreBetweenThemAndWin) {
    LevelController& level = play.Find<LevelController>();
    GameController& game = play.Find<GameController>();
    const int waves = static_cast<int>(level.currentLevel->waves.size());
    ASSERT_GE(waves, 2);
    for (int wave = 0; wave < waves; ++wave) {
        ASSERT_TRUE(game.isPlayingLevel) << "wave " << wave;
        const int coinsBefore = GameController::GameModel().currentlevelCoins;
        const WaveModel& model = *level.currentWave;
        // Waits until the whole wave has been created: at 0.5 seconds a unit, ten units need 5
        // seconds, plus 0.1 to spare.
        play.run.RunUntil(play.run.engine.clock().time +
                          static_cast<double>(model.charachterCreationRate) * model.unitsAmount + 0.1);
        for (GameUnit* enemy : Enemies()) enemy->ReceiveDamage(10000.0f);
        play.run.Step();
        EXPECT_EQ(level.currentLevelWave, wave + 1);
        EXPECT_GT(GameController::GameModel().currentlevelCoins, coinsBefore);
        // Not called after the last wave, which leads to victory instead; three waves therefore
        // open the store twice.
        if (wave + 1 < waves) level.StartWave();  // what the store's done button does
    }
    EXPECT_EQ(Count(R"("event":"screen_opened","type":"GearCardsStore")"), static_cast<std::size_t>(waves - 1));
    EXPECT_EQ(Count(R"("event":"screen_opened","type":"Victory")"), 1u);
    EXPECT_EQ(GameController::GameModel().currentlevelIndex, 1);
}

TEST_F(PlaySceneTest, DamageAllScriptActionHitsEveryLivingEnemy) {
    play.run.RunUntil(2.0);
    const std::size_t alive = Enemies().size();
    ASSERT_GE(alive, 2u);
    std::string error;
    auto script = Script::Parse("at 2.05 damage-all 10000\n", play.run.engine.scriptActions(), error);
    ASSERT_TRUE(script) << error;
    play.run.engine.SetScript(std::move(*script));
    play.run.RunUntil(2.1);
    EXPECT_TRUE(Enemies().empty());
    // The counts agree only if no enemy joins or dies between the count at 2.0 and the action at
    // 2.05.
    EXPECT_EQ(Count(R"("event":"unit_died","title":"grunt","unitType":"Enemy")"), alive);
}

TEST_F(PlaySceneTest, ItsUnitsFlashAndSoundWhenHit) {
    play.run.RunUntil(0.1);
    GameUnit* units[] = {play.Find<PlayfieldController>().currentGears[1]->gameUnit.Get(),
                         play.Find<LevelController>().currentWaveEnemies[0].Get()};
    for (GameUnit* unit : units) {
        unit->ReceiveDamage(1.0f);
        DamageReceiver& receiver = *unit->gameObject().GetComponent<DamageReceiver>();
        ASSERT_FALSE(receiver.renderes.empty());
        // No step runs between the hit and this check, so the flash must be on by the time
        // ReceiveDamage returns.
        EXPECT_TRUE(receiver.renderes[0]->material().IsKeywordEnabled("_EMISSION"));
    }
    EXPECT_EQ(Count(R"("event":"sfx","clip":"unitHit")"), 2u);
}

}  // namespace
}  // namespace gw
