// Generated meshes: valid arrays, unit normals, outward winding, closed volumes and bounds; shared corners.
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <vector>

#include <glm/geometric.hpp>

#include "support/param_name.h"

namespace gw {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct BuilderCase {
    const char* label;
    std::function<std::shared_ptr<Mesh>()> build;
    glm::vec3 size;  // of the bounds
    float centreX;   // odd segment counts are lopsided along x
    bool closed;     // encloses a volume: winding is checked through it
    float volume;    // of the closed shape
};
void PrintTo(const BuilderCase& c, std::ostream* os) { *os << c.label; }

// A regular n-gon prism: what a faceted cylinder really holds.
float PrismVolume(float r, float h, int n) {
    return 0.5f * static_cast<float>(n) * r * r * std::sin(2.0f * kPi / static_cast<float>(n)) * h;
}

std::vector<BuilderCase> Shapes() {
    const float sin120 = std::sin(2.0f * kPi / 3.0f);
    return {
        {"Cube", [] { return Mesh::Box(); }, glm::vec3(1.0f), 0.0f, true, 1.0f},
        {"FlatBox",
         [] {
             return Mesh::Box({2.0f, 0.5f, 3.0f});
         },
         {2.0f, 0.5f, 3.0f},
         0.0f,
         true,
         3.0f},
        {"Cylinder",
         [] { return Mesh::Cylinder(0.5f, 2.0f, 16); },
         {1.0f, 2.0f, 1.0f},
         0.0f,
         true,
         PrismVolume(0.5f, 2.0f, 16)},
        // Fewer than three segments still makes a closed solid: a triangular prism.
        {"CylinderTooFewSegments",
         [] { return Mesh::Cylinder(1.0f, 1.0f, 1); },
         {1.5f, 1.0f, 2.0f * sin120},
         0.25f,
         true,
         PrismVolume(1.0f, 1.0f, 3)},
        {"Sphere", [] { return Mesh::Sphere(); }, glm::vec3(1.0f), 0.0f, true, 4.0f / 3.0f * kPi * 0.125f},
        // Three segments and two rings: a double pyramid on a triangle.
        {"CoarseSphere",
         [] { return Mesh::Sphere(2.0f, 3, 2); },
         {3.0f, 4.0f, 4.0f * sin120},
         0.5f,
         true,
         2.0f * PrismVolume(2.0f, 2.0f, 3) / 3.0f},
        {"Plane", [] { return Mesh::Plane(4.0f); }, {4.0f, 0.0f, 4.0f}, 0.0f, false, 0.0f},
        {"SubdividedPlane", [] { return Mesh::Plane(2.0f, 3); }, {2.0f, 0.0f, 2.0f}, 0.0f, false, 0.0f},
    };
}

std::vector<BuilderCase> ClosedShapes() {
    std::vector<BuilderCase> out;
    for (const BuilderCase& c : Shapes()) {
        if (c.closed) out.push_back(c);
    }
    return out;
}

class MeshBuilder : public testing::TestWithParam<BuilderCase> {
protected:
    // Twice the area and the outward direction of triangle t.
    static glm::vec3 FaceCross(const Mesh& m, std::size_t t) {
        const glm::vec3 a = m.vertices[m.indices[3 * t]];
        return glm::cross(m.vertices[m.indices[3 * t + 1]] - a, m.vertices[m.indices[3 * t + 2]] - a);
    }
};

TEST_P(MeshBuilder, HasValidArraysAndUnitNormals) {
    const auto mesh = GetParam().build();
    ASSERT_TRUE(mesh->IsValid());
    EXPECT_GT(mesh->triangleCount(), 0u);
    EXPECT_EQ(mesh->uvs.size(), mesh->vertices.size());
    EXPECT_FALSE(mesh->name.empty());
    for (const glm::vec3& n : mesh->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
}

TEST_P(MeshBuilder, TrianglesAreNonDegenerateAndFaceTheirNormals) {
    const auto mesh = GetParam().build();
    for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
        const glm::vec3 face = FaceCross(*mesh, t);
        ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << t;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_GT(glm::dot(glm::normalize(face), mesh->normals[mesh->indices[3 * t + k]]), 0.0f)
                << "triangle " << t << " corner " << k;
        }
    }
}

