// Welding equal vertices: only exact repeats merge, and every triangle keeps its corners.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "content/art/art_library.h"
#include "content/art/mesh_kit.h"
#include "support/param_name.h"

namespace gw {
namespace {

// Tests vertex welding by what the triangles read, not by how the vertices are stored. A mesh is
// flattened through its indices into a list of corner values before and after the weld, and the
// two lists must be equal. Small two-triangle meshes, altered by one case at a time, show what
// counts as equal; the generated gear meshes are then searched for leftover repeats.
struct Corner {
    glm::vec3 position;
    glm::vec3 normal;
    Color color;
    glm::vec2 uv;
    bool operator==(const Corner&) const = default;
};

std::vector<Corner> Corners(const Mesh& mesh) {
    std::vector<Corner> corners;
    for (const std::uint32_t i : mesh.indices) {
        // Colours and texture coordinates are optional in a mesh. A fixed default stands in for a
        // missing one, so both lists stay comparable.
        corners.push_back({mesh.vertices[i], mesh.normals[i], mesh.colors.empty() ? Color{} : mesh.colors[i],
                           mesh.uvs.empty() ? glm::vec2(0.0f) : mesh.uvs[i]});
    }
    return corners;
}

// Two triangles; the second one's first corner starts as a copy of vertex 0
// and is then changed by the case.
Mesh TwoTriangles(bool withUvs, const std::function<void(Mesh&)>& change) {
    Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {1, 0, 1}, {0, 0, 2}};
    mesh.normals.assign(6, {0, 1, 0});
    mesh.colors.assign(6, Color{0.5f, 0.4f, 0.3f, 1.0f});
    if (withUvs) mesh.uvs = {{0, 0}, {1, 0}, {0, 1}, {0, 0}, {1, 1}, {0, 2}};
    mesh.indices = {0, 2, 1, 3, 5, 4};
    // Runs last, on the complete mesh, so a case can edit a single value or clear a whole array.
    change(mesh);
    return mesh;
}

struct WeldCase {
    std::string label;
    bool withUvs;
    std::function<void(Mesh&)> change;  // to vertex 3, the copy of vertex 0
    bool isMerged;
};

// Found by the test framework through the type's namespace, so a failure prints the label instead
// of the raw bytes of the struct.
void PrintTo(const WeldCase& c, std::ostream* os) { *os << c.label; }

// Cases that must not merge change one attribute of vertex 3, by as little as 0.000001 in
// position, which rules out a tolerance of that size. Negative zero must merge: it equals zero as
// a number although its bits differ, so comparing raw bytes would fail here.
std::vector<WeldCase> WeldCases() {
    return {
        {"exactCopy", false, [](Mesh&) {}, true},
        {"exactCopyWithUvs", true, [](Mesh&) {}, true},
        {"negativeZeroIsTheSamePoint", false, [](Mesh& m) { m.vertices[3].x = -0.0f; }, true},
        {"otherPosition", false, [](Mesh& m) { m.vertices[3].y = 1e-6f; }, false},
        {"otherNormal", false, [](Mesh& m) { m.normals[3] = glm::normalize(glm::vec3(0.1f, 1.0f, 0.0f)); }, false},
        {"otherColour", false, [](Mesh& m) { m.colors[3].g = 0.41f; }, false},
        {"otherAlpha", false, [](Mesh& m) { m.colors[3].a = 0.5f; }, false},
        {"otherUv", true, [](Mesh& m) { m.uvs[3].y = 0.25f; }, false},
    };
}

class WeldVertices : public testing::TestWithParam<WeldCase> {};

TEST_P(WeldVertices, MergesOnlyExactRepeatsAndKeepsEveryTriangle) {
    const WeldCase& c = GetParam();
    Mesh mesh = TwoTriangles(c.withUvs, c.change);
    // Has to be taken before the weld, which changes the mesh in place.
    const std::vector<Corner> before = Corners(mesh);
    const std::uint64_t version = mesh.version;

    WeldEqualVertices(mesh);

    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.vertices.size(), c.isMerged ? 5u : 6u);
    EXPECT_EQ(mesh.uvs.size(), c.withUvs ? mesh.vertices.size() : 0u);
    EXPECT_EQ(Corners(mesh), before) << "every corner reads what it read before";
    // When vertex 3 merges into 0, the old vertices 4 and 5 move down to 3 and 4, so the second
    // triangle turns from 3, 5, 4 into 0, 4, 3.
    const std::vector<std::uint32_t> expected =
        c.isMerged ? std::vector<std::uint32_t>{0, 2, 1, 0, 4, 3} : std::vector<std::uint32_t>{0, 2, 1, 3, 5, 4};
    EXPECT_EQ(mesh.indices, expected) << "kept vertices keep their order";
    // Holds for the cases without a merge too: the version changes even when the vertex count does
    // not.
    EXPECT_NE(mesh.version, version) << "an uploaded copy must be refreshed";
}

INSTANTIATE_TEST_SUITE_P(Art, WeldVertices, testing::ValuesIn(WeldCases()), test::LabelName());

TEST(WeldVertices, WithoutColoursMergesByPositionAndNormal) {
    // Clearing the colours leaves vertex 3 an exact copy of vertex 0, so six vertices become five,
    // and the weld must not invent colours.
    Mesh mesh = TwoTriangles(false, [](Mesh& m) { m.colors.clear(); });
    WeldEqualVertices(mesh);
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.vertices.size(), 5u);
    EXPECT_TRUE(mesh.colors.empty());
}

class GearWeld : public testing::TestWithParam<std::string> {};

TEST_P(GearWeld, NoVertexIsRepeated) {
    const Mesh& mesh = *GearMesh(GetParam());
    // The key is position, normal and colour, without texture coordinates, so vertices differing
    // only in those would be reported as repeats. Colours are read for every vertex, so these
    // meshes must have them.
    std::set<std::tuple<float, float, float, float, float, float, float, float, float, float>> seen;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const glm::vec3 p = mesh.vertices[i];
        const glm::vec3 n = mesh.normals[i];
        const Color c = mesh.colors[i];
        EXPECT_TRUE(seen.insert({p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a}).second) << "vertex " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Art, GearWeld, testing::Values("mainGear", "meleeGear", "energyGear", "multiplierGear"));

}  // namespace
}  // namespace gw
