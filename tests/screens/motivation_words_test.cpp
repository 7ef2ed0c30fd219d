// Motivation words on the real play scene: the combo's words, their letters' pool, bounce and fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_controller.h"
#include "platform/inject/object_pool.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/motivation_words_controller.h"
#include "screens/word_letter_controller.h"
#include "screens_run.h"
#include "support/param_name.h"

namespace gw {
namespace {

using test::ScreensRun;

// The scene held still, so only the test counts kills.
class WordsRun {
public:
    // The level is stopped after one step, once the scene is running, so no waves add kills of
    // their own to the combo.
    WordsRun() : game(1, test::SaveText(0)) {
        game.run().Step();
        game.play().Find<GameController>().SetPlayingLevel(false, "test");
    }
    MotivationWordsController& words() { return game.play().Find<MotivationWordsController>(); }
    // Time is absolute and only runs forward, so calls must come in rising order. The listener is
    // called directly, which counts a kill without needing an enemy.
    void KillAt(double t) {
        game.run().RunUntil(t);
        words().OnBoxWasCollectedEventListener();
    }
    // (word, time) of each word shown.
    std::vector<std::pair<std::string, double>> Shown() {
        std::vector<std::pair<std::string, double>> out;
        for (const auto& line : game.Lines("motivation_word")) out.emplace_back(line["word"], line["t"]);
        return out;
    }
    // The pool is looked up by the orange letter prefab. Idle letters are those waiting in it,
    // while made letters also include those out in a word.
    std::size_t IdleLetters() { return game.scene().pools().For(*words().orangeLetter).IdleCount(); }
    std::size_t MadeLetters() { return game.scene().pools().For(*words().orangeLetter).MadeCount(); }

    ScreensRun game;
};

// The times in both lists are seconds from the same start, so a word's time can be read straight
// against the kill that caused it.
struct ComboCase {
    const char* label;
    std::vector<double> kills;  // seconds after the start
    std::vector<std::pair<std::string, double>> shown;
};

class MotivationCombo : public ::testing::TestWithParam<ComboCase> {};

TEST_P(MotivationCombo, ShowsTheWordsOfTheKillsThatFollowQuickly) {
    const ComboCase& c = GetParam();
    WordsRun run;
    // The fixture has already stepped the scene, so the start isn't zero and both kills and log
    // times are measured from here.
    const double start = run.game.now();
    for (const double t : c.kills) run.KillAt(start + t);
    // Four more seconds after the last kill, so a word that came late or one too many would also
    // be logged.
    run.game.run().RunUntil(run.game.now() + 4.0);
    const auto shown = run.Shown();
    ASSERT_EQ(shown.size(), c.shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].first, c.shown[i].first) << i;
        // A word may be logged up to a frame and a half away from its kill, since kills fall
        // between whole frames.
        EXPECT_NEAR(shown[i].second - start, c.shown[i].second, 1.5 / 60.0) << i;
    }
}

// A first kill shows nothing, and the second gives "Good!". In the silent case the kill at 3 s
// comes while "Good!" is still up; it counts but shows no word, so the kill at 5 s is the fourth
// and skips "Great!" for "Amazing!". Gaps of 4 s keep a combo going and a gap of 6 s ends it.
INSTANTIATE_TEST_SUITE_P(
    Kills, MotivationCombo,
    ::testing::Values(ComboCase{"GapsUnderTheCooldown", {0, 2, 5}, {{"Good!", 2}, {"Great!", 5}}},
                      ComboCase{"AKillWhileAWordIsUpMovesOnSilently", {0, 2, 3, 5}, {{"Good!", 2}, {"Amazing!", 5}}},
                      ComboCase{"AGapPastTheCooldownStartsOver", {0, 6}, {}},
                      ComboCase{"TheLastWordRepeats",
                                {0, 4, 8, 12, 16, 20, 24},
                                {{"Good!", 4},
                                 {"Great!", 8},
                                 {"Amazing!", 12},
                                 {"Incredible!", 16},
                                 {"Fantastic!", 20},
                                 {"Fantastic!", 24}}}),
    test::LabelName{});

TEST(MotivationWords, RealKillsInQuickSuccessionShowWords) {
    ScreensRun game(1, test::SaveText(0));
    // Each kills every enemy up by then.
    game.RunScript("at 2 damage-all 100000\nat 3 damage-all 100000\nat 4 damage-all 100000\n");
    game.run().RunUntil(4.2);
    // Needed before the word checks, because fewer than two deaths could not make a combo.
    ASSERT_GE(game.Lines("unit_died").size(), 2u);
    ASSERT_FALSE(game.Lines("motivation_word").empty());
    EXPECT_EQ(game.Lines("motivation_word")[0]["word"], "Good!");
    EXPECT_EQ(game.Lines("motivation_word")[0]["combo"], 2);
}

