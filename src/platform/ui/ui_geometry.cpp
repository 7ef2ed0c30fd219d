// 9-slice patches and their fill clipping.
#include "platform/ui/ui_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace gw {
namespace {

// Builds an image's outline as convex polygons carrying positions and sprite coordinates. The rect
// is first split into up to nine patches, and a partial fill then clips each patch: one line for a
// horizontal fill, two lines per wedge for a radial one. Clipping interpolates the sprite
// coordinates along with the positions, so a cut image is trimmed and not squeezed. Cut pieces are
// appended behind the patches they come from, and the patches are erased at the end.
UiPolygon Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1) {
    return {{{p0.x, p0.y}, {uv0.x, uv0.y}},
            {{p1.x, p0.y}, {uv1.x, uv0.y}},
            {{p1.x, p1.y}, {uv1.x, uv1.y}},
            {{p0.x, p1.y}, {uv0.x, uv1.y}}};
}

// Keeps the side where side(point) >= 0 (Sutherland-Hodgman against one line).
template <class Side>
UiPolygon Clip(const UiPolygon& polygon, const Side& side) {
    UiPolygon out;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const UiPoint& a = polygon[i];
        const UiPoint& b = polygon[(i + 1) % n];
        const float da = side(a.position);
        const float db = side(b.position);
        if (da >= 0.0f) out.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) {
            // The signs differ here, so the divisor is not zero. Distances 3 and -1 put the
            // crossing at 0.75 of the edge.
            const float t = da / (da - db);
            out.push_back({a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t});
        }
    }
    // A polygon that only touches the line can leave one or two points, which have no area and are
    // dropped.
    return out.size() >= 3 ? out : UiPolygon{};
}

void Patches(const Rect& rect, const ImageSlices& slices, std::vector<UiPolygon>& out) {
    glm::vec4 border = glm::max(slices.border, glm::vec4(0.0f));
    // Too small for its borders: shrink each pair so the opposite corners meet.
    const float width = border.x + border.z;
    const float height = border.y + border.w;
    // Borders of 40 and 80 in a rect 60 wide scale by 60 / 120 to 20 and 40, so they meet at 20.
    if (width > rect.size.x && width > 0.0f) {
        border.x *= rect.size.x / width;
        border.z *= rect.size.x / width;
    }
    if (height > rect.size.y && height > 0.0f) {
        border.y *= rect.size.y / height;
        border.w *= rect.size.y / height;
    }
    const glm::vec2 min = rect.min;
    const glm::vec2 max = rect.max();
    const std::array<float, 4> xs{min.x, min.x + border.x, max.x - border.z, max.x};
    const std::array<float, 4> ys{min.y, min.y + border.y, max.y - border.w, max.y};
    // The sprite fractions are not shrunk with the borders, so a squeezed corner still shows its
    // whole corner art.
    const std::array<float, 4> us{0.0f, slices.uvBorder.x, 1.0f - slices.uvBorder.z, 1.0f};
    const std::array<float, 4> vs{0.0f, slices.uvBorder.y, 1.0f - slices.uvBorder.w, 1.0f};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t col = 0; col < 3; ++col) {
            // Without borders the outer rows and columns have no size, which leaves the middle
            // patch covering the whole sprite.
            if (xs[col + 1] - xs[col] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) continue;
            out.push_back(
                Quad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]}, {us[col + 1], vs[row + 1]}));
        }
    }
}

// Positive when b lies counter-clockwise of a, which makes it a side test for a line through the
// centre.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Angle of the origin's edge midpoint, counter-clockwise from +x.
float StartAngle(FillOrigin origin) {
    constexpr float kPi = std::numbers::pi_v<float>;
    switch (origin) {
        case FillOrigin::Right:
            return 0.0f;
        case FillOrigin::Top:
            return kPi * 0.5f;
        case FillOrigin::Left:
            return kPi;
        case FillOrigin::Bottom:
            break;
    }
    return kPi * 1.5f;
}

}  // namespace

std::vector<UiPolygon> BuildImagePolygons(const Rect& rect, const ImageSlices& slices, const ImageFill& fill) {
    std::vector<UiPolygon> out;
    BuildImagePolygons(rect, slices, fill, out);
    return out;
}

void BuildImagePolygons(const Rect& rect, const ImageSlices& slices, const ImageFill& fill,
                        std::vector<UiPolygon>& out) {
    out.clear();
    // An empty rect has no shape, and the radial fill below divides by half its size.
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    Patches(rect, slices, out);
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (fill.method == FillMethod::None || amount >= 1.0f) return;
    if (amount <= 0.0f) {
        out.clear();
        return;
    }

    // The patches come first in the list; what each cut keeps goes after them.
    const std::size_t patchCount = out.size();
    if (fill.method == FillMethod::Horizontal) {
        // Any origin other than Right fills from the left.
        const bool fromRight = fill.origin == FillOrigin::Right;
        // For a rect from 10 to 210 and an amount of 0.25, the cut is at 60 from the left or at
        // 160 from the right.
        const float cut = fromRight ? rect.max().x - amount * rect.size.x : rect.min.x + amount * rect.size.x;
        // Loops by index up to the saved count, because the list grows and may move its storage
        // while it is read.
        for (std::size_t i = 0; i < patchCount; ++i) {
            UiPolygon kept = Clip(out[i], [&](glm::vec2 p) { return fromRight ? p.x - cut : cut - p.x; });
            if (!kept.empty()) out.push_back(kept);
        }
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(patchCount));
        return;
    }

    // Radial: wedges of at most a quarter turn are convex, so two lines cut each.
    const glm::vec2 centre = rect.center();
    const glm::vec2 half = rect.size * 0.5f;
    const float sweep = amount * 2.0f * std::numbers::pi_v<float>;
    const float direction = fill.clockwise ? -1.0f : 1.0f;
    const float start = StartAngle(fill.origin);
    constexpr float kQuarter = std::numbers::pi_v<float> * 0.5f;
    // An amount of 0.4 sweeps 144 degrees: one wedge of 90 and one of 54.
    for (float done = 0.0f; done < sweep; done += kQuarter) {
        const float a = start + direction * done;
        const float b = start + direction * std::min(done + kQuarter, sweep);
        // Ordering the two angles lets the same pair of side tests serve both directions.
        const float low = std::min(a, b);
        const float high = std::max(a, b);
        const glm::vec2 lowDir{std::cos(low), std::sin(low)};
        const glm::vec2 highDir{std::cos(high), std::sin(high)};
        // In square-normalised space, where the sweep is even in angle.
        const auto local = [&](glm::vec2 p) { return (p - centre) / half; };
        for (std::size_t i = 0; i < patchCount; ++i) {
            // Keeps what lies counter-clockwise of the low edge; the next clip keeps what lies
            // clockwise of the high edge.
            UiPolygon kept = Clip(out[i], [&](glm::vec2 p) { return Cross(lowDir, local(p)); });
            if (kept.empty()) continue;
            kept = Clip(kept, [&](glm::vec2 p) { return Cross(local(p), highDir); });
            if (!kept.empty()) out.push_back(kept);
        }
    }
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(patchCount));
}

}  // namespace gw
