// UI elements: canvas group clamping and inheritance, sprite tags in text, image fill.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/test_engine.h"

namespace gw {

// GoogleTest finds PrintTo by argument-dependent lookup on the run's type, so a failed comparison
// of run lists shows each run as its sprite index or its quoted text. Any kind other than Sprite
// prints as text.
void PrintTo(const TextRun& run, std::ostream* out) {
    if (run.kind == TextRun::Kind::Sprite) {
        *out << "sprite " << run.spriteIndex;
    } else {
        *out << '"' << run.text << '"';
    }
}

namespace {

// Each pair holds the alpha to set, then the alpha expected back.
class CanvasGroupAlphaTest : public testing::TestWithParam<std::pair<float, float>> {};

TEST_P(CanvasGroupAlphaTest, ClampsWhenSet) {
    test::TestEngine run;
    CanvasGroup& group = run.scene().CreateObject("Group").AddComponent<CanvasGroup>();
    group.SetAlpha(GetParam().first);
    // Exact equality also catches a NaN that slipped through, since NaN equals nothing, not even
    // itself.
    EXPECT_EQ(group.alpha(), GetParam().second);
}

// NaN has to come back as 0. A clamp built only on less-than comparisons would let it through,
// because each comparison with NaN is false. Infinity clamps to 1 like any other large value.
INSTANTIATE_TEST_SUITE_P(Values, CanvasGroupAlphaTest,
                         testing::Values(std::pair{0.3f, 0.3f}, std::pair{0.0f, 0.0f}, std::pair{1.0f, 1.0f},
                                         std::pair{-0.5f, 0.0f}, std::pair{1.7f, 1.0f},
                                         std::pair{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                         std::pair{std::numeric_limits<float>::infinity(), 1.0f}));

// Screen > Panel > Row > Icon, with groups on Screen and Row.
class CanvasGroupTreeTest : public testing::Test {
protected:
    // Parents are created first because each child takes its parent's transform. Panel has no
    // group, so lookups from Icon must carry on past it to reach the one on Screen.
    CanvasGroupTreeTest() {
        Scene& s = run.scene();
        GameObject& screen = s.CreateObject("Screen");
        GameObject& panel = s.CreateObject("Panel", &screen.transform());
        GameObject& row = s.CreateObject("Row", &panel.transform());
        icon = &s.CreateObject("Icon", &row.transform());
        outer = &screen.AddComponent<CanvasGroup>();
        inner = &row.AddComponent<CanvasGroup>();
        image = &icon->AddComponent<Image>();
        button = &icon->AddComponent<Button>();
    }

    // The pointers below refer to objects in this engine's scene and do not own them.
    test::TestEngine run;
    GameObject* icon = nullptr;
    CanvasGroup* outer = nullptr;
    CanvasGroup* inner = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
};

TEST_F(CanvasGroupTreeTest, AlphasMultiplyDownTheTree) {
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    image->color.a = 0.8f;
    // The groups alone give 0.5 * 0.5 = 0.25. The image then multiplies in its own colour alpha,
    // 0.25 * 0.8 = 0.2, and with the inner group disabled 0.5 * 0.8 = 0.4 remains.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*icon), 0.25f);
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.2f);
    inner->SetEnabled(false);  // a disabled group has no say
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.4f);
}

TEST_F(CanvasGroupTreeTest, FlagsAndTogether) {
    EXPECT_TRUE(CanvasGroup::EffectiveInteractable(*icon));
    EXPECT_TRUE(button->IsInteractable());

    outer->interactable = false;  // the inner group cannot turn it back on
    EXPECT_FALSE(CanvasGroup::EffectiveInteractable(*icon));
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->CurrentTint(), button->disabledColor);
    // The two flags are combined separately, so blocking interaction leaves raycasts blocked as
    // before.
    EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(*icon));

    outer->interactable = true;
    inner->blocksRaycasts = false;
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_FALSE(CanvasGroup::EffectiveBlocksRaycasts(*icon));
    // Asked from Screen, the inner group's flag does not count: groups affect their own object and
    // those below, not those above.
    EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(outer->gameObject()));
}

struct RunsCase {
    const char* text;
    std::vector<TextRun> runs;
};

