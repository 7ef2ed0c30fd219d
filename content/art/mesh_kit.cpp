// Shared mesh-building helpers for the generated art.
#include "content/art/mesh_kit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

namespace gw {
namespace {

// Turns outlines, rings and corner lists into vertices and triangles appended to a mesh the caller
// owns. Shapes push points through Vertex and pass the returned indices to Triangle, which picks
// the winding from the stored normals, so a vertex must be written with its normal before a
// triangle names it. Flat-sided shapes go through FlatFace, which gives each face its own
// vertices, while a prism's caps come from the ear clipper. The clipper's lists and the ring
// directions sit in per-thread scratch, cleared before each filling. Welding is a separate pass
// that merges duplicates and renumbers the indices.
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

float Cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum whose sign tells the winding: (0,0), (1,0), (1,1), (0,1) gives +1 and the reverse
// order gives -1. The modulo closes the outline, so the first point must not be repeated at the
// end.
float SignedArea(std::span<const glm::vec2> outline) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        twice += Cross2(outline[i], outline[(i + 1) % outline.size()]);
    }
    return twice * 0.5f;
}

// Works for either winding, since it asks only whether the three signs disagree. A point on an
// edge gives a zero, which counts as inside and so blocks an ear that would touch it.
bool InsideTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    const float d1 = Cross2(b - a, p - a);
    const float d2 = Cross2(c - b, p - b);
    const float d3 = Cross2(a - c, p - c);
    const bool hasNegative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool hasPositive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    return !(hasNegative && hasPositive);
}

