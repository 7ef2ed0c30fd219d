// Generated textures: periodic value noise, soft disc and beam profile.
#include "platform/render/procedural_textures.h"

#include <algorithm>
#include <cmath>

namespace gw {
namespace {

// Fills RGBA pixel buffers by formula, one pixel at a time, each sampled at its centre. Every
// maker starts from a zeroed image, works out a brightness or alpha per pixel and stores it
// through SetPixel, which clamps and rounds to bytes. The noise hashes wrapped lattice points and
// blends between them, while the disc and beam shape a distance with the same smoothstep curve.
// Nothing is kept between calls, so equal arguments give equal pixels.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void SetPixel(TextureImage& image, int x, int y, float grey, float alpha) {
    // Widened before multiplying so that large images do not overflow int. Nothing checks the
    // range: x and y must lie inside the image.
    const auto at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
    image.rgba[at + 0] = ToByte(grey);
    image.rgba[at + 1] = ToByte(grey);
    image.rgba[at + 2] = ToByte(grey);
    image.rgba[at + 3] = ToByte(alpha);
}

TextureImage Blank(int width, int height) {
    TextureImage image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return image;
}

// Hashes a lattice point to a repeatable value from 0 to 1 inclusive. The unsigned products wrap
// by design, and the shifts carry high bits down into the 16 that are kept.
float Lattice(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise on a `period` x `period` lattice that wraps, sampled at u, v in 0..1.
float PeriodicNoise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * static_cast<float>(period);
    const float y = v * static_cast<float>(period);
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const auto p = static_cast<std::uint32_t>(period);
    // The remainder also folds u = 1 back to column 0. Negative input would break the index.
    const auto x0 = static_cast<std::uint32_t>(static_cast<int>(fx) % period);
    const auto y0 = static_cast<std::uint32_t>(static_cast<int>(fy) % period);
    // This wrap makes the noise tile: with period 4, cell 3 blends towards point 0.
    const std::uint32_t x1 = (x0 + 1) % p;
    const std::uint32_t y1 = (y0 + 1) % p;
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    const float a = Lattice(x0, y0, seed) + (Lattice(x1, y0, seed) - Lattice(x0, y0, seed)) * tx;
    const float b = Lattice(x0, y1, seed) + (Lattice(x1, y1, seed) - Lattice(x0, y1, seed)) * tx;
    return a + (b - a) * ty;
}

}  // namespace

TextureImage MakeNoiseTexture(int size, std::uint32_t seed) {
    TextureImage image = Blank(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixel centres, so the last column's neighbour is the first one.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            float sum = 0.0f;
            float weight = 0.0f;
            float amplitude = 1.0f;
            // Lattices of 4, 8, 16 and 32 cells, each a whole number, so the sum tiles too. The
            // weights add up to 1.875.
            for (int octave = 0, period = 4; octave < 4; ++octave, period *= 2) {
                // A seed per octave keeps the layers from repeating each other's values.
                sum += PeriodicNoise(u, v, period, seed + static_cast<std::uint32_t>(octave)) * amplitude;
                weight += amplitude;
                amplitude *= 0.5f;
            }
            // Stretch the middle-heavy sum so dark gaps and bright streaks both show.
            const float grey = std::clamp((sum / weight - 0.5f) * 1.8f + 0.5f, 0.0f, 1.0f);
            SetPixel(image, x, y, grey, grey);
        }
    }
    return image;
}

TextureImage MakeSoftDiscTexture(int size) {
    TextureImage image = Blank(size, size);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            // Corners lie beyond the rim, where Smooth turns back down: at r = 1.4 it gives about
            // 0.39, so without the cap they would show.
            const float r = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
            const float falloff = 1.0f - Smooth(r);
            SetPixel(image, x, y, 1.0f, falloff * falloff);
        }
    }
    return image;
}

TextureImage MakeBeamTexture(int size) {
    // Four texels along u are enough: the profile only varies across.
    TextureImage image = Blank(4, size);
    for (int y = 0; y < size; ++y) {
        // Distance from the middle row, close to 0 there and close to 1 at the first and last
        // rows.
        const float across = std::abs((static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.0f - 1.0f);
        const float edge = 1.0f - Smooth(across);
        const float core = std::pow(edge, 3.0f);
        // The weights sum to 1, so the peak stays at 1; an edge of 0.5 gives 0.3 + 0.05 = 0.35.
        const float alpha = std::clamp(edge * 0.6f + core * 0.4f, 0.0f, 1.0f);
        for (int x = 0; x < 4; ++x) SetPixel(image, x, y, 1.0f, alpha);
    }
    return image;
}

}  // namespace gw