TEST(MotivationWords, TheLettersSpellTheWordAndGoBackToTheirPool) {
    WordsRun run;
    // Enough for the longest word, made while the scene loaded.
    const std::size_t longest = std::string_view("Incredible!").size();
    EXPECT_EQ(run.MadeLetters(), longest);
    EXPECT_EQ(run.IdleLetters(), longest);
    // Two kills half a second apart: the first opens the combo and the second brings up "Good!".
    run.KillAt(0.5);
    run.KillAt(1.0);
    run.game.run().Step();
    std::string spelled;
    for (const auto& letter : run.words().wordLetters()) spelled += letter->letterText->text;
    EXPECT_EQ(spelled, "Good!");
    EXPECT_TRUE(run.words().isWordExists);
    run.game.run().RunUntil(1.0 + 2.0);  // one frame and 1.95 s
    EXPECT_FALSE(run.words().isWordExists);
    EXPECT_TRUE(run.words().wordLetters().empty());
    EXPECT_EQ(run.IdleLetters(), longest);
    // The next word takes from the pool too: nothing more is made.
    run.KillAt(3.5);
    run.game.run().Step();
    // "Great!" takes six of the eleven letters and leaves five idle, with the made count
    // unchanged.
    EXPECT_EQ(run.IdleLetters(), longest - 6);
    EXPECT_EQ(run.MadeLetters(), longest);
    // The row lays its letters out in child order, and pooled letters come back last in, first out.
    const Transform* row = run.words().wordLetters().front()->transform().parent();
    ASSERT_NE(row, nullptr);
    std::string laidOut;
    // The row may also hold sleeping letters, which take no place in the word, so inactive
    // children are passed over and the rest are read in child order.
    for (std::size_t i = 0; i < row->childCount(); ++i) {
        const GameObject& child = row->GetChild(i).gameObject();
        if (!child.activeSelf()) continue;
        if (const auto* letter = child.GetComponent<WordLetterController>()) laidOut += letter->letterText->text;
    }
    EXPECT_EQ(laidOut, "Great!");
    run.game.run().RunUntil(3.5 + 2.4);  // one frame and 2.2 s
    EXPECT_EQ(run.IdleLetters(), longest);
}

TEST(MotivationWords, LettersGrowAsTheyBounceAndFadeOnTheirRow) {
    WordsRun run;
    run.KillAt(0.5);
    run.KillAt(1.0);
    run.game.run().Step();
    // A copy of the handles, because the controller empties its own list when the word ends and
    // the letters are still read after that.
    std::vector<Handle<WordLetterController>> letters = run.words().wordLetters();
    ASSERT_EQ(letters.size(), 5u);
    std::vector<float> xs;
    // Read after one step, so the row has placed its letters. These positions are the reference
    // for the rest of the word's life.
    for (const auto& letter : letters) xs.push_back(letter->rectTransform->anchoredPosition.x);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end())) << "laid out left to right";
    // The four extremes start outside the expected range, so the first letter measured replaces
    // them.
    float smallest = 10.0f;
    float largest = 0.0f;
    float lowest = 1e9f;
    float highest = -1e9f;
    while (run.words().isWordExists) {
        run.game.run().Step();
        for (std::size_t i = 0; i < letters.size(); ++i) {
            // A letter already back in the pool is asleep and no longer part of the row, so its
            // values would spoil the extremes.
            if (!letters[i]->gameObject().activeSelf()) continue;
            const float scale = letters[i]->transform().localScale().x;
            smallest = std::min(smallest, scale);
            largest = std::max(largest, scale);
            const glm::vec2 p = letters[i]->rectTransform->anchoredPosition;
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
            EXPECT_NEAR(p.x, xs[i], 1e-3f) << "keeps its place in the row";
        }
    }
    EXPECT_GE(smallest, 1.0f - 1e-4f) << "never shrinks below its size";
    EXPECT_GT(largest, 1.4f);
    EXPECT_GE(lowest, -1e-3f);
    // The rise is bounded by the controller's own constant, so changing how far words lift doesn't
    // break the test, but measuring them in another space does.
    EXPECT_LE(highest, MotivationWordsController::kFadeRise + 1e-3f) << "rises in canvas units, from its row";
    EXPECT_GT(highest, 1.0f) << "lifts as it fades";
    // Pooled letters keep the alpha they ended with, so a completed fade can still be seen after
    // the word is gone.
    for (const auto& letter : letters) EXPECT_NEAR(letter->letterText->color.a, 0.0f, 1e-4f);
}

TEST(MotivationWords, ALetterDestroyedWhileItsWordIsUpIsSkippedAndNotPooled) {
    WordsRun run;
    run.KillAt(0.5);
    run.KillAt(1.0);
    run.game.run().Step();
    // The second letter of "Good!" is destroyed mid-word, so the controller is left with a handle
    // to an object that no longer exists and has to pass over it while animating and when
    // returning the rest.
    run.game.scene().Destroy(run.words().wordLetters()[1]->gameObject());
    run.game.run().RunUntil(1.0 + 2.1);
    EXPECT_FALSE(run.words().isWordExists);
    // The lost letter still counts as made but can't be idle, which leaves the pool exactly one
    // short.
    EXPECT_EQ(run.IdleLetters(), run.MadeLetters() - 1);
}

}  // namespace
}  // namespace gw
