// Image geometry: 9-slice patches and the share of the rect each fill keeps.
#include "platform/ui/ui_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace gw {
namespace {

float Area(const std::vector<UiPolygon>& polygons) {
    float area = 0.0f;
    for (const UiPolygon& p : polygons) {
        for (std::size_t i = 0; i < p.size(); ++i) {
            const glm::vec2 a = p[i].position;
            const glm::vec2 b = p[(i + 1) % p.size()].position;
            area += a.x * b.y - a.y * b.x;
        }
    }
    return area * 0.5f;
}

// Whether the point lies in one of the polygons (all convex, counter-clockwise).
bool Covers(const std::vector<UiPolygon>& polygons, glm::vec2 point) {
    for (const UiPolygon& p : polygons) {
        bool inside = true;
        for (std::size_t i = 0; i < p.size() && inside; ++i) {
            const glm::vec2 a = p[i].position;
            const glm::vec2 b = p[(i + 1) % p.size()].position;
            inside = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x) >= 0.0f;
        }
        if (inside) return true;
    }
    return false;
}

// A wide rect, so square-normalised angles and plain ones differ.
const Rect kRect{{-200.0f, -50.0f}, {400.0f, 100.0f}};

struct FillCase {
    const char* name;
    ImageFill fill;
    float share;  // of the rect's area
    // Points as fractions of the rect, (0, 0) lower left.
    std::vector<glm::vec2> in;
    std::vector<glm::vec2> out;
};

const FillCase kFillCases[] = {
    {"HorizontalLeftHalf",
     {FillMethod::Horizontal, FillOrigin::Left, true, 0.5f},
     0.5f,
     {{0.1f, 0.5f}, {0.45f, 0.9f}},
     {{0.55f, 0.5f}, {0.9f, 0.1f}}},
    {"HorizontalRightQuarter",
     {FillMethod::Horizontal, FillOrigin::Right, true, 0.25f},
     0.25f,
     {{0.9f, 0.5f}},
     {{0.7f, 0.5f}, {0.1f, 0.5f}}},
    {"HorizontalWithATopOriginFillsFromTheLeft",
     {FillMethod::Horizontal, FillOrigin::Top, true, 0.3f},
     0.3f,
     {{0.2f, 0.5f}},
     {{0.5f, 0.5f}}},
    {"RadialTopClockwiseQuarter",
     {FillMethod::Radial360, FillOrigin::Top, true, 0.25f},
     0.25f,
     {{0.75f, 0.75f}},
     {{0.25f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}}},
    {"RadialBottomCounterClockwiseHalf",
     {FillMethod::Radial360, FillOrigin::Bottom, false, 0.5f},
     0.5f,
     {{0.75f, 0.25f}, {0.75f, 0.75f}},
     {{0.25f, 0.25f}, {0.25f, 0.75f}}},
    {"RadialLeftClockwiseThreeQuarters",
     {FillMethod::Radial360, FillOrigin::Left, true, 0.75f},
     0.75f,
     {{0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}},
     {{0.25f, 0.25f}}},
    // An eighth from the right edge's midpoint reaches the top-right corner:
    // the sweep is even in angle as if the rect were square.
    {"RadialRightCounterClockwiseEighth",
     {FillMethod::Radial360, FillOrigin::Right, false, 0.125f},
     0.125f,
     {{0.95f, 0.6f}, {0.9f, 0.8f}},
     {{0.65f, 0.8f}, {0.95f, 0.4f}}},
    {"RadialSevenEighths",
     {FillMethod::Radial360, FillOrigin::Bottom, true, 0.875f},
     0.875f,
     {{0.1f, 0.1f}},
     {{0.55f, 0.05f}}},
    {"Empty", {FillMethod::Radial360, FillOrigin::Top, true, 0.0f}, 0.0f, {}, {{0.5f, 0.9f}}},
    {"OverfilledIsFull", {FillMethod::Horizontal, FillOrigin::Left, true, 1.7f}, 1.0f, {{0.99f, 0.5f}}, {}},
    {"NoFillIgnoresTheAmount", {FillMethod::None, FillOrigin::Left, true, 0.2f}, 1.0f, {{0.9f, 0.5f}}, {}},
};

class FillTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillTest, KeepsItsShareOfTheRect) {
    const FillCase& c = GetParam();
    const std::vector<UiPolygon> polygons = BuildImagePolygons(kRect, {}, c.fill);
    EXPECT_NEAR(Area(polygons), c.share * 400.0f * 100.0f, 1.0f);
    const auto at = [](glm::vec2 f) { return kRect.min + f * kRect.size; };
    for (glm::vec2 f : c.in) EXPECT_TRUE(Covers(polygons, at(f))) << f.x << "," << f.y;
    for (glm::vec2 f : c.out) EXPECT_FALSE(Covers(polygons, at(f))) << f.x << "," << f.y;
}

INSTANTIATE_TEST_SUITE_P(Cases, FillTest, testing::ValuesIn(kFillCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ImageGeometryTest, NineSlicePatchesKeepTheirBorderSize) {
    ImageSlices slices;
    slices.border = {10.0f, 20.0f, 30.0f, 40.0f};
    slices.uvBorder = {0.25f, 0.25f, 0.25f, 0.25f};
    const std::vector<UiPolygon> patches = BuildImagePolygons(kRect, slices, {});
    ASSERT_EQ(patches.size(), 9u);
    EXPECT_NEAR(Area(patches), 400.0f * 100.0f, 0.5f);
    // The lower-left patch is exactly the border, with the sprite's corner.
    const UiPolygon& corner = patches[0];
    EXPECT_EQ(corner[0].position, kRect.min);
    EXPECT_EQ(corner[2].position, kRect.min + glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(corner[2].uv, glm::vec2(0.25f, 0.25f));
    // The upper-right one reaches the rect's corner with the sprite's.
    const UiPolygon& last = patches[8];
    EXPECT_EQ(last[0].position, kRect.max() - glm::vec2(30.0f, 40.0f));
    EXPECT_EQ(last[2].position, kRect.max());
    EXPECT_EQ(last[2].uv, glm::vec2(1.0f, 1.0f));
}

TEST(ImageGeometryTest, BordersLargerThanTheRectShrinkInProportion) {
    ImageSlices slices;
    slices.border = {60.0f, 60.0f, 20.0f, 20.0f};
    const Rect small{{0.0f, 0.0f}, {40.0f, 40.0f}};
    const std::vector<UiPolygon> patches = BuildImagePolygons(small, slices, {});
    // 60:20 of 40 is 30:10 on both axes; the middle row and column vanish.
    ASSERT_EQ(patches.size(), 4u);
    EXPECT_EQ(patches[0][2].position, glm::vec2(30.0f, 30.0f));
    EXPECT_NEAR(Area(patches), 1600.0f, 0.01f);
}

TEST(ImageGeometryTest, AFillCutsThroughSlicedPatchesWithMatchingUvs) {
    ImageSlices slices;
    slices.border = {50.0f, 0.0f, 50.0f, 0.0f};
    slices.uvBorder = {0.5f, 0.0f, 0.5f, 0.0f};
    const Rect bar{{0.0f, 0.0f}, {400.0f, 50.0f}};
    const std::vector<UiPolygon> kept =
        BuildImagePolygons(bar, slices, {FillMethod::Horizontal, FillOrigin::Left, true, 0.1f});
    EXPECT_NEAR(Area(kept), 40.0f * 50.0f, 0.01f);
    // 40 of the 50-unit left cap: four fifths of the way to the cap's inner uv.
    for (const UiPolygon& p : kept) {
        for (const UiPoint& point : p) {
            EXPECT_LE(point.position.x, 40.0f + 1e-4f);
            EXPECT_NEAR(point.uv.x, point.position.x / 50.0f * 0.5f, 1e-5f);
        }
    }
}

TEST(ImageGeometryTest, AnEmptyRectHasNoGeometry) {
    EXPECT_TRUE(BuildImagePolygons({{0.0f, 0.0f}, {0.0f, 10.0f}}, {}, {}).empty());
}

}  // namespace
}  // namespace gw
