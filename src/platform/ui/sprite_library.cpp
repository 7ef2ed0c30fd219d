// Sprite checks and lookup.
#include "platform/ui/sprite_library.h"

#include <algorithm>

namespace gw {

// All checks come before the list is touched, so a refused sprite leaves the library as it was.
// `error` is written only on refusal.
bool SpriteLibrary::Add(Sprite sprite, std::string& error) {
    const std::string what = "sprite '" + sprite.name + "'";
    if (sprite.name.empty()) {
        error = "a sprite needs a name";
        return false;
    }
    if (sprite.width <= 0 || sprite.height <= 0) {
        error = what + " has no pixels (" + std::to_string(sprite.width) + "x" + std::to_string(sprite.height) + ")";
        return false;
    }
    // Widened before multiplying, so large dimensions do not overflow int. A 64x32 sprite needs
    // 8192 bytes.
    const std::size_t expected = static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height) * 4;
    if (sprite.rgba.size() != expected) {
        error = what + " holds " + std::to_string(sprite.rgba.size()) + " bytes, not " + std::to_string(expected);
        return false;
    }
    const SpriteBorder& b = sprite.border;
    // Opposite borders may meet exactly: 10 and 10 fit a width of 20, leaving no middle to
    // stretch.
    if (b.left < 0 || b.bottom < 0 || b.right < 0 || b.top < 0 || b.left + b.right > sprite.width ||
        b.bottom + b.top > sprite.height) {
        error = what + " has a border that does not fit it";
        return false;
    }
    // Written as a negation so that NaN is refused too.
    if (!(sprite.pixelsPerUnit > 0.0f)) {
        error = what + " needs a positive pixelsPerUnit";
        return false;
    }
    auto same = std::find_if(sprites_.begin(), sprites_.end(), [&](const Sprite& s) { return s.name == sprite.name; });
    if (same != sprites_.end()) {
        *same = std::move(sprite);
    } else {
        sprites_.push_back(std::move(sprite));
    }
    return true;
}

// The pointer goes into sprites_, so an Add that grows the vector can invalidate it. Replacing a
// sprite keeps its slot, and the pointer then shows the new contents.
const Sprite* SpriteLibrary::Find(std::string_view name) const {
    for (const Sprite& sprite : sprites_) {
        if (sprite.name == name) return &sprite;
    }
    return nullptr;
}

const Sprite* SpriteLibrary::TextIcon(int index) const {
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || static_cast<std::size_t>(index) >= textIcons.size()) return nullptr;
    return Find(textIcons[static_cast<std::size_t>(index)]);
}

}  // namespace gw
