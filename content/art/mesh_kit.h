// Building blocks the generated art shares: self-winding triangles, prisms from outlines, blocks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/base/color.h"
#include "platform/render/mesh.h"

namespace gw {

// Outline points are (x, z) seen from above; either winding works.
using Outline = std::vector<glm::vec2>;

Color Shade(Color color, float factor);          // darker below 1, alpha kept
Color Tint(Color color, Color toward, float t);  // part way to another colour, alpha kept

// Triangles of a simple polygon, as index triples into it (ear clipping).
std::vector<std::uint32_t> TriangulateOutline(const Outline& outline);

// Appends to a mesh that keeps colours and normals for every vertex. Every
// triangle is wound to face the way its normals point, so callers only have
// to get the normals right.
class MeshWriter {
public:
    explicit MeshWriter(Mesh& mesh) : mesh_(mesh) {}

    std::uint32_t Vertex(glm::vec3 position, glm::vec3 normal, Color color);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Corners in order around the quad.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    // Joins two concentric rings of points at one height, each listed by
    // rising angle within one turn from its first point, into a band.
    void Stitch(std::span<const std::uint32_t> outer, std::span<const float> outerAngles,
                std::span<const std::uint32_t> inner, std::span<const float> innerAngles);

    // A planar polygon (convex, corners in order) with its own vertices and
    // face normal, turned to agree with `outward`.
    void FlatFace(std::span<const glm::vec3> corners, glm::vec3 outward, Color color);

    // An upright prism over an outline: flat sides, a top cap and a bottom
    // cap, so it is closed on its own.
    void Prism(std::span<const glm::vec2> outline, float bottom, float top, Color color);
    void Prism(std::span<const glm::vec2> outline, float bottom, float top, Color sides, Color cap);

    // A closed ring around the y axis; smooth walls.
    void Band(float innerRadius, float outerRadius, float bottom, float top, int segments, Color color);

    // A closed hexahedron from its eight corners: bottom four then top four,
    // each in order around. Faces stay flat.
    void Block(const glm::vec3 (&corners)[8], Color color);

    // A closed pyramid over a convex base (corners in order).
    void Pyramid(const std::vector<glm::vec3>& base, glm::vec3 apex, Color color);

private:
    Mesh& mesh_;
};

// The corners MeshWriter::Block takes for a box that may taper, lean and turn:
// `size` is the bottom face (x, z) and the height; the top face is scaled by
// `topScale` and moved by `topShift` (x, z); then the box is pitched about x
// (positive tips the top towards +z) and moved to `base`, the bottom centre.
struct BlockShape {
    glm::vec3 base{0.0f};
    glm::vec3 size{1.0f};
    glm::vec2 topScale{1.0f};
    glm::vec2 topShift{0.0f};
    float pitchDegrees = 0.0f;
    float yawDegrees = 0.0f;  // about y, after the pitch
};
void BlockCorners(const BlockShape& shape, glm::vec3 (&corners)[8]);

// Merges vertices that agree in every array (position, normal, colour, uv)
// into the first of them; the kept vertices and the triangles stay in their
// order, so the mesh draws exactly as before with fewer vertices to shade.
void WeldEqualVertices(Mesh& mesh);

}  // namespace gw
