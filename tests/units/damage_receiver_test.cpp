// Hits take hit points, the fatal one kills once, and a burst of hits flashes once.
#include <gtest/gtest.h>

#include "core/audio_controller.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "support/play_scene.h"
#include "units/damage_receiver.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

class DamageTest : public ::testing::Test {
protected:
    DamageTest() {
        play.run.Step();
        play.run.Step();  // the gears have started: HP is full
        unit = play.Find<PlayfieldController>().currentGears[1]->gameUnit.Get();
    }
    std::size_t Count(const std::string& needle) { return play.run.EventsWith(needle).size(); }

    test::TempDir dir;
    test::PlaySceneRun play{dir};
    GameUnit* unit = nullptr;
};

TEST_F(DamageTest, AFatalHitKillsOnceAndHpMayGoNegative) {
    int deaths = 0;
    Subscription counted = unit->OnDeathEventHandler.Subscribe([&] { ++deaths; });
    unit->currentHP = 3.0f;
    unit->ReceiveDamage(5.0f);
    EXPECT_FLOAT_EQ(unit->currentHP, -2.0f);
    unit->ReceiveDamage(5.0f);
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(unit->currentHP, -2.0f);
    EXPECT_EQ(unit->OnDamageReceiveEventHandler.SubscriberCount(), 0u) << "a dead unit drops its listeners";
}

TEST_F(DamageTest, AUnitAtZeroIgnoresHits) {
    unit->currentHP = 0.0f;
    int hits = 0;
    Subscription counted = unit->OnDamageReceiveEventHandler.Subscribe([&](float) { ++hits; });
    unit->ReceiveDamage(1.0f);
    EXPECT_EQ(hits, 0);
}

TEST_F(DamageTest, TwoHitsFiveHundredthsApartGiveOneFlashAndOneSound) {
    const float before = unit->currentHP;
    unit->ReceiveDamage(1.0f);
    play.run.StepFrames(3);  // 0.05 s
    unit->ReceiveDamage(1.0f);
    EXPECT_FLOAT_EQ(unit->currentHP, before - 2.0f);
    EXPECT_EQ(Count(R"("event":"sfx","clip":"unitHit")"), 1u);

    DamageReceiver& receiver = *unit->gameObject().GetComponent<DamageReceiver>();
    Material& material = receiver.renderes[0]->material();
    EXPECT_TRUE(material.IsKeywordEnabled("_EMISSION"));
    play.run.RunUntil(play.run.engine.clock().time + 0.3);
    EXPECT_EQ(material.GetColor("_EmissionColor"), (Color{0, 0, 0, 1})) << "the flash ends on black";
    unit->ReceiveDamage(0.0f);
    EXPECT_EQ(Count(R"("event":"sfx","clip":"unitHit")"), 2u) << "a zero hit still flashes";
    EXPECT_FLOAT_EQ(unit->currentHP, before - 2.0f);
}

}  // namespace
}  // namespace gw