// The corners must enclose some area, or the sum is zero and has no direction to normalize. The
// sign follows the corner order, which is why FlatFace checks it afterwards.
glm::vec3 FaceNormal(std::span<const glm::vec3> corners) {
    // Newell's method: robust for any planar polygon, whatever its first corners.
    glm::vec3 n(0.0f);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec3 a = corners[i];
        const glm::vec3 b = corners[(i + 1) % corners.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return glm::normalize(n);
}

// Average of the corners, not the centre of area; for convex shapes that is enough to give a point
// inside. Needs at least one point, as it divides by the count.
glm::vec3 Centroid(std::span<const glm::vec3> points) {
    glm::vec3 sum(0.0f);
    for (const glm::vec3& p : points) sum += p;
    return sum / static_cast<float>(points.size());
}

// Working lists of the writer's shapes, kept per thread so that rebuilding a mesh of the same shape, as the
// main gear's arm is whenever the ring changes, allocates nothing once they have grown.
struct Scratch {
    std::vector<std::uint32_t> triangles;
    std::vector<std::uint32_t> left;
    std::vector<glm::vec3> around;
};
// Callers share these lists, so code holding one must not call anything that refills it. Prism
// keeps `triangles` across Triangle and FlatFace, which leave the scratch alone.
Scratch& ScratchOfThisThread() {
    thread_local Scratch scratch;
    return scratch;
}

// Ear clipping into `out`; `left` is working room.
void Triangulate(std::span<const glm::vec2> outline, std::vector<std::uint32_t>& out,
                 std::vector<std::uint32_t>& left) {
    out.clear();
    // Leaves `out` empty, which Prism takes as nothing to draw.
    if (outline.size() < 3) return;
    // Multiplying corner cross products by this makes convex corners positive for both windings.
    const float orientation = SignedArea(outline) >= 0.0f ? 1.0f : -1.0f;
    left.clear();
    // Holds indices rather than points, so the triples still refer to the caller's outline after
    // corners are removed.
    for (std::size_t i = 0; i < outline.size(); ++i) left.push_back(static_cast<std::uint32_t>(i));

    while (left.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const std::uint32_t prev = left[(i + left.size() - 1) % left.size()];
            const std::uint32_t here = left[i];
            const std::uint32_t next = left[(i + 1) % left.size()];
            const glm::vec2 a = outline[prev];
            const glm::vec2 b = outline[here];
            const glm::vec2 c = outline[next];
            if (Cross2(b - a, c - b) * orientation <= 1e-9f) continue;  // reflex or flat corner
            bool empty = true;
            for (const std::uint32_t other : left) {
                // The ear's own corners lie on its edges and would count as inside. They are
                // skipped by index, so a different point at the same position still blocks the
                // ear.
                if (other == prev || other == here || other == next) continue;
                if (InsideTriangle(outline[other], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {prev, here, next});
            // Erasing shifts the positions after `i`, so the scan stops and starts afresh. Each
            // clip removes one corner and adds one triangle: six points give three clips and the
            // final triangle, four in all.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        // Only a self-touching outline gets here; a fan keeps the cap whole.
        if (!clipped) {
            for (std::size_t i = 1; i + 1 < left.size(); ++i) out.insert(out.end(), {left[0], left[i], left[i + 1]});
            return;
        }
    }
    out.insert(out.end(), {left[0], left[1], left[2]});
}

}  // namespace

// Not clamped, so a factor above 1 can push a channel past 1.
Color Shade(Color color, float factor) { return {color.r * factor, color.g * factor, color.b * factor, color.a}; }

Color Tint(Color color, Color toward, float t) {
    Color out = Color::Lerp(color, toward, t);
    out.a = color.a;
    return out;
}

// Uses its own lists instead of the thread's scratch, because the result is handed to the caller.
std::vector<std::uint32_t> TriangulateOutline(const Outline& outline) {
    std::vector<std::uint32_t> out;
    std::vector<std::uint32_t> left;
    Triangulate(outline, out, left);
    return out;
}

// Keeps the three arrays in step and returns the new index. Indices rise by one per call, which
// the shapes below rely on when they compute `first + i`. The normal may have any length except
// zero.
std::uint32_t MeshWriter::Vertex(glm::vec3 position, glm::vec3 normal, Color color) {
    mesh_.vertices.push_back(position);
    mesh_.normals.push_back(glm::normalize(normal));
    mesh_.colors.push_back(color);
    return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
}

void MeshWriter::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3 face = glm::cross(mesh_.vertices[b] - mesh_.vertices[a], mesh_.vertices[c] - mesh_.vertices[a]);
    const glm::vec3 normal = mesh_.normals[a] + mesh_.normals[b] + mesh_.normals[c];
    // Example: (0,0,0), (1,0,0), (0,0,1) with normals up has a face vector of (0,-1,0), so the dot
    // product is negative and b and c swap. A dot product of zero keeps the order given.
    if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

// Splits along the a-c diagonal, so corners listed out of order would give overlapping halves.
// Each half is wound on its own.
void MeshWriter::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void MeshWriter::Stitch(std::span<const std::uint32_t> outer, std::span<const float> outerAngles,
                        std::span<const std::uint32_t> inner, std::span<const float> innerAngles) {
    const std::size_t n = outer.size();
    const std::size_t m = inner.size();
    std::size_t i = 0;
    std::size_t j = 0;
    // Walks both rings at once, each step using up one edge of the ring whose next point comes
    // first, so n + m triangles close the band. Outer angles 0, 90, 180, 270 against inner 0, 180
    // step outer, outer, inner, outer, outer, inner.
    while (i < n || j < m) {
        // Past the last point the next one is the first plus a full turn, which keeps the angles
        // rising. Both rings therefore need at least one point.
        const float nextOuter = i + 1 < n ? outerAngles[i + 1] : outerAngles[0] + kTau;
        const float nextInner = j + 1 < m ? innerAngles[j + 1] : innerAngles[0] + kTau;
        // Once one ring is used up the other must take the remaining steps, whatever the angles
        // say; the modulo then reads the finished ring's first point.
        if (j == m || (i < n && nextOuter <= nextInner)) {
            Triangle(outer[i], outer[(i + 1) % n], inner[j % m]);
            ++i;
        } else {
            Triangle(outer[i % n], inner[(j + 1) % m], inner[j]);
            ++j;
        }
    }
}

void MeshWriter::FlatFace(std::span<const glm::vec3> corners, glm::vec3 outward, Color color) {
    glm::vec3 n = FaceNormal(corners);
    // Turning the normal is enough to turn the face, since Triangle winds by the normals stored
    // just below.
    if (glm::dot(n, outward) < 0.0f) n = -n;
    const std::uint32_t first = Vertex(corners[0], n, color);
    for (std::size_t i = 1; i < corners.size(); ++i) Vertex(corners[i], n, color);
    // A fan from the first corner covers the polygon only if it is convex; n corners give n - 2
    // triangles.
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) Triangle(first, first + i, first + i + 1);
}

void MeshWriter::Prism(std::span<const glm::vec2> outline, float bottom, float top, Color color) {
    Prism(outline, bottom, top, color, color);
}

void MeshWriter::Prism(std::span<const glm::vec2> outline, float bottom, float top, Color sides, Color cap) {
    Scratch& scratch = ScratchOfThisThread();
    std::vector<std::uint32_t>& triangles = scratch.triangles;
    Triangulate(outline, triangles, scratch.left);
    // Returns before any vertex is written, so a degenerate outline leaves the mesh untouched.
    if (triangles.empty()) return;
    for (const float sign : {1.0f, -1.0f}) {
        const float y = sign > 0.0f ? top : bottom;
        const glm::vec3 n(0.0f, sign, 0.0f);
        const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
        // The outline's second coordinate becomes z. The bottom cap takes the side colour; only
        // the top gets `cap`.
        for (const glm::vec2 p : outline) Vertex({p.x, y, p.y}, n, sign > 0.0f ? cap : sides);
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            Triangle(first + triangles[t], first + triangles[t + 1], first + triangles[t + 2]);
        }
    }
    const float orientation = SignedArea(outline) >= 0.0f ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i];
        const glm::vec2 b = outline[(i + 1) % outline.size()];
        const glm::vec2 d = b - a;
        // The edge turned a quarter, pointing away from the interior: (0,0) to (1,0) on a positive
        // square gives (0,0,-1), while the square lies towards +z. `orientation` flips it for the
        // other winding.
        const glm::vec3 out = glm::vec3(d.y, 0.0f, -d.x) * orientation;
        const glm::vec3 side[4] = {{a.x, bottom, a.y}, {b.x, bottom, b.y}, {b.x, top, b.y}, {a.x, top, a.y}};
        FlatFace(side, out, sides);
    }
}

