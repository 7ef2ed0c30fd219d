// RGBA colour with float channels in 0..1.
#pragma once

namespace gw {

// Holds a colour as four floats, opaque white by default, with exact comparison and a blend of
// each channel, alpha included.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Lerp(Color from, Color to, float t) {
        // t is not clamped: from 0.2 to 0.6, t = 0.5 gives 0.4 and t = 2 gives 1.0.
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace gw
