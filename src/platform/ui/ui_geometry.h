// An image's shape on the CPU: 9-slice patches cut down by its fill.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace gw {

struct UiPoint {
    glm::vec2 position;  // the image's local units
    glm::vec2 uv;        // 0..1 across the sprite, v up
};
using UiPolygon = std::vector<UiPoint>;  // convex, counter-clockwise

struct ImageSlices {
    glm::vec4 border{0.0f};    // left, bottom, right, top in local units; all 0: one stretched patch
    glm::vec4 uvBorder{0.0f};  // the same edges as fractions of the sprite
};

struct ImageFill {
    FillMethod method = FillMethod::None;
    FillOrigin origin = FillOrigin::Left;
    bool clockwise = true;
    float amount = 1.0f;  // clamped to 0..1
};

// Borders wider than the rect shrink in proportion so the patches meet.
// A horizontal fill keeps the part of every patch on the origin's side of
// the cut; a radial fill sweeps from the origin's edge midpoint around the
// centre, evenly in angle as if the rect were square, so every eighth of the
// amount reaches the next corner or edge midpoint.
std::vector<UiPolygon> BuildImagePolygons(const Rect& rect, const ImageSlices& slices, const ImageFill& fill);

}  // namespace gw