void MeshWriter::Band(float innerRadius, float outerRadius, float bottom, float top, int segments, Color color) {
    const auto count = static_cast<std::uint32_t>(std::max(segments, 3));
    std::vector<glm::vec3>& around = ScratchOfThisThread().around;
    around.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        const float angle = kTau * static_cast<float>(i) / static_cast<float>(count);
        // Unit directions, computed once and used for both caps and both walls.
        around.emplace_back(std::cos(angle), 0.0f, std::sin(angle));
    }
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Caps: flat annuli.
    for (const float y : {top, bottom}) {
        const glm::vec3 n = y == top ? up : -up;
        const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
        for (const glm::vec3& dir : around) {
            // Inner and outer points alternate, so segment i owns 2i and 2i + 1, and the quads
            // below index by that pattern.
            Vertex(dir * innerRadius + up * y, n, color);
            Vertex(dir * outerRadius + up * y, n, color);
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t j = (i + 1) % count;
            Quad(first + 2 * i, first + 2 * i + 1, first + 2 * j + 1, first + 2 * j);
        }
    }
    // Walls: smooth, the inner one facing the axis.
    for (const float radius : {outerRadius, innerRadius}) {
        // The walls get vertices of their own with radial normals: neighbouring quads share them
        // and shade smoothly, while the rims against the caps stay sharp.
        const float facing = radius == outerRadius ? 1.0f : -1.0f;
        const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
        for (const glm::vec3& dir : around) {
            Vertex(dir * radius + up * bottom, dir * facing, color);
            Vertex(dir * radius + up * top, dir * facing, color);
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t j = (i + 1) % count;
            Quad(first + 2 * i, first + 2 * j, first + 2 * j + 1, first + 2 * i + 1);
        }
    }
}

void MeshWriter::Block(const glm::vec3 (&c)[8], Color color) {
    const glm::vec3 centre = Centroid(c);
    // Bottom, top, then the four sides, each listed in order around; bottom corner i sits under
    // top corner i + 4.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces) {
        const std::vector<glm::vec3> corners = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
        FlatFace(corners, Centroid(corners) - centre, color);
    }
}

void MeshWriter::Pyramid(const std::vector<glm::vec3>& base, glm::vec3 apex, Color color) {
    // A quarter of the way from the base centre to the apex: base at y = 0 and apex at y = 4 gives
    // y = 1. Any outward direction is measured from this point.
    const glm::vec3 inside = (Centroid(base) * 3.0f + apex) * 0.25f;
    FlatFace(base, Centroid(base) - inside, color);
    for (std::size_t i = 0; i < base.size(); ++i) {
        const std::vector<glm::vec3> side = {base[i], base[(i + 1) % base.size()], apex};
        FlatFace(side, Centroid(side) - inside, color);
    }
}