class ClosedMeshBuilder : public MeshBuilder {};

TEST_P(ClosedMeshBuilder, WindsOutwardAndEnclosesItsVolume) {
    const auto mesh = GetParam().build();
    // Divergence theorem: the signed volume is positive only if every face winds
    // outward, and matches only if no face is missing.
    float volume = 0.0f;
    for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
        const glm::vec3 a = mesh->vertices[mesh->indices[3 * t]];
        const glm::vec3 b = mesh->vertices[mesh->indices[3 * t + 1]];
        const glm::vec3 c = mesh->vertices[mesh->indices[3 * t + 2]];
        volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
        // Convex around the origin: every face looks away from the origin.
        EXPECT_GT(glm::dot(FaceCross(*mesh, t), (a + b + c) / 3.0f), 0.0f) << "triangle " << t;
    }
    // Facets cut corners off curved shapes, so never more and a little less.
    EXPECT_LE(volume, GetParam().volume * 1.0001f);
    EXPECT_GE(volume, GetParam().volume * 0.97f);
}

TEST_P(MeshBuilder, BoundsHaveTheRequestedSize) {
    const Bounds b = GetParam().build()->bounds();
    const glm::vec3 size = b.size();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(size[axis], GetParam().size[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(b.center()[axis], axis == 0 ? GetParam().centreX : 0.0f, 1e-4f) << "axis " << axis;
    }
    EXPECT_TRUE(b.Contains({0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Mesh, MeshBuilder, testing::ValuesIn(Shapes()), test::LabelName());
INSTANTIATE_TEST_SUITE_P(Mesh, ClosedMeshBuilder, testing::ValuesIn(ClosedShapes()), test::LabelName());

TEST(Mesh, PlanesFaceUpAndSplitIntoCells) {
    const auto mesh = Mesh::Plane(2.0f, 3);
    EXPECT_EQ(mesh->vertices.size(), 16u);
    EXPECT_EQ(mesh->triangleCount(), 18u);
    for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
        const glm::vec3 a = mesh->vertices[mesh->indices[3 * t]];
        const glm::vec3 face =
            glm::cross(mesh->vertices[mesh->indices[3 * t + 1]] - a, mesh->vertices[mesh->indices[3 * t + 2]] - a);
        EXPECT_GT(face.y, 0.0f);
    }
}

TEST(Mesh, BoxFacesHaveSharpEdges) {
    const auto box = Mesh::Box();
    // Four corners per face, none shared, so each face keeps its flat normal.
    EXPECT_EQ(box->vertices.size(), 24u);
    EXPECT_EQ(box->triangleCount(), 12u);
}

TEST(Mesh, IsValidCatchesBrokenArrays) {
    const auto broken = [](const std::function<void(Mesh&)>& breakIt) {
        auto mesh = Mesh::Box();
        breakIt(*mesh);
        return mesh->IsValid();
    };
    EXPECT_TRUE(broken([](Mesh&) {}));
    EXPECT_FALSE(broken([](Mesh& m) { m.indices.back() = static_cast<std::uint32_t>(m.vertices.size()); }));
    EXPECT_FALSE(broken([](Mesh& m) { m.indices.pop_back(); }));
    EXPECT_FALSE(broken([](Mesh& m) { m.normals.pop_back(); }));
    EXPECT_FALSE(broken([](Mesh& m) { m.uvs.pop_back(); }));
    EXPECT_FALSE(broken([](Mesh& m) { m.colors.resize(3); }));
    EXPECT_TRUE(broken([](Mesh& m) { m.uvs.clear(); }));  // uvs are optional
}

TEST(Mesh, PaintColoursEveryVertex) {
    auto mesh = Mesh::Cylinder(1.0f, 1.0f, 8);
    const Color brass{0.8f, 0.6f, 0.2f, 1.0f};
    mesh->Paint(brass);
    ASSERT_EQ(mesh->colors.size(), mesh->vertices.size());
    EXPECT_TRUE(mesh->IsValid());
    for (const Color& c : mesh->colors) EXPECT_EQ(c, brass);
}

// A box without uvs, each face in its own colour, and two tapered blocks stuck together: the shapes the
// generated bodies are made of.
std::shared_ptr<Mesh> FlatBody() {
    auto mesh = Mesh::Box({1.0f, 2.0f, 1.0f});
    mesh->uvs.clear();
    const Color faces[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    for (std::size_t v = 0; v < mesh->vertices.size(); ++v) mesh->colors.push_back(faces[v / 4]);
    // A second box on top, sharing the first one's top corners: its bottom face lies on the other's top.
    const std::size_t base = mesh->vertices.size();
    auto top = Mesh::Box({1.0f, 1.0f, 1.0f});
    for (std::size_t v = 0; v < top->vertices.size(); ++v) {
        mesh->vertices.push_back(top->vertices[v] + glm::vec3(0.0f, 1.5f, 0.0f));
        mesh->normals.push_back(top->normals[v]);
        mesh->colors.push_back({0.5f, 0.5f, 0.5f, 1.0f});
    }
    for (const std::uint32_t i : top->indices) mesh->indices.push_back(static_cast<std::uint32_t>(base) + i);
    return mesh;
}

TEST(Mesh, ShareCornersKeepsEveryTriangleAndLightsItFromItsLastCorner) {
    const auto original = FlatBody();
    Mesh shared = *original;
    ASSERT_TRUE(shared.ShareCorners());
    EXPECT_TRUE(shared.isFlatShaded);
    EXPECT_TRUE(shared.IsValid());
    EXPECT_GT(shared.version, original->version);
    ASSERT_EQ(shared.triangleCount(), original->triangleCount());
    // 48 corners on 12 places (the boxes share 4): one vertex per face, at most, beyond the places.
    EXPECT_LE(shared.vertices.size(), 12u + 12u);
    EXPECT_LT(shared.vertices.size(), original->vertices.size() / 2);
    for (std::size_t t = 0; t < shared.triangleCount(); ++t) {
        const std::uint32_t* was = &original->indices[3 * t];
        const std::uint32_t* now = &shared.indices[3 * t];
        // The same corners, turned round (not mirrored): some rotation of the old order.
        bool isRotation = false;
        for (std::size_t r = 0; r < 3; ++r) {
            bool same = true;
            for (std::size_t k = 0; k < 3; ++k) {
                same = same && shared.vertices[now[k]] == original->vertices[was[(k + r) % 3]];
            }
            isRotation = isRotation || same;
        }
        EXPECT_TRUE(isRotation) << "triangle " << t;
        // The corner the colour comes from carries the face's own normal and colour.
        EXPECT_EQ(shared.normals[now[2]], original->normals[was[0]]) << "triangle " << t;
        EXPECT_EQ(shared.colors[now[2]], original->colors[was[0]]) << "triangle " << t;
    }
}

TEST(Mesh, ShareCornersLeavesMeshesThatAreNotFlatAsTheyAre) {
    const auto smooth = Mesh::Sphere(1.0f, 8, 6);
    const auto withUvs = Mesh::Box();
    auto twoColours = FlatBody();
    twoColours->colors[0] = {0.1f, 0.2f, 0.3f, 1.0f};  // one corner of a face differs
    for (const auto& mesh : {smooth, withUvs, twoColours}) {
        Mesh copy = *mesh;
        EXPECT_FALSE(copy.ShareCorners());
        EXPECT_FALSE(copy.isFlatShaded);
        EXPECT_EQ(copy.vertices, mesh->vertices);
        EXPECT_EQ(copy.indices, mesh->indices);
        EXPECT_EQ(copy.version, mesh->version);
    }
}

TEST(Mesh, EmptyMeshHasAZeroBoundsAtTheOrigin) {
    const Bounds b = Mesh().bounds();
    EXPECT_EQ(b.min, glm::vec3(0.0f));
    EXPECT_EQ(b.max, glm::vec3(0.0f));
    EXPECT_TRUE(Mesh().IsValid());
}

}  // namespace
}  // namespace gw