// Kept in the same unnamed namespace as RunsCase so that lookup by argument type finds it.
void PrintTo(const RunsCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class TextRunsTest : public testing::TestWithParam<RunsCase> {};

TEST_P(TextRunsTest, Parses) { EXPECT_EQ(Text::ParseRuns(GetParam().text), GetParam().runs); }

using R = TextRun;

// A valid tag ignores letter case, extra spaces before "index" and leading zeros, so 007 gives 7.
// The index must be bare digits up to 2147483647; one more and the tag stays text. Adjacent tags
// have no empty run between them. In "<<sprite=1>>" the first "<" starts no tag, so it becomes
// text, then sprite 1, then ">".
const RunsCase kRunsCases[] = {
    {"", {}},
    {"Gold", {R::Plain("Gold")}},
    {"<sprite index=3>", {R::Sprite(3)}},
    {"<sprite=12>", {R::Sprite(12)}},
    {"Cost 5 <sprite=0> each", {R::Plain("Cost 5 "), R::Sprite(0), R::Plain(" each")}},
    {"<sprite=1><sprite index=2>", {R::Sprite(1), R::Sprite(2)}},
    {"<SPRITE Index=4>", {R::Sprite(4)}},
    {"<sprite  index=7>", {R::Sprite(7)}},
    {"<sprite=007>", {R::Sprite(7)}},
    {"<sprite=2147483647>", {R::Sprite(2147483647)}},
    // Malformed tags stay as text, and text around them joins into one run.
    {"<sprite=>", {R::Plain("<sprite=>")}},
    {"<sprite index=>", {R::Plain("<sprite index=>")}},
    {"<sprite=-1>", {R::Plain("<sprite=-1>")}},
    {"<sprite=+1>", {R::Plain("<sprite=+1>")}},
    {"<sprite=1x>", {R::Plain("<sprite=1x>")}},
    {"<sprite=1.5>", {R::Plain("<sprite=1.5>")}},
    {"<sprite=\"3\">", {R::Plain("<sprite=\"3\">")}},
    {"<spriteindex=2>", {R::Plain("<spriteindex=2>")}},
    {"<sprite index = 2>", {R::Plain("<sprite index = 2>")}},
    {"<sprite name=coin>", {R::Plain("<sprite name=coin>")}},
    {"<sprite=2147483648>", {R::Plain("<sprite=2147483648>")}},
    {"<sprite=99999999999999999999>", {R::Plain("<sprite=99999999999999999999>")}},
    {"<sprite index=2", {R::Plain("<sprite index=2")}},
    {"<sprite", {R::Plain("<sprite")}},
    {"<", {R::Plain("<")}},
    {"a < b > c", {R::Plain("a < b > c")}},
    {"<b>bold</b>", {R::Plain("<b>bold</b>")}},
    {"x<sprite=>y<sprite=5>", {R::Plain("x<sprite=>y"), R::Sprite(5)}},
    {"<<sprite=1>>", {R::Plain("<"), R::Sprite(1), R::Plain(">")}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextRunsTest, testing::ValuesIn(kRunsCases));

TEST(TextRuns, FollowTheTextWhenItChanges) {
    Text label;
    label.text = "<sprite=1>";
    // Reading the runs before the text changes matters: a result kept from this call would show up
    // as stale in the next check.
    EXPECT_EQ(label.Runs(), std::vector<TextRun>{R::Sprite(1)});
    label.text = "<sprite=2> x3";
    // The outer parentheses stop the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(label.Runs(), (std::vector<TextRun>{R::Sprite(2), R::Plain(" x3")}));
}

// The field holds whatever was assigned, and only the accessor limits it: 1.5 stays 1.5 in
// fillAmount but reads as 1 through clampedFillAmount().
TEST(ImageFill, KeepsTheValueButShowsItClamped) {
    const std::pair<float, float> cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {1.5f, 1.0f}};
    for (const auto& [set, shown] : cases) {
        Image image;
        image.fillAmount = set;
        EXPECT_EQ(image.fillAmount, set);
        EXPECT_EQ(image.clampedFillAmount(), shown) << "fillAmount " << set;
    }
}

}  // namespace
}  // namespace gw
