// Hits take hit points, the fatal one kills once, and a burst of hits flashes once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/flow/event.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "support/param_name.h"
#include "unit_scene.h"

namespace gw {
namespace {

// Drives one unit through hits and checks its hit points, death, sounds and the emission flash on
// its material. A test calls ReceiveDamage, whose effect on hit points and listeners shows at
// once, then steps the scene so the flash can animate, and reads the colour back. Time is counted
// in frames at 60 fps: the 0.05 s rise is 3 frames and the 0.1 s fall is 6.
constexpr Color kFlash{5, 5, 5, 5};
constexpr Color kBlack{0, 0, 0, 1};

class DamageTest : public ::testing::Test {
protected:
    Color Emission() {
        // The fallback is negative in every channel, so a colour that was never set cannot pass
        // for black or for the flash.
        return scene.receiver.renderes[0]->material().GetColor("_EmissionColor", Color{-1, -1, -1, -1});
    }

    test::UnitScene scene;
    // Binds through scene, so it must stay declared after it: members are initialised in
    // declaration order.
    GameUnit& unit = scene.unit;
};

TEST_F(DamageTest, AUnitStartsWithItsKindsHitPoints) { EXPECT_FLOAT_EQ(unit.currentHP, 10.0f); }

TEST_F(DamageTest, AFatalHitKillsOnceAndHpMayGoNegative) {
    int deaths = 0;
    Subscription counted = unit.OnDeathEventHandler.Subscribe([&] { ++deaths; });
    // Subscribed after the receiver: the death empties the event mid-raise, yet this still hears the hit.
    float heard = 0.0f;
    Subscription later = unit.OnDamageReceiveEventHandler.Subscribe([&](float d) { heard += d; });
    unit.currentHP = 3.0f;
    unit.ReceiveDamage(5.0f);
    EXPECT_FLOAT_EQ(unit.currentHP, -2.0f);
    EXPECT_FLOAT_EQ(heard, 5.0f);
    unit.ReceiveDamage(5.0f);
    EXPECT_EQ(deaths, 1);
    // Death has emptied the events, so both counters would stand still even if the second hit were
    // processed. The hit points tell the difference: they would have dropped to -7.
    EXPECT_FLOAT_EQ(unit.currentHP, -2.0f);
    EXPECT_FLOAT_EQ(heard, 5.0f);
}

TEST_F(DamageTest, AHitThatLeavesExactlyZeroKills) {
    int deaths = 0;
    Subscription counted = unit.OnDeathEventHandler.Subscribe([&] { ++deaths; });
    unit.ReceiveDamage(4.0f);
    EXPECT_FLOAT_EQ(unit.currentHP, 6.0f);
    EXPECT_EQ(deaths, 0);
    unit.ReceiveDamage(6.0f);
    EXPECT_EQ(deaths, 1);
}

TEST_F(DamageTest, AUnitAtZeroIgnoresHits) {
    // Written directly, so no death is raised and listeners stay attached. A count of zero below
    // therefore means ReceiveDamage itself turned the hit away.
    unit.currentHP = 0.0f;
    int hits = 0;
    Subscription counted = unit.OnDamageReceiveEventHandler.Subscribe([&](float) { ++hits; });
    unit.ReceiveDamage(1.0f);
    EXPECT_EQ(hits, 0);
    EXPECT_FLOAT_EQ(unit.currentHP, 0.0f);
    EXPECT_EQ(scene.HitSounds(), 0u);
}

TEST_F(DamageTest, TheFlashGoesBrightWhiteThenEndsOnBlack) {
    unit.ReceiveDamage(1.0f);
    Material& material = scene.receiver.renderes[0]->material();
    EXPECT_TRUE(material.IsKeywordEnabled("_EMISSION"));
    // Sampled each frame: up to the flash colour in 0.05 s, down to black 0.1 s after.
    Color brightest{0, 0, 0, 0};
    int brightestFrame = -1;
    for (int frame = 1; frame <= 12; ++frame) {
        scene.run.Step();
        const Color c = Emission();
        // Strictly greater keeps the first frame that reached the peak. Comparing red is enough
        // because red, green and blue are equal in both the flash and black.
        if (c.r > brightest.r) {
            brightest = c;
            brightestFrame = frame;
        }
    }
    EXPECT_EQ(brightest, kFlash);
    EXPECT_LE(brightestFrame, 4) << "reached over 0.05 s";
    EXPECT_EQ(Emission(), kBlack) << "0.2 s after the hit";
}

TEST_F(DamageTest, AHitDuringTheFadeFlashesAgainFromWhereTheFadeWas) {
    unit.ReceiveDamage(1.0f);
    scene.run.StepFrames(8);  // past the window, half way down the fade
    const Color fading = Emission();
    ASSERT_GT(fading.r, 0.0f);
    ASSERT_LT(fading.r, kFlash.r);
    unit.ReceiveDamage(1.0f);
    ASSERT_EQ(scene.HitSounds(), 2u);
    scene.run.Step();
    EXPECT_GT(Emission().r, fading.r) << "the new flash rises from the faded colour";
    scene.run.StepFrames(2);
    EXPECT_EQ(Emission(), kFlash);
    // The new rise took 1 + 2 = 3 frames. The fall needs 6, so 7 leaves one spare.
    scene.run.StepFrames(7);
    EXPECT_EQ(Emission(), kBlack);
    scene.run.StepFrames(5);
    EXPECT_EQ(Emission(), kBlack) << "the first fade left nothing behind";
}

TEST_F(DamageTest, TheFlashTintsOnlyThisUnitsOwnMaterial) {
    unit.ReceiveDamage(1.0f);
    // Three frames bring the flash to its peak, when a colour leaking into the shared material
    // would show.
    scene.run.StepFrames(3);
    EXPECT_FALSE(scene.bystander.sharedMaterial->IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(scene.bystander.sharedMaterial->HasColor("_EmissionColor"));
    EXPECT_FALSE(scene.shared->HasColor("_EmissionColor"));
}

// A unit of many parts: each part rises from its own emission colour, and all end on black. Past the
// first few, the parts' starting colours are kept apart from the others.
TEST_F(DamageTest, EachPartOfABigUnitFlashesFromItsOwnColour) {
    constexpr int kParts = 7;
    std::vector<MeshRenderer*> parts{scene.receiver.renderes[0].Get()};
    for (int k = 1; k < kParts; ++k) {
        GameObject& part = scene.run.scene().CreateObject("Part", &unit.transform());
        parts.push_back(&part.AddComponent<MeshRenderer>(scene.shared));
        scene.receiver.renderes.emplace_back(*parts.back());
    }
    for (int k = 0; k < kParts; ++k) {
        const float glow = 0.1f * static_cast<float>(k);
        parts[static_cast<std::size_t>(k)]->material().SetColor("_EmissionColor", Color{glow, glow, glow, 1});
    }
    const auto emission = [&](int k) {
        return parts[static_cast<std::size_t>(k)]->material().GetColor("_EmissionColor");
    };

    unit.ReceiveDamage(1.0f);
    scene.run.Step();
    for (int k = 1; k < kParts; ++k) {
        // The starts run from 0 to 0.6. A part that began at s and is a fraction p of the way up
        // shows s + (5 - s) * p, so brighter starts stay ahead until the peak: at p = 1/3, part 0
        // shows 1.67 and part 6 shows 2.07. Parts sharing one start would tie and fail.
        EXPECT_GT(emission(k).r, emission(k - 1).r) << "part " << k << " rose from a brighter start";
        EXPECT_LT(emission(k).r, kFlash.r) << "part " << k;
    }
    scene.run.StepFrames(12);
    for (int k = 0; k < kParts; ++k) EXPECT_EQ(emission(k), kBlack) << "part " << k;
}

// Hits within 0.1 s of a flash take hit points but start no new flash or sound.
struct BurstCase {
    const char* label;
    int framesBetween;  // at 60 fps
    std::size_t sounds;
};

class DamageBurstTest : public DamageTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(DamageBurstTest, OneFlashAndOneSoundPerWindow) {
    const BurstCase& c = GetParam();
    unit.ReceiveDamage(1.0f);
    scene.run.StepFrames(c.framesBetween);
    unit.ReceiveDamage(2.0f);
    EXPECT_FLOAT_EQ(unit.currentHP, 7.0f);
    EXPECT_EQ(scene.HitSounds(), c.sounds);
}

// The window of 0.1 s is 6 frames, so gaps of 0 and 3 fall inside it and 9 (0.15 s) falls outside.
// Hit points end at 10 - 1 - 2 = 7 in each case.
const BurstCase kBursts[] = {
    {"same_frame", 0, 1},
    {"five_hundredths_apart", 3, 1},
    {"after_the_window", 9, 2},
};
INSTANTIATE_TEST_SUITE_P(Hits, DamageBurstTest, ::testing::ValuesIn(kBursts), test::LabelName());

TEST_F(DamageTest, AZeroHitStillFlashesAndSounds) {
    // The amount does not decide whether a hit counts; a living unit reacts even to zero.
    unit.ReceiveDamage(0.0f);
    EXPECT_FLOAT_EQ(unit.currentHP, 10.0f);
    EXPECT_EQ(scene.HitSounds(), 1u);
    EXPECT_TRUE(scene.receiver.isPlayingHitEffect);
    scene.run.StepFrames(3);
    EXPECT_EQ(Emission(), kFlash);
}

}  // namespace
}  // namespace gw
