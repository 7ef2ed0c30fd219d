// Triangle mesh data shared between renderers, with a few generated shapes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/base/color.h"

namespace gw {

// Axis-aligned box; an empty mesh has a zero box at the origin.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    bool Contains(glm::vec3 p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
};

// Plain arrays a renderer uploads as they are. Every vertex has a normal;
// colours and uvs are either empty or one per vertex. Each index triple is a
// triangle (a, b, c) whose cross(b - a, c - a) points out of the surface.
class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<Color> colors;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    // Each triangle drawn in one colour, lit from its last corner's normal
    // and colour, rather than blended between its corners: faces can then
    // share corners, and a body of flat faces has about a third of the
    // vertices to light. Set by ShareCorners.
    bool isFlatShaded = false;
    // Renderers keep an uploaded copy: call MarkChanged after editing the
    // arrays in place (resizing them is noticed anyway).
    std::uint64_t version = 0;
    void MarkChanged() { ++version; }

    std::size_t triangleCount() const { return indices.size() / 3; }
    // Computed from the vertices on each call.
    Bounds bounds() const;
    // Array sizes agree and every index names a vertex.
    bool IsValid() const;
    // Gives every vertex the same colour (tinted generated art).
    void Paint(Color color);
    // For a mesh of flat faces, each triangle with one normal and one colour
    // at all three corners: merges corners at the same place into shared
    // vertices, turns each triangle (keeping its winding) so that its last
    // corner carries its own normal and colour, and sets isFlatShaded. The
    // triangles keep their order and their corners' positions. False, the
    // mesh untouched, for any other mesh (smooth normals, uvs).
    bool ShareCorners();

    // All centred on the origin; curved shapes have smooth normals, flat
    // faces their own vertices so edges stay sharp.
    static std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1.0f));
    // Axis along +y; segments below 3 count as 3.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments);
    // Segments around the axis (at least 3) and rings pole to pole (at least 2).
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // A square in the xz plane facing +y, split into cells x cells quads.
    static std::shared_ptr<Mesh> Plane(float size, int cells = 1);
};

}  // namespace gw
