// Line building, kerning and alignment of label text.
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <string_view>

#include "platform/ui/font.h"

namespace gw {
namespace {

// Lays a label's runs out in two passes. The first walks the runs with a pen, turning each
// drawable glyph or icon into a quad relative to its line's start and baseline, while a list of
// lines records where each line's quads begin and how wide it got. The second pass, which needs
// those widths, aligns each line in the rect and shifts its quads into place. The decoder feeds
// the first pass one codepoint at a time.
constexpr char32_t kReplacement = 0xFFFD;

// One codepoint from `s` at `at`; advances `at` past it, at least one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(s[at++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07u;
    } else {
        // A stray continuation byte or an impossible lead costs one byte, so decoding resumes at
        // the very next one.
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        // The offending byte is not consumed: E2 82 41 gives one replacement and then a normal
        // 'A'.
        if (at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) return kReplacement;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (static_cast<unsigned char>(s[at++]) & 0x3Fu);
    }
    return cp;
}

struct Line {
    std::size_t firstQuad = 0;  // its quads run to the next line's first
    float width = 0.0f;
};

// Both helpers depend on TextAlignment being declared row by row, three to a row: Right is 5, so
// column 2 and row 1.
int Column(TextAlignment a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int Row(TextAlignment a) { return static_cast<int>(a) / 3; }     // 0 top, 1 middle, 2 bottom

}  // namespace

TextLayout LayOutText(const Font& font, const std::vector<TextRun>& runs, float fontSize, TextAlignment alignment,
                      const Rect& rect, const TextIconAspect& iconAspect) {
    TextLayout out;
    LayOutText(font, runs, fontSize, alignment, rect, iconAspect, out);
    return out;
}

void LayOutText(const Font& font, const std::vector<TextRun>& runs, float fontSize, TextAlignment alignment,
                const Rect& rect, const TextIconAspect& iconAspect, TextLayout& out) {
    // Quads go straight into the layout, x relative to their line's start and
    // y to its baseline, and are moved into place once every line's width is known.
    std::vector<TextQuad>& quads = out.quads;
    quads.clear();
    // Shared by every label drawn on this thread: only the room is kept.
    thread_local std::vector<Line> lines;
    // There is at least one line from the start, so lines.back() is valid and empty text still
    // gets a line box.
    lines.assign(1, Line{});
    const float ascent = font.ascent() * fontSize;
    const float descent = font.descent() * fontSize;
    const float boxHeight = ascent - descent;

    float pen = 0.0f;
    bool hasPrevious = false;  // kerning only between neighbouring glyphs
    std::size_t previous = 0;
    for (const TextRun& run : runs) {
        if (run.kind == TextRun::Kind::Sprite) {
            hasPrevious = false;
            const float aspect = iconAspect ? iconAspect(run.spriteIndex) : 0.0f;
            // Written as a negation so that NaN is skipped too. A skipped icon has already broken
            // the kerning pair.
            if (!(aspect > 0.0f)) continue;
            const float width = boxHeight * aspect;
            quads.push_back({TextQuad::Kind::Icon,
                             static_cast<std::size_t>(run.spriteIndex),
                             {{pen, descent}, {width, boxHeight}}});
            pen += width;
            lines.back().width = pen;
            continue;
        }
        const std::string_view text = run.text;
        std::size_t at = 0;
        while (at < text.size()) {
            const char32_t cp = DecodeUtf8(text, at);
            if (cp == U'\n') {
                // The new line starts at the current quad count, which also ends the line before
                // it.
                lines.push_back({quads.size(), 0.0f});
                pen = 0.0f;
                hasPrevious = false;
                continue;
            }
            // Dropped without touching the pen or the kerning pair, so "\r\n" breaks just like
            // "\n".
            if (cp == U'\r') continue;
            const std::size_t index = font.GlyphIndex(cp == U'\t' ? U' ' : cp);
            if (hasPrevious) pen += font.Kerning(previous, index) * fontSize;
            const FontGlyph& glyph = font.glyphs()[index];
            // A glyph without pixels, such as a space, gets no quad but still moves the pen below.
            if (glyph.width > 0) {
                const glm::vec2 min = glyph.boxMin * fontSize + glm::vec2(pen, 0.0f);
                quads.push_back({TextQuad::Kind::Glyph, index, {min, (glyph.boxMax - glyph.boxMin) * fontSize}});
            }
            pen += glyph.advance * fontSize;
            lines.back().width = pen;
            previous = index;
            hasPrevious = true;
        }
    }

    out.lineCount = static_cast<int>(lines.size());
    const float lineAdvance = font.lineHeight() * fontSize;
    // Only the steps between baselines use the line advance: three lines with a box of 40 and an
    // advance of 50 make 40 + 2 * 50 = 140.
    const float blockHeight = boxHeight + lineAdvance * static_cast<float>(lines.size() - 1);
    float top = rect.max().y;
    if (Row(alignment) == 1) top = rect.center().y + blockHeight * 0.5f;
    if (Row(alignment) == 2) top = rect.min.y + blockHeight;

    float left = rect.max().x;
    float right = rect.min.x;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        float x = rect.min.x;
        if (Column(alignment) == 1) x = rect.center().x - line.width * 0.5f;
        if (Column(alignment) == 2) x = rect.max().x - line.width;
        left = std::min(left, x);
        right = std::max(right, x + line.width);
        // y grows upwards, so the first baseline lies one ascent below the top and later ones go
        // down from there.
        const float baseline = top - ascent - lineAdvance * static_cast<float>(i);
        const std::size_t end = i + 1 < lines.size() ? lines[i + 1].firstQuad : quads.size();
        for (std::size_t q = line.firstQuad; q < end; ++q) quads[q].rect.min += glm::vec2(x, baseline);
    }
    out.bounds = {{left, top - blockHeight}, {std::max(right - left, 0.0f), blockHeight}};
}

}  // namespace gw
