// A TrueType font baked to signed-distance glyph bitmaps, with its metrics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace gw {

// Metrics are in em units (1 = the font size); y points up from the baseline.
struct FontGlyph {
    char32_t codepoint = 0;
    float advance = 0.0f;
    glm::vec2 boxMin{0.0f};  // the bitmap's quad relative to the pen on the baseline
    glm::vec2 boxMax{0.0f};
    int width = 0;  // bitmap pixels; 0 for blank glyphs such as the space
    int height = 0;
    // Top row first. kEdgeValue on the outline, higher inside, falling by
    // kDistanceStep per bitmap pixel away from it.
    std::vector<std::uint8_t> distance;
};

class Font {
public:
    static constexpr float kBakePixels = 48.0f;  // em size of the bitmaps; the distances scale cleanly
    static constexpr int kPadding = 8;           // distance field reach around each glyph, pixels
    static constexpr int kEdgeValue = 128;
    static constexpr float kDistanceStep = static_cast<float>(kEdgeValue) / static_cast<float>(kPadding);

    // Printable ASCII and a few symbols the font has. Null and an error
    // naming the path when the file cannot be read or is not a font.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative: below the baseline
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    // Index into glyphs(); a codepoint that was not baked gives '?'.
    std::size_t GlyphIndex(char32_t codepoint) const;
    const std::vector<FontGlyph>& glyphs() const { return glyphs_; }
    // Added to the left glyph's advance when `right` follows it.
    float Kerning(std::size_t left, std::size_t right) const;

private:
    struct Data;
    Font();

    std::unique_ptr<Data> data_;
    std::vector<FontGlyph> glyphs_;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    std::size_t fallback_ = 0;
};

}  // namespace gw
