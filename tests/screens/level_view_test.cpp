// The HUD on the real play scenes: texts and bars follow the level, floating texts rise from a pool, music plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/audio_controller.h"
#include "core/game_controller.h"
#include "levels/level_controller.h"
#include "levels/wave_model.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/inject/object_pool.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/level_view.h"
#include "screens_run.h"
#include "support/param_name.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

using test::ScreensRun;

// The HUD is checked by changing the level, the model or the clock and then reading the texts,
// fill bars, pooled objects and music source a player would notice. LivingEnemies returns a
// snapshot of enemies with health left, so a test can deal damage while going through it. Bars
// ease towards their value, which is why frames are stepped between a change and its check.
// Floating texts are counted by name prefix, either those on screen or the pooled ones too. A new
// ScreensRun per test, or per scene in the music test, gives each its own play scene.
std::vector<GameUnit*> LivingEnemies(Scene& scene) {
    std::vector<GameUnit*> out;
    for (GameObject* object : scene.AllObjects()) {
        GameUnit* unit = object->GetComponent<GameUnit>();
        if (unit && unit->unitType == UnitType::Enemy && unit->currentHP > 0.0f) out.push_back(unit);
    }
    return out;
}

// The saved index counts from zero while scenes and shown levels count from one, so scene 10 goes
// with savedIndex 9 and "Level 10".
struct StartCase {
    const char* label;
    int scene;
    int savedIndex;
    const char* level;
    const char* wave;
    const char* progress;
};

class HudAtLevelStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(HudAtLevelStart, ShowsTheLevelTheFirstWaveAndAnEmptyProgress) {
    const StartCase& c = GetParam();
    ScreensRun hud(c.scene, test::SaveText(c.savedIndex));
    hud.run().Step();
    EXPECT_EQ(hud.Ui<Text>("LevelIndexText").text, c.level);
    EXPECT_EQ(hud.Ui<Text>("CurrentWaveIndexText").text, c.wave);
    EXPECT_EQ(hud.Ui<Text>("CurrentWavePregressText").text, c.progress);
    EXPECT_EQ(hud.Ui<Text>("CurrentLevelCoinsText").text, "0");
    // Ten frames outlast the bars' 0.1 s fill, so a bar that was moving towards some other value
    // would have arrived there by now.
    hud.run().StepFrames(10);
    EXPECT_FLOAT_EQ(hud.play().Find<LevelView>().currentWavePregressFilledImage->fillAmount, 0.0f);
    EXPECT_FLOAT_EQ(hud.play().Find<LevelView>().currentEnergyProgressFilledImage->fillAmount, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, HudAtLevelStart,
                         ::testing::Values(StartCase{"FirstLevel", 1, 0, "Level 1", "Wave:1/2", "0/6"},
                                           StartCase{"ThirdLevel", 3, 2, "Level 3", "Wave:1/3", "0/10"},
                                           StartCase{"TenthLevel", 10, 9, "Level 10", "Wave:1/6", "0/14"}),
                         test::LabelName{});

TEST(Hud, KillsCoinsAndTheNextWaveRedrawTheirParts) {
    ScreensRun hud;
    LevelView& view = hud.play().Find<LevelView>();
    LevelController& level = hud.play().Find<LevelController>();
    hud.run().RunUntil(4.5);
    std::vector<GameUnit*> enemies = LivingEnemies(hud.scene());
    // An assertion, because the loop below indexes the first three enemies.
    ASSERT_GE(enemies.size(), 3u);
    // Kept as a number because StartWave later moves currentWave on, and the checks up to then
    // need the first wave's size.
    const int length = level.currentWave->unitsAmount;
    for (int killed = 1; killed <= 3; ++killed) {
        // The damage is far above an enemy's health, so one call is one kill. With a wave of 6,
        // the second pass expects "2/6" and a fill of about 0.333.
        enemies[static_cast<std::size_t>(killed - 1)]->ReceiveDamage(100000.0f);
        hud.run().StepFrames(8);  // past the bar's 0.1 s fill
        EXPECT_EQ(hud.Ui<Text>("CurrentWavePregressText").text, std::to_string(killed) + "/" + std::to_string(length));
        EXPECT_NEAR(view.currentWavePregressFilledImage->fillAmount,
                    1.0f / static_cast<float>(length) * static_cast<float>(killed), 1e-5f);
        EXPECT_EQ(hud.Ui<Text>("CurrentLevelCoinsText").text,
                  std::to_string(GameController::GameModel().currentlevelCoins));
        // Energy is shown in hundredths, so 7 points would fill 0.07 of the bar.
        EXPECT_NEAR(view.currentEnergyProgressFilledImage->fillAmount,
                    static_cast<float>(GameController::GameModel().currentlevelEnergy) * 0.01f, 1e-5f);
    }
    EXPECT_GT(GameController::GameModel().currentlevelCoins, 0);
    EXPECT_GT(GameController::GameModel().currentlevelEnergy, 0);

    // The whole wave: the bar fills, then the next wave starts over.
    hud.run().RunUntil(hud.now() + static_cast<double>(level.currentWave->charachterCreationRate) * length);
    // By now the rest of the wave has had time to spawn. The three killed earlier have no health
    // left and are not in this list, so no unit is hit twice.
    for (GameUnit* enemy : LivingEnemies(hud.scene())) enemy->ReceiveDamage(100000.0f);
    hud.run().StepFrames(8);
    EXPECT_NEAR(view.currentWavePregressFilledImage->fillAmount, 1.0f, 1e-5f);
    // Started by hand, so the check doesn't depend on when the level itself would move on.
    level.StartWave();
    hud.run().StepFrames(8);
    EXPECT_EQ(hud.Ui<Text>("CurrentWaveIndexText").text, "Wave:2/2");
    // The size is read again here, since currentWave is now the second wave.
    EXPECT_EQ(hud.Ui<Text>("CurrentWavePregressText").text, "0/" + std::to_string(level.currentWave->unitsAmount));
    EXPECT_NEAR(view.currentWavePregressFilledImage->fillAmount, 0.0f, 1e-5f);
}

TEST(Hud, TheEnergyBarFillsAHundredthPerPointAndShowsFullBeyondAHundred) {
    ScreensRun hud;
    hud.run().Step();
    const struct {
        int energy;
        float shown;
    } cases[] = {{0, 0.0f}, {50, 0.5f}, {100, 1.0f}, {250, 1.0f}};
    Image& bar = *hud.play().Find<LevelView>().currentEnergyProgressFilledImage;
    for (const auto& c : cases) {
        // The model is set before the event is raised with the same number, so the two agree
        // whichever one the bar reads.
        GameController::GameModel().currentlevelEnergy = c.energy;
        hud.play().Find<GameController>().OnEnergyUpdateEventHandler.Raise(c.energy);
        hud.run().StepFrames(8);
        // The clamped amount is what is compared, because 250 points make 2.5 in hundredths and
        // the player sees a full bar, 1.0.
        EXPECT_NEAR(bar.clampedFillAmount(), c.shown, 1e-5f) << c.energy;
    }
}

TEST(Hud, TheSettingsButtonOpensTheSettingsScreen) {
    ScreensRun hud;
    hud.RunScript("at 0.5 click SettingsButton\n");
    hud.run().RunUntil(0.6);
    const auto opened = hud.Lines("screen_opened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["type"], "Settings");
}

// Floating texts rise 100 units and fade over a second, then go back to their pool.
class FloatingTexts : public ::testing::Test {
protected:
    FloatingTexts() { hud.run().StepFrames(2); }

    void Raise(const std::string& text, ColorType color, glm::vec3 at = {0.0f, 1.0f, 0.0f}) {
        hud.play().Find<GameController>().CreateFloatingText(at, text, color);
    }
    // Active ones only, or every one made so far, pooled ones included.
    std::vector<GameObject*> Shown(bool includePooled = false) {
        // Calling rfind with position 0 can match only at the start of the name, so it works as a
        // prefix test and takes in the green, red, white and yellow labels alike.
        std::vector<GameObject*> out;
        for (GameObject* object : hud.scene().AllObjects()) {
            if ((includePooled || object->activeInHierarchy()) && object->name().rfind("FloatingText", 0) == 0) {
                out.push_back(object);
            }
        }
        return out;
    }

    ScreensRun hud;
};

TEST_F(FloatingTexts, RiseAndFadeTogetherAndReturnToThePoolAfterASecond) {
    Raise("<sprite index=1>+3", ColorType::Yellow);
    Raise("<sprite index=1>+5", ColorType::Yellow);
    // No frame is stepped between the two raises, so both texts start at the same point and must
    // stay level for their whole life.
    std::vector<GameObject*> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    const glm::vec2 start = shown[0]->GetComponent<RectTransform>()->anchoredPosition;
    EXPECT_EQ(shown[1]->GetComponent<RectTransform>()->anchoredPosition, start) << "same spot, same frame";
    EXPECT_FLOAT_EQ(shown[0]->GetComponent<Text>()->color.a, 1.0f);
    float lastY = start.y;
    float lastAlpha = 1.0f;
    // Fifty frames stay inside the one second of life. With the 11 stepped after the loop that
    // makes 61, just past its end.
    for (int frame = 0; frame < 50; ++frame) {
        hud.run().Step();
        for (GameObject* text : shown) {
            EXPECT_TRUE(text->activeInHierarchy()) << "frame " << frame;
            EXPECT_NEAR(text->GetComponent<RectTransform>()->anchoredPosition.y,
                        shown[0]->GetComponent<RectTransform>()->anchoredPosition.y, 1e-4f);
        }
        const float y = shown[0]->GetComponent<RectTransform>()->anchoredPosition.y;
        const float alpha = shown[0]->GetComponent<Text>()->color.a;
        // Strict comparisons: a text that held still or kept its alpha for even one frame would
        // fail.
        EXPECT_GT(y, lastY) << "frame " << frame;
        EXPECT_LT(alpha, lastAlpha) << "frame " << frame;
        lastY = y;
        lastAlpha = alpha;
    }
    hud.run().StepFrames(11);  // one second after they were made
    EXPECT_TRUE(Shown().empty());
    // The pointers are still good after the texts vanish, because the objects are put to sleep and
    // not destroyed. They keep their last position and alpha, which lets the end of the motion be
    // measured here.
    for (GameObject* text : shown) {
        EXPECT_NEAR(text->GetComponent<RectTransform>()->anchoredPosition.y, start.y + 100.0f, 1e-3f);
        EXPECT_NEAR(text->GetComponent<Text>()->color.a, 0.0f, 1e-5f);
    }
}

TEST_F(FloatingTexts, EachColourUsesItsOwnLabelAndTheMarkersBecomeInlineIcons) {
    const struct {
        ColorType color;
        const char* text;
        const char* label;
        int icon;  // -1: none
    } cases[] = {
        {ColorType::Green, "+4", "FloatingTextGreen", -1},
        {ColorType::Red, "-2", "FloatingTextRed", -1},
        {ColorType::White, "<sprite index=0>+7", "FloatingTextWhite", 0},
        {ColorType::Yellow, "<sprite index=1>+3", "FloatingTextYellow", 1},
        {ColorType::Blue, "+1", "FloatingTextWhite", -1},  // no blue label: shown in white
    };
    for (const auto& c : cases) {
        Raise(c.text, c.color);
        std::vector<GameObject*> shown = Shown();
        ASSERT_EQ(shown.size(), 1u) << c.text;
        EXPECT_EQ(shown[0]->name(), c.label);
        const Text& label = *shown[0]->GetComponent<Text>();
        EXPECT_EQ(label.text, c.text);
        // The text field keeps the raw marker while Runs splits it up, so "<sprite index=0>+7"
        // must begin with a sprite run of index 0. The empty check comes first because front needs
        // at least one run.
        const bool hasIcon = !label.Runs().empty() && label.Runs().front().kind == TextRun::Kind::Sprite;
        EXPECT_EQ(hasIcon ? label.Runs().front().spriteIndex : -1, c.icon) << c.text;
        // Long enough for this text to go back to its pool, so the next case again finds exactly
        // one shown.
        hud.run().StepFrames(61);
    }
}

// The pools are filled while the scene loads: not even the first burst makes a text.
TEST_F(FloatingTexts, NoNewObjectsAreMadeInPlay) {
    // One burst is six yellow texts, one green and one white, eight in all, raised with no frame
    // between them so that they are out of their pools together.
    const auto burst = [this] {
        for (int i = 0; i < 6; ++i)
            Raise("<sprite index=1>+3", ColorType::Yellow, {0.5f * static_cast<float>(i), 1.0f, 0.0f});
        Raise("+4", ColorType::Green);
        Raise("<sprite index=0>+2", ColorType::White);
    };
    // Taken before the first burst, so even an object made in round 0 would show up as a
    // difference.
    const std::vector<GameObject*> warm = Shown(true);
    EXPECT_GE(warm.size(), 8u);
    EXPECT_TRUE(Shown().empty()) << "asleep until taken";
    for (int round = 0; round < 3; ++round) {
        burst();
        EXPECT_EQ(Shown().size(), 8u);
        for (GameObject* text : Shown()) EXPECT_FLOAT_EQ(text->GetComponent<Text>()->color.a, 1.0f) << "shown at once";
        hud.run().StepFrames(62);
        // This compares object pointers and their order, so a text that was destroyed and replaced
        // by a new one would fail even with the count unchanged.
        EXPECT_EQ(Shown(true), warm) << "the same objects, round " << round;
    }
}

TEST_F(FloatingTexts, AKillPaysItsCoinsAsAYellowTextWithTheCoinIcon) {
    hud.run().RunUntil(2.0);
    std::vector<GameUnit*> enemies = LivingEnemies(hud.scene());
    ASSERT_FALSE(enemies.empty());
    // The expected text is built before the kill, while the unit and its model are sure to be
    // there.
    const std::string expected = "<sprite index=1>+" + std::to_string(enemies[0]->charachterModel->coinsToGive);
    enemies[0]->ReceiveDamage(100000.0f);
    hud.run().RunUntil(hud.now() + 2.05);  // the body goes after two seconds, with the text
    int found = 0;
    for (GameObject* text : Shown()) {
        found += text->name() == "FloatingTextYellow" && text->GetComponent<Text>()->text == expected ? 1 : 0;
    }
    // At least one and not exactly one, since another kill in the same stretch could pay the same
    // number of coins.
    EXPECT_GE(found, 1) << expected;
}

// Music: the ambient clip plays from the start; the saved switch only mutes it.
class MusicInPlayScenes : public ::testing::TestWithParam<bool> {};

TEST_P(MusicInPlayScenes, TheAmbientClipLoopsOnTheMusicChannel) {
    const bool isMusicOn = GetParam();
    for (int scene : {1, 10}) {
        ScreensRun hud(scene, test::SaveText(0, isMusicOn));
        hud.run().StepFrames(3);
        // The source is reached through a static member, so it is fetched again for each scene and
        // never carried over from the one before.
        AudioSource* music = AudioController::music.Get();
        ASSERT_NE(music, nullptr);
        ASSERT_NE(music->clip(), nullptr);
        EXPECT_EQ(music->clip()->name(), "ambientMusic");
        EXPECT_TRUE(music->isPlaying()) << "scene " << scene;
        EXPECT_TRUE(music->loop());
        // With music off the source still plays and loops, at volume 0, so switching it on needs
        // no restart of the clip.
        EXPECT_FLOAT_EQ(music->volume(), isMusicOn ? 0.5f : 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Switch, MusicInPlayScenes, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "MusicOn" : "MusicOff"; });

}  // namespace
}  // namespace gw
