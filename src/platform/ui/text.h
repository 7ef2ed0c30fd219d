// A text label, with inline icons written as <sprite index=N> or <sprite=N>.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/graphic.h"

namespace gw {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
enum class FontStyle { Normal, Bold };

// A stretch of plain text, or one inline icon from the sprite sheet.
struct TextRun {
    enum class Kind { Plain, Sprite };
    Kind kind = Kind::Plain;
    std::string text;      // Plain only
    int spriteIndex = -1;  // Sprite only

    static TextRun Plain(std::string text) { return {Kind::Plain, std::move(text), -1}; }
    static TextRun Sprite(int index) { return {Kind::Sprite, {}, index}; }
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels on buttons must not steal the press

    std::string text;
    float fontSize = 36.0f;
    TextAlignment alignment = TextAlignment::Center;
    FontStyle fontStyle = FontStyle::Normal;
    // Drawn around the glyphs (not the icons), in em; up to about 0.15.
    float outlineWidth = 0.0f;
    Color outlineColor = Color::Black();

    // The text split into runs; reparsed only when `text` changed.
    const std::vector<TextRun>& Runs() const;

    // Adjacent plain text forms one run; a tag that does not parse stays as
    // plain text. N is a non-negative decimal that fits an int.
    static std::vector<TextRun> ParseRuns(std::string_view text);

private:
    mutable std::string parsedText_;
    mutable std::vector<TextRun> runs_;
    mutable bool parsed_ = false;
};

}  // namespace gw
