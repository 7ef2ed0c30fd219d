// Font loading and label layout: alignment in the rect, lines, kerning and inline icons.
#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/font.h"
#include "support/temp_dir.h"

namespace gw {
namespace {

// Loads one real font for the whole suite and checks LayOutText against that font's own metrics
// instead of fixed pixel values. Lay parses a string into runs and lays it out in kRect; the tests
// compare the bounds, line count and quads that come back. Font metrics are per unit of text size,
// so an expected length is a metric times the size. The layout tests need the font file to exist
// at this path.
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextLayoutTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        // The static raw pointer takes over ownership here, and TearDownTestSuite deletes it after
        // the last test of the suite.
        font_ = Font::Load(kFontPath, error).release();
        ASSERT_NE(font_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so Lay and font() never
    // dereference a null font.
    void SetUp() override { ASSERT_NE(font_, nullptr); }

    static TextLayout Lay(const std::string& text, float size = 40.0f, TextAlignment alignment = TextAlignment::TopLeft,
                          Rect rect = kRect, const TextIconAspect& aspect = {}) {
        return LayOutText(*font_, Text::ParseRuns(text), size, alignment, rect, aspect);
    }
    static const Font& font() { return *font_; }

    // The rect is centred on the origin and spans x from -300 to 300 and y from -100 to 100, with
    // y growing upwards.
    static constexpr Rect kRect{{-300.0f, -100.0f}, {600.0f, 200.0f}};
    static inline Font* font_ = nullptr;
};

TEST(FontLoadTest, UnreadableOrForeignFilesAreErrorsNamingThePath) {
    test::TempDir dir;
    // The cases are a file that was never written, an empty one, plain text, and a directory in
    // place of a file.
    const std::string cases[] = {
        dir.File("missing.ttf"),
        dir.Write("empty.ttf", ""),
        dir.Write("text.ttf", "this is not a font, only some words in a file"),
        dir.path(),
    };
    for (const std::string& path : cases) {
        std::string error;
        EXPECT_EQ(Font::Load(path, error), nullptr) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST_F(TextLayoutTest, EveryAlignmentPutsTheLineBoxAgainstItsSideOfTheRect) {
    // The default alignment is TopLeft, so every other layout is compared with one whose box sits
    // in that corner.
    const TextLayout reference = Lay("Wave:1/3");
    ASSERT_FALSE(reference.quads.empty());
    const float width = reference.bounds.size.x;
    // Ascent minus descent is the height of one line box per unit of size, here scaled by 40.
    const float height = (font().ascent() - font().descent()) * 40.0f;
    EXPECT_NEAR(reference.bounds.size.y, height, 1e-3f);
    struct Case {
        TextAlignment alignment;
        float left;    // where the box's left edge must be
        float bottom;  // and its bottom
    };
    const Rect& r = kRect;
    // As y grows upwards, a box at the top has its bottom one height below max().y. Centred boxes
    // start half their size before the rect's centre.
    const Case cases[] = {
        {TextAlignment::TopLeft, r.min.x, r.max().y - height},
        {TextAlignment::Top, r.center().x - width / 2, r.max().y - height},
        {TextAlignment::TopRight, r.max().x - width, r.max().y - height},
        {TextAlignment::Left, r.min.x, r.center().y - height / 2},
        {TextAlignment::Center, r.center().x - width / 2, r.center().y - height / 2},
        {TextAlignment::Right, r.max().x - width, r.center().y - height / 2},
        {TextAlignment::BottomLeft, r.min.x, r.min.y},
        {TextAlignment::Bottom, r.center().x - width / 2, r.min.y},
        {TextAlignment::BottomRight, r.max().x - width, r.min.y},
    };
    for (const Case& c : cases) {
        const TextLayout layout = Lay("Wave:1/3", 40.0f, c.alignment);
        const int which = static_cast<int>(c.alignment);
        EXPECT_NEAR(layout.bounds.min.x, c.left, 1e-3f) << "alignment " << which;
        EXPECT_NEAR(layout.bounds.min.y, c.bottom, 1e-3f) << "alignment " << which;
        // The glyphs move with the box, unchanged.
        const glm::vec2 shift = layout.bounds.min - reference.bounds.min;
        // This is fatal because the loop below reads both quad lists with the same index.
        ASSERT_EQ(layout.quads.size(), reference.quads.size());
        for (std::size_t i = 0; i < layout.quads.size(); ++i) {
            EXPECT_EQ(layout.quads[i].index, reference.quads[i].index);
            EXPECT_NEAR(layout.quads[i].rect.min.x, reference.quads[i].rect.min.x + shift.x, 1e-3f);
            EXPECT_NEAR(layout.quads[i].rect.min.y, reference.quads[i].rect.min.y + shift.y, 1e-3f);
        }
    }
}

TEST_F(TextLayoutTest, SizeScalesEverything) {
    const TextLayout small = Lay("Coins 120", 20.0f);
    const TextLayout large = Lay("Coins 120", 60.0f);
    // 60 / 20 = 3, so widths and glyph heights must grow by the same factor.
    EXPECT_NEAR(large.bounds.size.x, small.bounds.size.x * 3.0f, 1e-2f);
    ASSERT_EQ(large.quads.size(), small.quads.size());
    EXPECT_NEAR(large.quads.back().rect.size.y, small.quads.back().rect.size.y * 3.0f, 1e-2f);
}

TEST_F(TextLayoutTest, WidthIsTheAdvancesWithKerningAndGlyphsFollowInOrder) {
    const TextLayout av = Lay("AV", 100.0f);
    const float a = font().glyphs()[font().GlyphIndex(U'A')].advance;
    const float v = font().glyphs()[font().GlyphIndex(U'V')].advance;
    // Kerning belongs to an ordered pair and is per unit of size like the advances, so all three
    // are summed before scaling by 100.
    const float kern = font().Kerning(font().GlyphIndex(U'A'), font().GlyphIndex(U'V'));
    EXPECT_LT(kern, 0.0f) << "the font pulls V under A";
    EXPECT_NEAR(av.bounds.size.x, (a + v + kern) * 100.0f, 1e-2f);
    ASSERT_EQ(av.quads.size(), 2u);
    EXPECT_LT(av.quads[0].rect.min.x, av.quads[1].rect.min.x);
    // A space draws nothing but takes its advance.
    const TextLayout spaced = Lay("A V", 100.0f);
    EXPECT_EQ(spaced.quads.size(), 2u);
    EXPECT_GT(spaced.bounds.size.x, av.bounds.size.x);
}

TEST_F(TextLayoutTest, NewlinesStartLinesThatAlignOnTheirOwn) {
    const TextLayout layout = Lay("i\nwide line", 40.0f, TextAlignment::Center);
    EXPECT_EQ(layout.lineCount, 2);
    const float box = (font().ascent() - font().descent()) * 40.0f;
    // A second line adds one lineHeight to the first line's box, not a second full box.
    EXPECT_NEAR(layout.bounds.size.y, box + font().lineHeight() * 40.0f, 1e-3f);
    EXPECT_NEAR(layout.bounds.center().y, kRect.center().y, 1e-3f);
    const TextQuad& i = layout.quads.front();
    // If the two lines were aligned as one block, the i would stand at the left end of the wide
    // line. The 6 units of slack are there because a glyph's quad need not sit in the middle of
    // its advance.
    EXPECT_NEAR(i.rect.center().x, kRect.center().x, 6.0f) << "the short line is centred by itself";
    EXPECT_GT(i.rect.min.y, layout.quads.back().rect.min.y + 30.0f) << "the first line is above the second";
}

TEST_F(TextLayoutTest, IconsStandOnTheLineBoxAtTheirAspect) {
    // Index 0 is twice as wide as it is tall; any other index gives 0, which stands for an icon
    // with nothing to show.
    const auto aspect = [](int index) { return index == 0 ? 2.0f : 0.0f; };
    const TextLayout layout = Lay("x<sprite index=0>y", 50.0f, TextAlignment::BottomLeft, kRect, aspect);
    ASSERT_EQ(layout.quads.size(), 3u);
    const TextQuad& icon = layout.quads[1];
    EXPECT_EQ(icon.kind, TextQuad::Kind::Icon);
    EXPECT_EQ(icon.index, 0u);
    const float box = (font().ascent() - font().descent()) * 50.0f;
    EXPECT_NEAR(icon.rect.size.y, box, 1e-3f);
    EXPECT_NEAR(icon.rect.size.x, box * 2.0f, 1e-3f);
    EXPECT_NEAR(icon.rect.min.y, kRect.min.y, 1e-3f);
    // The icon starts exactly where the x's advance ends.
    const float xAdvance = font().glyphs()[font().GlyphIndex(U'x')].advance * 50.0f;
    EXPECT_NEAR(icon.rect.min.x, kRect.min.x + xAdvance, 1e-3f);
    // The slack of 10 allows the y's quad to begin a little left of its pen position.
    EXPECT_GT(layout.quads[2].rect.min.x, icon.rect.max().x - 10.0f) << "y follows the icon";
    EXPECT_NEAR(layout.bounds.size.x, xAdvance + box * 2.0f + font().glyphs()[font().GlyphIndex(U'y')].advance * 50.0f,
                1e-3f);

    // An icon with nothing to show takes no room.
    const TextLayout missing = Lay("x<sprite index=3>y", 50.0f, TextAlignment::BottomLeft, kRect, aspect);
    ASSERT_EQ(missing.quads.size(), 2u);
    EXPECT_EQ(missing.quads[1].kind, TextQuad::Kind::Glyph);
    // Only the icon's width of two box heights disappears; the text around it keeps its advances.
    EXPECT_NEAR(missing.bounds.size.x, layout.bounds.size.x - box * 2.0f, 1e-3f);
}

TEST_F(TextLayoutTest, UnbakedCodepointsAndBadBytesShowAsAQuestionMark) {
    const std::size_t question = font().GlyphIndex(U'?');
    EXPECT_NE(font().GlyphIndex(U'\u00D7'), question) << "the multiplication sign is baked";
    EXPECT_EQ(font().GlyphIndex(U'\u4E2D'), question);
    // Five quads are expected: mark, bar, mark, bar, mark. The first three bytes form one valid
    // codepoint, U+4E2D, so they give one mark and not three. 0xFF can start no UTF-8 sequence,
    // and 0xC3 needs a second byte that the string does not have.
    const TextLayout layout = Lay("\xE4\xB8\xAD|\xFF|\xC3");  // a CJK character, a stray byte, a cut sequence
    ASSERT_EQ(layout.quads.size(), 5u);
    for (std::size_t i : {0u, 2u, 4u}) EXPECT_EQ(layout.quads[i].index, question) << i;
    // The bytes C3 97 decode to 0x03 * 64 + 0x17 = 0xD7, the multiplication sign, so a complete
    // two-byte sequence gives one quad.
    const TextLayout times = Lay("2\xC3\x97");
    ASSERT_EQ(times.quads.size(), 2u);
    EXPECT_EQ(times.quads[1].index, font().GlyphIndex(U'\u00D7'));
}

TEST_F(TextLayoutTest, EmptyTextIsAZeroWidthBoxAtTheAlignedSpot) {
    // With zero width the right-aligned box starts at the rect's right edge, x = 300, and its
    // bottom is at y = -100. Empty text still counts as one line.
    const TextLayout layout = Lay("", 40.0f, TextAlignment::BottomRight);
    EXPECT_TRUE(layout.quads.empty());
    EXPECT_EQ(layout.lineCount, 1);
    EXPECT_EQ(layout.bounds.size.x, 0.0f);
    EXPECT_NEAR(layout.bounds.min.x, kRect.max().x, 1e-3f);
    EXPECT_NEAR(layout.bounds.min.y, kRect.min.y, 1e-3f);
}

}  // namespace
}  // namespace gw
