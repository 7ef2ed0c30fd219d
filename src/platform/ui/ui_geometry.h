// An image's shape on the CPU: 9-slice patches cut down by its fill.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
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
// Convex, counter-clockwise. Kept in place: a patch is a quad, and each of
// the at most two lines a fill cuts it with adds at most one corner.
class UiPolygon {
public:
    static constexpr std::size_t kMaxPoints = 8;

    UiPolygon() = default;
    UiPolygon(std::initializer_list<UiPoint> points) {
        for (const UiPoint& p : points) push_back(p);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const UiPoint& operator[](std::size_t i) const { return points_[i]; }
    const UiPoint* begin() const { return points_.data(); }
    const UiPoint* end() const { return points_.data() + size_; }
    void push_back(const UiPoint& p) {
        if (size_ == kMaxPoints) throw std::length_error("a UI polygon has at most eight corners");
        points_[size_++] = p;
    }
    void clear() { size_ = 0; }

private:
    std::array<UiPoint, kMaxPoints> points_{};
    std::size_t size_ = 0;
};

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
// The same into a list the caller keeps (cleared first), so drawing every frame does not allocate.
void BuildImagePolygons(const Rect& rect, const ImageSlices& slices, const ImageFill& fill,
                        std::vector<UiPolygon>& into);

}  // namespace gw
