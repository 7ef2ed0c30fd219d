// Generated textures: seamless noise, the particle disc and the beam profile.
#include "platform/render/procedural_textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace gw {
namespace {

// Reads the red byte alone; the tests take it as the grey level.
int Grey(const TextureImage& image, int x, int y) { return image.At(x, y)[0]; }

TEST(ProceduralTextures, NoiseTilesWithoutASeamAndHasContrast) {
    constexpr int kSize = 64;
    const TextureImage noise = MakeNoiseTexture(kSize, 3);
    ASSERT_EQ(noise.width, kSize);
    ASSERT_EQ(noise.rgba.size(), static_cast<std::size_t>(kSize * kSize * 4));

    // Across the wrap the steps are no bigger than between inner neighbours.
    double inner = 0.0, wrapX = 0.0, wrapY = 0.0;
    // The extremes start reversed, so the first pixel sets both. The last column is read only for
    // wrapX, so it never counts towards lo or hi.
    int lo = 255, hi = 0;
    for (int i = 0; i < kSize; ++i) {
        wrapX += std::abs(Grey(noise, kSize - 1, i) - Grey(noise, 0, i));
        wrapY += std::abs(Grey(noise, i, kSize - 1) - Grey(noise, i, 0));
        for (int j = 0; j + 1 < kSize; ++j) {
            inner += std::abs(Grey(noise, j, i) - Grey(noise, j + 1, i));
            lo = std::min(lo, Grey(noise, j, i));
            hi = std::max(hi, Grey(noise, j, i));
        }
    }
    // inner sums 63 steps in each of 64 rows. Dividing by 63 leaves 64 average steps, the same
    // scale as wrapX and wrapY, which sum 64 steps each.
    inner /= kSize - 1;
    // Twice the inner steps, plus one grey level for each of the 64 rows as slack.
    EXPECT_LT(wrapX, inner * 2.0 + kSize);
    EXPECT_LT(wrapY, inner * 2.0 + kSize);
    EXPECT_LT(lo, 70);
    EXPECT_GT(hi, 185);

    EXPECT_EQ(MakeNoiseTexture(kSize, 3).rgba, noise.rgba);
    // Only the second argument differs, so it must change the picture.
    EXPECT_NE(MakeNoiseTexture(kSize, 4).rgba, noise.rgba);
}

TEST(ProceduralTextures, DiscFadesFromTheCentreToNothingAtTheRim) {
    const TextureImage disc = MakeSoftDiscTexture(32);
    const auto alpha = [&](int x, int y) { return disc.At(x, y)[3]; };
    EXPECT_GT(alpha(16, 16), 240);
    // The corners lie outside the disc; the last two points sit on its rim.
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {16, 0}, {0, 16}}) {
        EXPECT_LT(alpha(x, y), 8) << x << "," << y;
    }
    for (int r = 1; r < 16; ++r) EXPECT_LE(alpha(16 + r, 16), alpha(16 + r - 1, 16)) << r;
    // About the middle at 15.5 these are (-5.5, 4.5) and (5.5, -4.5), so equally far out.
    EXPECT_EQ(alpha(10, 20), alpha(21, 11)) << "round, not lopsided";
    EXPECT_EQ(disc.At(16, 16)[0], 255) << "colour comes from the particle";
}

TEST(ProceduralTextures, BeamIsBrightInTheMiddleAndTheSameAlongItsLength) {
    const TextureImage beam = MakeBeamTexture(64);
    const auto alpha = [&](int x, int y) { return beam.At(x, y)[3]; };
    EXPECT_GT(alpha(0, 32), 240);
    EXPECT_LT(alpha(0, 0), 8);
    EXPECT_LT(alpha(0, 63), 8);
    // Each column is compared with column 0, so alpha may depend on y alone.
    for (int y = 0; y < 64; ++y) {
        for (int x = 1; x < beam.width; ++x) EXPECT_EQ(alpha(x, y), alpha(0, y)) << x << "," << y;
    }
}

}  // namespace
}  // namespace gw
