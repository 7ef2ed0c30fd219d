// Small textures the renderer makes in code: tiling noise, a soft particle disc, a beam profile.
#pragma once

#include <cstdint>
#include <vector>

namespace gw {

// RGBA, 8 bits a channel, rows from v = 0.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* At(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
};

// Grey fractal value noise that tiles in both directions (a scrolling beam
// must not show a seam). Alpha equals the grey level.
TextureImage MakeNoiseTexture(int size, std::uint32_t seed);
// White, alpha falling smoothly from 1 at the centre to 0 at the rim.
TextureImage MakeSoftDiscTexture(int size);
// White, alpha across v: a bright core fading to 0 at both edges; constant along u.
TextureImage MakeBeamTexture(int size);

}  // namespace gw
