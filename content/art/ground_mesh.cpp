// The ground disc: concentric rings of vertices whose colours paint the arena.
#include "content/art/ground_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "content/art/mesh_kit.h"

namespace gw {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr float kBorderWidth = 0.35f;
constexpr float kEdge = 0.05f;  // rings this close make a colour change look crisp

float SmoothStep(float from, float to, float x) {
    const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Repeatable speckle in -1..1, so the ground looks the same every run.
float Speckle(std::uint32_t n) {
    std::uint32_t h = n * 19349663u + 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}

void AddRings(std::vector<float>& radii, float from, float to, float step) {
    for (float r = from; r < to - 1e-4f; r += step) radii.push_back(r);
}

// Rings only as close as the colours change: the worn track's soft bump needs
// quarter steps, the mottle and the fade to grass half steps, the far grass
// (mostly fog) few; every ring costs a full circle of vertices each frame.
std::vector<float> RingRadii(const GroundShape& shape) {
    std::vector<float> radii;
    constexpr float kQuarter = 0.25f;
    const float trackReach = kQuarter * std::ceil(shape.trackWidth * 0.5f / kQuarter);
    const float trackFrom = shape.trackRadius - trackReach;  // a ring on the track's middle
    const float trackTo = shape.trackRadius + trackReach;
    AddRings(radii, 0.5f, trackFrom, 0.5f);
    AddRings(radii, trackFrom, trackTo, kQuarter);
    AddRings(radii, trackTo, shape.arenaRadius + 2.0f, 0.5f);
    AddRings(radii, shape.arenaRadius + 2.0f, 12.0f, 1.0f);
    AddRings(radii, 12.0f, shape.radius, 3.0f);
    const float inner = shape.arenaRadius - kBorderWidth;
    radii.insert(radii.end(), {inner - kEdge, inner, shape.arenaRadius, shape.arenaRadius + kEdge, shape.radius});
    std::sort(radii.begin(), radii.end());
    std::vector<float> kept;
    for (const float r : radii) {
        if (r > 0.0f && r <= shape.radius && (kept.empty() || r - kept.back() > kEdge * 0.5f)) kept.push_back(r);
    }
    kept.back() = shape.radius;
    return kept;
}

// Soft blotches that vary with position, not with vertex order, so the fine
// rings near the centre do not streak.
float Mottle(float x, float z) {
    return 0.5f * std::sin(1.3f * x + 0.4f * z + 0.7f) * std::sin(0.9f * z - 0.6f * x + 1.9f) +
           0.3f * std::sin(2.9f * x - 2.1f * z) * std::sin(2.3f * z + 1.7f * x + 0.4f) +
           0.2f * std::sin(0.37f * x + 0.21f * z + 2.3f);
}

Color GroundColor(const GroundShape& shape, float r, float angle, std::uint32_t segment) {
    const float noise = Mottle(r * std::cos(angle), r * std::sin(angle));
    const float borderInner = shape.arenaRadius - kBorderWidth;
    Color c;
    if (r < borderInner) {
        const float worn = 1.0f - SmoothStep(0.0f, shape.trackWidth * 0.5f, std::abs(r - shape.trackRadius));
        c = Tint(Shade(shape.earth, 0.9f), Tint(shape.earth, Color::White(), 0.18f), 0.35f + 0.65f * worn);
    } else if (r <= shape.arenaRadius + kEdge * 0.5f) {
        // Border stones: every few segments a stone of its own shade.
        c = Shade(shape.earth, 0.6f + 0.06f * Speckle(segment / 3));
    } else {
        const float toGrass = SmoothStep(shape.arenaRadius, shape.arenaRadius + 1.5f, r);
        c = Tint(Shade(shape.earth, 0.8f), shape.grass, toGrass);
        c = Tint(c, shape.rim, SmoothStep(12.0f, shape.radius, r));
    }
    return Shade(c, 1.0f + 0.07f * noise);
}

// Segments around a ring: the colours change slowly across the arena's middle,
// where a full count would make triangles a pixel wide, so the inner rings
// take a half or a quarter of it. From the track's outer edge out, the border
// stones among them, rings keep the full count.
std::uint32_t RingSegments(float radius, std::uint32_t full) {
    if (radius < 1.75f) return std::max(full / 4, 8u);
    if (radius < 3.5f) return std::max(full / 2, 8u);
    return full;
}

}  // namespace

std::shared_ptr<Mesh> BuildGroundMesh(const GroundShape& shape) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Ground";
    MeshWriter writer(*mesh);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const auto segments = static_cast<std::uint32_t>(std::max(shape.segments, 8));

    const std::uint32_t centre = writer.Vertex({0.0f, 0.0f, 0.0f}, up, GroundColor(shape, 0.0f, 0.0f, 0));
    const std::vector<float> radii = RingRadii(shape);
    std::vector<std::uint32_t> points;
    std::vector<float> angles;
    std::vector<std::uint32_t> innerPoints;
    std::vector<float> innerAngles;
    for (std::size_t ring = 0; ring < radii.size(); ++ring) {
        const float r = radii[ring];
        const std::uint32_t count = RingSegments(r, segments);
        points.clear();
        angles.clear();
        for (std::uint32_t s = 0; s < count; ++s) {
            const float angle = kTau * static_cast<float>(s) / static_cast<float>(count);
            angles.push_back(angle);
            // Stones are counted in the full ring's segments.
            points.push_back(writer.Vertex({r * std::cos(angle), 0.0f, r * std::sin(angle)}, up,
                                           GroundColor(shape, r, angle, s * (segments / count))));
        }
        if (ring == 0) {
            for (std::uint32_t s = 0; s < count; ++s) writer.Triangle(centre, points[s], points[(s + 1) % count]);
        } else {
            writer.Stitch(points, angles, innerPoints, innerAngles);
        }
        std::swap(points, innerPoints);
        std::swap(angles, innerAngles);
    }
    return mesh;
}

}  // namespace gw