void BlockCorners(const BlockShape& shape, glm::vec3 (&corners)[8]) {
    const glm::vec2 half(shape.size.x * 0.5f, shape.size.z * 0.5f);
    // Goes round the rectangle, the order Block expects for the bottom four and the top four.
    const glm::vec2 signs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const float pitch = shape.pitchDegrees * kDegToRad;
    const float yaw = shape.yawDegrees * kDegToRad;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 s = signs[i];
        // The bottom lies at y = 0 around the origin, so the pitch pivots on the bottom centre.
        corners[i] = {s.x * half.x, 0.0f, s.y * half.y};
        corners[i + 4] = {s.x * half.x * shape.topScale.x + shape.topShift.x, shape.size.y,
                          s.y * half.y * shape.topScale.y + shape.topShift.y};
    }
    for (glm::vec3& p : corners) {
        const glm::vec3 pitched(p.x, p.y * std::cos(pitch) - p.z * std::sin(pitch),
                                p.y * std::sin(pitch) + p.z * std::cos(pitch));
        // Positive yaw carries +z towards +x. `base` is added after both turns, so they do not
        // move it.
        const glm::vec3 turned(pitched.x * std::cos(yaw) + pitched.z * std::sin(yaw), pitched.y,
                               -pitched.x * std::sin(yaw) + pitched.z * std::cos(yaw));
        p = turned + shape.base;
    }
}

// Sorted rather than looked up in a tree: a ring's gears are welded as the level starts, and a node per
// vertex was most of that frame's allocations. Equal keys are the first one met, as a lookup would keep.
void WeldEqualVertices(Mesh& mesh) {
    // Colours and uvs are optional; a missing array puts the same constant in every key and so
    // keeps no vertices apart. Normals must be as many as vertices.
    const bool hasColors = !mesh.colors.empty();
    const bool hasUvs = !mesh.uvs.empty();
    const std::size_t n = mesh.vertices.size();
    std::vector<std::array<float, 12>> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = mesh.vertices[i];
        const glm::vec3 normal = mesh.normals[i];
        const Color c = hasColors ? mesh.colors[i] : Color{};
        const glm::vec2 uv = hasUvs ? mesh.uvs[i] : glm::vec2(0.0f);
        keys[i] = {p.x, p.y, p.z, normal.x, normal.y, normal.z, c.r, c.g, c.b, c.a, uv.x, uv.y};
    }
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) {
        if (keys[a] < keys[b]) return true;
        if (keys[b] < keys[a]) return false;
        // Breaking ties by index puts the earliest vertex first in its group, which std::sort
        // would not promise by itself.
        return a < b;
    });
    // Each vertex's first equal, then the new numbering in the order the firsts come.
    std::vector<std::uint32_t> remap(n);
    for (std::size_t k = 0; k < n; ++k) {
        // Keys are sorted, so one that is not greater than its predecessor equals it. Comparison
        // is exact: nearly equal vertices stay apart.
        const bool startsGroup = k == 0 || keys[order[k - 1]] < keys[order[k]];
        remap[order[k]] = startsGroup ? order[k] : remap[order[k - 1]];
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (remap[i] != i) {
            remap[i] = remap[remap[i]];  // its first came earlier and is numbered already
            continue;
        }
        remap[i] = static_cast<std::uint32_t>(count);
        // Compacts in place: `count` never passes `i`, so no unread vertex is overwritten. For A B
        // A C the firsts are 0 1 0 3 and the final numbers 0 1 0 2.
        mesh.vertices[count] = mesh.vertices[i];
        mesh.normals[count] = mesh.normals[i];
        if (hasColors) mesh.colors[count] = mesh.colors[i];
        if (hasUvs) mesh.uvs[count] = mesh.uvs[i];
        ++count;
    }
    mesh.vertices.resize(count);
    mesh.normals.resize(count);
    if (hasColors) mesh.colors.resize(count);
    if (hasUvs) mesh.uvs.resize(count);
    for (std::uint32_t& index : mesh.indices) index = remap[index];
    mesh.MarkChanged();
}

}  // namespace gw
