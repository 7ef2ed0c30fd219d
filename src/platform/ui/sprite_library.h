// Named RGBA bitmaps for the UI, with optional 9-slice borders and the inline text icons.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

// Pixels kept at their size when a sprite is stretched; the rest stretches.
struct SpriteBorder {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;

    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    friend bool operator==(const SpriteBorder&, const SpriteBorder&) = default;
};

struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, top row first, width * height * 4 bytes
    SpriteBorder border;
    // Sprite pixels per canvas unit: a 9-slice border of 40 pixels at 2 is
    // 20 canvas units wide on screen whatever the image's size.
    float pixelsPerUnit = 1.0f;

    bool isSliced() const { return !border.IsZero(); }
};

class SpriteLibrary {
public:
    // What <sprite index=N> in a label shows: textIcons[N] names a sprite.
    std::vector<std::string> textIcons;

    // Replaces a sprite of the same name. Refuses an empty name, a size of
    // zero, a pixel buffer of the wrong length, negative borders or borders
    // that overlap, and a pixelsPerUnit that is not positive.
    bool Add(Sprite sprite, std::string& error);

    const Sprite* Find(std::string_view name) const;
    // The sprite textIcons[index] names; null when either is missing.
    const Sprite* TextIcon(int index) const;
    const std::vector<Sprite>& sprites() const { return sprites_; }

private:
    std::vector<Sprite> sprites_;  // in the order added
};

}  // namespace gw
