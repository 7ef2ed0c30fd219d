// Placing a label's glyphs and inline icons in its rect.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace gw {

class Font;

struct TextQuad {
    enum class Kind { Glyph, Icon };
    Kind kind = Kind::Glyph;
    std::size_t index = 0;  // the font's glyph index, or the text icon index
    Rect rect;              // in the label's local units
};

struct TextLayout {
    std::vector<TextQuad> quads;
    // The line boxes (pen advance by ascent to descent) that alignment
    // places; empty text gives a zero-width box at the aligned spot.
    Rect bounds;
    int lineCount = 0;
};

// Width over height of text icon N; 0 or less when there is none to show.
using TextIconAspect = std::function<float(int index)>;

// Lines break at '\n' only. Icons are as tall as the line box (ascent to
// descent) and sit on it; icons without an aspect take no room. Plain text
// is UTF-8; bytes that do not decode show as '?'.
TextLayout LayOutText(const Font& font, const std::vector<TextRun>& runs, float fontSize, TextAlignment alignment,
                      const Rect& rect, const TextIconAspect& iconAspect);
// The same into a layout the caller keeps, so drawing every frame does not allocate.
void LayOutText(const Font& font, const std::vector<TextRun>& runs, float fontSize, TextAlignment alignment,
                const Rect& rect, const TextIconAspect& iconAspect, TextLayout& into);

}  // namespace gw
