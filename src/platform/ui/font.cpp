// Loading a TrueType file with stb_truetype and baking its distance-field glyphs.
#include "platform/ui/font.h"

#include <stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace gw {
namespace {

// Beyond ASCII: what labels reach for (prices, multipliers, stars, arrows).
constexpr char32_t kExtraCodepoints[] = {0x00A0, 0x00B0, 0x00D7, 0x00A9, 0x2022, 0x2026, 0x2013, 0x2014,
                                         0x20AC, 0x00A3, 0x2605, 0x2606, 0x2713, 0x2715, 0x2665, 0x2190,
                                         0x2191, 0x2192, 0x2193, 0x221E, 0x00B1, 0x2212, 0x00BD};

}  // namespace

// What stb_truetype needs after loading, since Kerning still queries it. `info` points into
// `bytes`, so the buffer must stay unchanged for as long as `info` is used. `fontGlyphs` runs
// parallel to glyphs_, and `byCodepoint` holds positions valid in both.
struct Font::Data {
    std::vector<unsigned char> bytes;  // stb_truetype reads the file in place
    stbtt_fontinfo info{};
    std::vector<int> fontGlyphs;  // the font's glyph id of each baked glyph
    std::unordered_map<char32_t, std::size_t> byCodepoint;
    float unitsToEm = 0.0f;
};

Font::Font() : data_(std::make_unique<Data>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::error_code ignored;
    std::ifstream in;
    // A folder opens as a stream but throws on the first read.
    if (std::filesystem::is_regular_file(path, ignored)) in.open(path, std::ios::binary);
    if (!in) {
        error = "cannot read font '" + path + "'";
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    Data& d = *font->data_;
    d.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The header alone is 12 bytes; stb_truetype trusts the tables it finds after it.
    const int offset = d.bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(d.bytes.data(), 0) : -1;
    // A negative offset short-circuits, so stbtt_InitFont never sees a buffer shorter than the
    // header.
    if (offset < 0 || stbtt_InitFont(&d.info, d.bytes.data(), offset) == 0) {
        error = "'" + path + "' is not a TrueType font";
        return nullptr;
    }

    // `scale` takes font units to bitmap pixels, and dividing by the em's pixel size leaves font
    // units to ems. With 1000 units per em, scale is 0.048 and unitsToEm 0.001, so an advance of
    // 500 becomes 0.5.
    const float scale = stbtt_ScaleForMappingEmToPixels(&d.info, kBakePixels);
    d.unitsToEm = scale / kBakePixels;
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&d.info, &ascent, &descent, &lineGap);
    font->ascent_ = static_cast<float>(ascent) * d.unitsToEm;
    font->descent_ = static_cast<float>(descent) * d.unitsToEm;
    font->lineGap_ = static_cast<float>(lineGap) * d.unitsToEm;

    std::vector<char32_t> codepoints;
    for (char32_t c = 32; c < 127; ++c) codepoints.push_back(c);
    codepoints.insert(codepoints.end(), std::begin(kExtraCodepoints), std::end(kExtraCodepoints));

    for (const char32_t codepoint : codepoints) {
        const int id = stbtt_FindGlyphIndex(&d.info, static_cast<int>(codepoint));
        // Glyph 0 is the font's missing-glyph shape, so baking it would hide the '?' fallback. The
        // space is let through even then, so it keeps an entry of its own.
        if (id == 0 && codepoint != U' ') continue;  // not in this font
        FontGlyph glyph;
        glyph.codepoint = codepoint;
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&d.info, id, &advance, &bearing);
        glyph.advance = static_cast<float>(advance) * d.unitsToEm;
        int w = 0;
        int h = 0;
        int xoff = 0;
        int yoff = 0;
        // The step is 128 / 8 = 16 per pixel, so a point 3 pixels outside the outline stores 80
        // and the field reaches 0 at the 8 pixels of padding. A glyph with no outline gives null
        // and keeps an empty bitmap and box, but still has its advance.
        unsigned char* sdf = stbtt_GetGlyphSDF(&d.info, scale, id, kPadding, static_cast<unsigned char>(kEdgeValue),
                                               kDistanceStep, &w, &h, &xoff, &yoff);
        if (sdf != nullptr) {
            glyph.width = w;
            glyph.height = h;
            glyph.distance.assign(sdf, sdf + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            stbtt_FreeSDF(sdf, nullptr);
            // Bitmap offsets run down from the pen; ours run up.
            glyph.boxMin = glm::vec2(static_cast<float>(xoff), -static_cast<float>(yoff + h)) / kBakePixels;
            // With yoff -30 and h 40, the top is 30 / 48 em above the baseline and the bottom 10 /
            // 48 em below it.
            glyph.boxMax = glm::vec2(static_cast<float>(xoff + w), -static_cast<float>(yoff)) / kBakePixels;
        }
        // The size before the push is the index the glyph is about to get. Both vectors must grow
        // together here, or Kerning would pair the wrong glyphs.
        d.byCodepoint.emplace(codepoint, font->glyphs_.size());
        d.fontGlyphs.push_back(id);
        font->glyphs_.push_back(std::move(glyph));
    }
    // Refusing a font without '?' is what lets GlyphIndex return a valid index for every
    // codepoint.
    const auto question = d.byCodepoint.find(U'?');
    if (question == d.byCodepoint.end()) {
        error = "'" + path + "' has no '?' glyph to stand in for missing ones";
        return nullptr;
    }
    font->fallback_ = question->second;
    return font;
}

std::size_t Font::GlyphIndex(char32_t codepoint) const {
    const auto it = data_->byCodepoint.find(codepoint);
    return it != data_->byCodepoint.end() ? it->second : fallback_;
}

// Takes indices from GlyphIndex, not codepoints, and does not range-check them. They are turned
// into the font's own glyph ids before the lookup.
float Font::Kerning(std::size_t left, std::size_t right) const {
    const int kern = stbtt_GetGlyphKernAdvance(&data_->info, data_->fontGlyphs[left], data_->fontGlyphs[right]);
    return static_cast<float>(kern) * data_->unitsToEm;
}

}  // namespace gw
