// Generated art: sound meshes, teeth in the silhouette, flat gears, standing enemies, shared instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "content/art/art_library.h"
#include "content/art/enemy_mesh.h"
#include "content/art/gear_mesh.h"
#include "content/art/ground_mesh.h"
#include "content/art/mesh_kit.h"
#include "levels/level_controller.h"
#include "levels/wave_model.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "support/param_name.h"
#include "support/play_scene.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Drives the gear suites below. A kind added here is held to all their rules, including those that
// compare it with the other kinds. The list is built on the first call and then shared, so the
// returned reference stays valid.
const std::vector<std::string>& GearTitles() {
    static const std::vector<std::string> titles = {"mainGear",  "meleeGear",  "rangeGear",  "areaGear",
                                                    "teslaGear", "healerGear", "energyGear", "multiplierGear"};
    return titles;
}
// Must list each kind once: the skin and shared-mesh tests take a repeated title for two kinds
// that look the same.
const std::vector<std::string>& EnemyTitles() {
    static const std::vector<std::string> titles = {"grunt", "runner", "brute", "spitter", "mite", "juggernaut"};
    return titles;
}

// Weighted towards green, as the eye is. The weights add up to 1, so white gives 1 and black 0;
// alpha is ignored.
float Brightness(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }
// Distance from the vertical axis, whatever the height.
float RadiusXZ(glm::vec3 p) { return std::hypot(p.x, p.z); }

// One mesh under test, with the promises it makes about its surface.
struct ArtCase {
    std::string label;
    // A function rather than a mesh, so building happens inside the test that needs it and not
    // while the cases are being listed.
    std::function<std::shared_ptr<Mesh>()> build;
    bool closed;  // encloses a volume
    // Closed but for an opening in its lowest plane, which no camera sees.
    bool isOpenUnderneath = false;
};
void PrintTo(const ArtCase& c, std::ostream* os) { *os << c.label; }

// Collects the gears, the fallback gear, the turning part, the enemies and the ground. The two
// flags after each builder say whether the mesh is closed and whether it lacks a floor.
std::vector<ArtCase> AllArt() {
    std::vector<ArtCase> cases;
    for (const std::string& title : GearTitles()) {
        // The title is captured by value, because the function outlives this loop.
        cases.push_back({title, [title] { return GearMesh(title); }, true, true});
    }
    // A title without a shape of its own must still produce a sound mesh, so the fallback goes
    // through the same checks.
    cases.push_back({"unknownGear", [] { return BuildGearMesh(GearShapeFor("noSuchGear")); }, true, true});
    cases.push_back({"turningPart", [] { return MainGearTurningPart(); }, true});
    for (const std::string& title : EnemyTitles()) cases.push_back({title, [title] { return EnemyMesh(title); }, true});
    // The ground is a flat sheet that encloses nothing, so the volume test leaves it out.
    cases.push_back({"ground", [] { return GroundMesh(); }, false});
    return cases;
}

class ArtMesh : public testing::TestWithParam<ArtCase> {};

// The basic contract of the generated meshes: usable arrays, normals of length 1, one opaque
// colour per vertex and a name.
TEST_P(ArtMesh, HasValidArraysUnitNormalsAndAColourPerVertex) {
    const auto mesh = GetParam().build();
    // Asserted first, because the checks after it rely on arrays that fit together.
    ASSERT_TRUE(mesh->IsValid());
    EXPECT_GT(mesh->triangleCount(), 0u);
    EXPECT_EQ(mesh->colors.size(), mesh->vertices.size());
    EXPECT_FALSE(mesh->name.empty());
    for (const glm::vec3& n : mesh->normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f);
    for (const Color& c : mesh->colors) {
        ASSERT_GE(std::min({c.r, c.g, c.b}), 0.0f);
        ASSERT_LE(std::max({c.r, c.g, c.b}), 1.0f);
        ASSERT_EQ(c.a, 1.0f);
    }
}

// Compares the direction given by each triangle's winding with the stored normals, so a flipped
// triangle or a flipped normal shows up.
TEST_P(ArtMesh, TrianglesAreNonDegenerateAndFaceTheirNormals) {
    const auto mesh = GetParam().build();
    for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
        const glm::vec3 a = mesh->vertices[mesh->indices[3 * t]];
        const glm::vec3 face =
            glm::cross(mesh->vertices[mesh->indices[3 * t + 1]] - a, mesh->vertices[mesh->indices[3 * t + 2]] - a);
        // The cross product is twice the triangle's area. Testing it first also keeps normalize
        // below from dividing by zero.
        ASSERT_GT(glm::length(face), 1e-8f) << "triangle " << t;
        // A flat-shaded triangle is lit from its last corner alone; its others belong to other faces.
        for (std::size_t k = mesh->isFlatShaded ? 2 : 0; k < 3; ++k) {
            // A positive dot product means less than 90 degrees between the two. That leaves room
            // for smoothed normals, which need not equal the face's own.
            ASSERT_GT(glm::dot(glm::normalize(face), mesh->normals[mesh->indices[3 * t + k]]), 0.0f)
                << "triangle " << t << " corner " << k;
        }
    }
}

// Welded by position, a closed surface wound consistently uses every edge
// once each way, however many separate pieces it is made of; and the
// divergence theorem gives a positive volume only if the faces wind outward.
// A mesh open underneath may leave edges unmatched only in its lowest plane;
// measured from a point in that plane the missing floor adds no volume, so the
// same sum still tells outward winding.
class ClosedArtMesh : public ArtMesh {};

// Numbers the distinct positions, counts directed edges between those numbers and sums signed
// volumes, all in one pass over the triangles, then judges the edges.
TEST_P(ClosedArtMesh, PiecesHaveNoCracksAndWindOutward) {
    const auto mesh = GetParam().build();
    // The key is the exact float triple. Two corners meant to coincide must therefore be computed
    // to the same bits, or the seam between them counts as a crack.
    std::map<std::tuple<float, float, float>, std::uint32_t> welded;
    std::vector<std::uint32_t> id;
    std::vector<glm::vec3> position;  // by welded id
    float lowest = std::numeric_limits<float>::max();
    for (const glm::vec3& v : mesh->vertices) {
        // The size is read before the insertion, so new positions get 0, 1, 2 and so on, matching
        // their index in position. A known position keeps its first number, and emplace returns
        // that entry.
        const auto [at, isNew] =
            welded.emplace(std::make_tuple(v.x, v.y, v.z), static_cast<std::uint32_t>(welded.size()));
        if (isNew) position.push_back(v);
        id.push_back(at->second);
        lowest = std::min(lowest, v.y);
    }
    // For a mesh without a floor the reference point moves down into the plane of the opening,
    // where the absent triangles would contribute zero.
    const glm::vec3 origin(0.0f, GetParam().isOpenUnderneath ? lowest : 0.0f, 0.0f);
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    float volume = 0.0f;
    for (std::size_t t = 0; t < mesh->triangleCount(); ++t) {
        const std::uint32_t* tri = &mesh->indices[3 * t];
        // Edges keep their direction. Two neighbouring triangles with the same winding cross their
        // shared edge in opposite ways, giving one count for 4 to 7 and one for 7 to 4.
        for (std::size_t k = 0; k < 3; ++k) ++edges[{id[tri[k]], id[tri[(k + 1) % 3]]}];
        const glm::vec3 a = mesh->vertices[tri[0]] - origin;
        const glm::vec3 b = mesh->vertices[tri[1]] - origin;
        const glm::vec3 c = mesh->vertices[tri[2]] - origin;
        // The signed volume of the tetrahedron from the origin to this triangle. Triangles facing
        // away from the origin add and those facing it subtract, so the origin need not lie inside
        // the mesh.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    int unmatched = 0;
    int openBelow = 0;
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        // Equal counts both ways are enough. Where two pieces touch along an edge it may be used
        // twice in each direction, and that is no crack.
        if (back != edges.end() && back->second == count) continue;
        // Exact comparison works here, because lowest was copied from one of these very heights.
        const bool inLowestPlane = position[edge.first].y == lowest && position[edge.second].y == lowest;
        // An edge of the opening belongs to exactly one triangle and has no reverse. Anything less
        // tidy in the lowest plane still counts as a crack.
        if (GetParam().isOpenUnderneath && inLowestPlane && back == edges.end() && count == 1) {
            ++openBelow;
        } else {
            ++unmatched;
        }
    }
    EXPECT_EQ(unmatched, 0);
    if (GetParam().isOpenUnderneath) {
        // Without this, a gear that did have a floor would pass while still being marked as open.
        EXPECT_GT(openBelow, 0) << "no opening: the floor is drawn after all";
    }
    EXPECT_GT(volume, 0.0f);
}

// Keeps the cases that enclose a volume, whether or not they are open underneath.
std::vector<ArtCase> ClosedArt() {
    std::vector<ArtCase> out;
    for (const ArtCase& c : AllArt()) {
        if (c.closed) out.push_back(c);
    }
    return out;
}

// The two suites need separate instantiations: deriving ClosedArtMesh from ArtMesh shares the
// fixture, not its list of cases.
INSTANTIATE_TEST_SUITE_P(Art, ArtMesh, testing::ValuesIn(AllArt()), test::LabelName());
INSTANTIATE_TEST_SUITE_P(Art, ClosedArtMesh, testing::ValuesIn(ClosedArt()), test::LabelName());

// Distance from the axis to the far edge of the mesh seen from above, along
// each of `samples` directions: the gear's silhouette.
std::vector<float> Silhouette(const Mesh& mesh, int samples) {
    std::vector<float> out;
    for (int i = 0; i < samples; ++i) {
        // Rays sit in the middle of their steps. With 1440 samples a step is 0.25 degrees and the
        // first ray points at 0.125, which keeps rays off round angles where corners tend to lie.
        const float angle = kTau * (static_cast<float>(i) + 0.5f) / static_cast<float>(samples);
        const glm::vec2 d(std::cos(angle), std::sin(angle));
        // Stays 0 for a direction in which nothing is hit.
        float far = 0.0f;
        for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
            for (std::size_t k = 0; k < 3; ++k) {
                const glm::vec3 pa = mesh.vertices[mesh.indices[3 * t + k]];
                const glm::vec3 pb = mesh.vertices[mesh.indices[3 * t + (k + 1) % 3]];
                const glm::vec2 a(pa.x, pa.z);
                const glm::vec2 e = glm::vec2(pb.x, pb.z) - a;
                // Solves along * d = a + s * e for the ray d and the edge from a to a + e, seen
                // from above. This cross product is the divisor of both unknowns.
                const float across = d.x * e.y - d.y * e.x;
                // Skips edges parallel to the ray, and upright edges, which shrink to a point when
                // seen from above.
                if (std::abs(across) < 1e-9f) continue;
                const float along = (a.x * e.y - a.y * e.x) / across;
                const float s = (a.x * d.y - a.y * d.x) / across;
                // The hit counts only if it lies ahead of the axis and between the edge's ends.
                // Keeping the largest one gives the outline however many faces lie below it.
                if (along >= 0.0f && s >= 0.0f && s <= 1.0f) far = std::max(far, along);
            }
        }
        out.push_back(far);
    }
    return out;
}

// Uses the title itself as the test's suffix, which works because the titles consist of letters
// only.
struct TitleName {
    std::string operator()(const testing::TestParamInfo<std::string>& param) const { return param.param; }
};

class GearArt : public testing::TestWithParam<std::string> {};

// Walks once round the outline and counts each rise through half the tooth depth as one tooth.
TEST_P(GearArt, TeethShowInTheSilhouette) {
    const GearShape shape = GearShapeFor(GetParam());
    const std::vector<float> rim = Silhouette(*GearMesh(GetParam()), 1440);
    const float high = shape.outerRadius - shape.toothDepth * 0.5f;
    int teeth = 0;
    for (std::size_t i = 0; i < rim.size(); ++i) {
        // The previous sample is found modulo the size, so sample 0 is compared with the last one.
        // A tooth lying across the start of the walk is then counted once, neither lost nor
        // doubled.
        if (rim[i] > high && rim[(i + rim.size() - 1) % rim.size()] <= high) ++teeth;
    }
    EXPECT_EQ(teeth, shape.toothCount);
    // The rays may pass beside the tip's corners, so the farthest hit can fall slightly short of
    // the full radius.
    EXPECT_NEAR(*std::max_element(rim.begin(), rim.end()), shape.outerRadius, 2e-3f);
    // The root between two teeth is one straight edge from corner to corner.
    const float gapHalfAngle = kTau / static_cast<float>(shape.toothCount) * (0.5f - kGearRootHalfWidth);
    // The middle of a straight edge is nearer the axis than its ends, by the cosine of half the
    // angle it spans. With 12 teeth and a root half width of 0.25, say, that angle is 30 * 0.25 =
    // 7.5 degrees and the factor about 0.991.
    EXPECT_NEAR(*std::min_element(rim.begin(), rim.end()), shape.rootRadius() * std::cos(gapHalfAngle), 1e-4f);
}

// Checks the thickness, the centring on the axis and the radius that gameplay relies on when it
// sizes the collider.
TEST_P(GearArt, LiesFlatAndCentredWithTheColliderRadius) {
    const GearShape shape = GearShapeFor(GetParam());
    const Bounds b = GearMesh(GetParam())->bounds();
    EXPECT_NEAR(b.size().y, shape.thickness, 1e-5f);
    EXPECT_NEAR(b.center().y, 0.0f, 1e-5f);
    // The farthest tooth tip, wherever the teeth fall round the axis.
    const Mesh& mesh = *GearMesh(GetParam());
    // Measured over the vertices, because the bounding box follows x and z and can miss the tips
    // when no tooth points along either axis.
    float reach = 0.0f;
    for (const glm::vec3& v : mesh.vertices) reach = std::max(reach, RadiusXZ(v));
    EXPECT_NEAR(reach, shape.outerRadius, 1e-4f);
    EXPECT_LE(b.max.x, shape.outerRadius + 1e-4f);
    // Looser than the height check: with teeth on one side and a gap opposite, the box is slightly
    // off centre even for a correct gear.
    EXPECT_NEAR(b.center().x, 0.0f, 0.01f);
    EXPECT_NEAR(b.center().z, 0.0f, 0.01f);
}

// What reads from above: a dark hub, and on it a light symbol of a fair size.
TEST_P(GearArt, LightSymbolStandsOnADarkerHub) {
    // Finds the symbol and the hub by height and upward normal, since the mesh does not mark which
    // triangles belong to which part.
    const GearShape shape = GearShapeFor(GetParam());
    const Mesh& mesh = *GearMesh(GetParam());
    float symbolArea = 0.0f;
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        const std::uint32_t* tri = &mesh.indices[3 * t];
        // All three corners must lie in the top plane and face up, which leaves out the symbol's
        // side walls that merely touch that plane.
        const bool onTop = std::all_of(tri, tri + 3, [&](std::uint32_t i) {
            return std::abs(mesh.vertices[i].y - shape.top()) < 1e-5f && mesh.normals[i].y > 0.99f;
        });
        if (!onTop) continue;
        // Half the cross product's length is the triangle's area.
        symbolArea += 0.5f * glm::length(glm::cross(mesh.vertices[tri[1]] - mesh.vertices[tri[0]],
                                                    mesh.vertices[tri[2]] - mesh.vertices[tri[0]]));
        for (int k = 0; k < 3; ++k) {
            EXPECT_LT(RadiusXZ(mesh.vertices[tri[k]]), shape.hubRadius()) << "the symbol stays on the hub";
            EXPECT_GT(Brightness(mesh.colors[tri[k]]), Brightness(shape.body));
        }
    }
    // Half of kTau is pi, so this is the area of the hub's disc. The symbol must cover more than
    // 12 percent of it yet leave some hub showing.
    const float hubArea = kTau * 0.5f * shape.hubRadius() * shape.hubRadius();
    EXPECT_GT(symbolArea, hubArea * 0.12f);
    EXPECT_LT(symbolArea, hubArea);

    std::size_t hubVertices = 0;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const glm::vec3 v = mesh.vertices[i];
        const bool hubTop = std::abs(v.y - shape.bodyTop()) < 1e-5f && mesh.normals[i].y > 0.99f;
        // Looks only at the outer band of the hub, from 85 to 100 percent of its radius.
        if (hubTop && RadiusXZ(v) > shape.hubRadius() * 0.85f && RadiusXZ(v) < shape.hubRadius()) {
            ++hubVertices;
            EXPECT_LT(Brightness(mesh.colors[i]), Brightness(shape.body) * 0.8f);
        }
    }
    // If no vertex matched, the brightness check above would never have run and the test would
    // pass without having seen a hub.
    EXPECT_GT(hubVertices, 0u);
}

INSTANTIATE_TEST_SUITE_P(Art, GearArt, testing::ValuesIn(GearTitles()), TitleName());

// The pitch is the circumference divided by the tooth count: a radius of 1.2 with 24 teeth gives
// about 0.314. Each kind has to stay within 15 percent of the main gear's, so resizing a gear
// usually means changing its number of teeth too.
TEST(GearArt, NeighboursShareAToothPitchSoTheyLookMeshed) {
    const GearShape main = GearShapeFor("mainGear");
    const float mainPitch = kTau * main.outerRadius / static_cast<float>(main.toothCount);
    for (const std::string& title : GearTitles()) {
        const GearShape shape = GearShapeFor(title);
        const float pitch = kTau * shape.outerRadius / static_cast<float>(shape.toothCount);
        EXPECT_NEAR(pitch / mainPitch, 1.0f, 0.15f) << title;
    }
    EXPECT_GT(main.outerRadius, GearShapeFor("meleeGear").outerRadius) << "the main gear is the big one";
}

// Drawn in one colour, as a red-green blind player may see them, kinds still
// differ in outline: by their tooth count or by how much of the rim the teeth fill.
TEST(GearArt, NoTwoKindsShareAnOutline) {
    // What is left of a gear when its colours are gone: the tooth count and the share of the rim
    // the teeth take up.
    struct Outline {
        std::string title;
        int teeth = 0;
        float filled = 0.0f;  // of the rim, at half the tooth depth
    };
    std::vector<Outline> outlines;
    for (const std::string& title : GearTitles()) {
        const GearShape shape = GearShapeFor(title);
        const std::vector<float> rim = Silhouette(*GearMesh(title), 1440);
        const float half = shape.outerRadius - shape.toothDepth * 0.5f;
        Outline outline{title};
        for (std::size_t i = 0; i < rim.size(); ++i) {
            if (rim[i] > half && rim[(i + rim.size() - 1) % rim.size()] <= half) ++outline.teeth;
            // Each sample beyond half the tooth depth adds its share of the circle, so 720 of 1440
            // samples make 0.5.
            if (rim[i] > half) outline.filled += 1.0f / static_cast<float>(rim.size());
        }
        outlines.push_back(outline);
    }
    for (std::size_t a = 0; a < outlines.size(); ++a) {
        for (std::size_t b = a + 1; b < outlines.size(); ++b) {
            const bool sameCount = outlines[a].teeth == outlines[b].teeth;
            // A pair fails only when both measures agree: the same number of teeth and fillings
            // less than 0.05 apart. Either difference alone is enough to tell two kinds apart.
            EXPECT_FALSE(sameCount && std::abs(outlines[a].filled - outlines[b].filled) < 0.05f)
                << outlines[a].title << " and " << outlines[b].title << " share an outline";
        }
    }
}

TEST(GearArt, EveryKindHasItsOwnSymbolAndColour) {
    std::map<GearSymbol, std::string> symbols;
    for (const std::string& title : GearTitles()) {
        const GearShape shape = GearShapeFor(title);
        EXPECT_NE(shape.symbol, GearSymbol::None) << title;
        // When the symbol is already taken, emplace inserts nothing and returns the earlier entry,
        // whose title the message then names.
        const auto [it, fresh] = symbols.emplace(shape.symbol, title);
        EXPECT_TRUE(fresh) << title << " has the symbol of " << it->second;
        for (const std::string& other : GearTitles()) {
            if (other == title) continue;
            EXPECT_NE(GearShapeFor(other).body, shape.body) << title << " and " << other;
        }
    }
}

// One arm mesh rebuilt at the reaches a ring passes through as it grows and shrinks: each time exactly the
// arm a fresh build gives, and after the first, in the same storage.
TEST(TurningPartArt, RebuiltInPlaceMatchesAFreshBuildAndKeepsItsStorage) {
    // The reaches go up and down, return to 3.1 and end where they began, so data left over from a
    // longer or shorter arm would show.
    const float reaches[] = {MainGearTurningReach(), 3.1f, 0.9f, 3.1f, 2.004f, 5.5f, MainGearTurningReach()};
    Mesh arm;
    // This first build may allocate. The addresses are noted only after it, and from then on each
    // rebuild has to fit into the same storage.
    BuildMainGearTurningPart(reaches[0], arm);
    const glm::vec3* vertices = arm.vertices.data();
    const std::uint32_t* indices = arm.indices.data();
    std::uint64_t version = arm.version;
    // The first reach repeats the one just built, so the version must go up even when the shape
    // stays the same.
    for (const float reach : reaches) {
        BuildMainGearTurningPart(reach, arm);
        const Mesh& fresh = *MainGearTurningPart(reach);
        EXPECT_EQ(arm.name, fresh.name);
        // Compared exactly, without tolerance, since a rebuild is expected to give the same bits
        // as a fresh mesh.
        ASSERT_EQ(arm.vertices, fresh.vertices) << "reach " << reach;
        EXPECT_EQ(arm.normals, fresh.normals) << "reach " << reach;
        EXPECT_EQ(arm.colors, fresh.colors) << "reach " << reach;
        EXPECT_EQ(arm.indices, fresh.indices) << "reach " << reach;
        EXPECT_TRUE(arm.uvs.empty());
        EXPECT_EQ(arm.vertices.data(), vertices) << "reach " << reach;
        EXPECT_EQ(arm.indices.data(), indices) << "reach " << reach;
        EXPECT_GT(arm.version, version) << "the renderer must see each rebuild";
        version = arm.version;
    }
}

// Sorts the vertices by distance from the axis: those inside the rim belong to the collar and the
// rest to the arm, and each group has its own clearance to keep.
TEST(TurningPartArt, RidesAboveTheGearAndTurnsInItsGroove) {
    const GearShape gear = GearShapeFor("mainGear");
    const TurningPartShape part = TurningPartFor(gear, MainGearTurningReach());
    const Mesh& mesh = *MainGearTurningPart();
    float reach = 0.0f;
    for (const glm::vec3& v : mesh.vertices) {
        const float r = RadiusXZ(v);
        reach = std::max(reach, r);
        if (r < gear.rimInnerRadius()) {
            // The collar: in the groove, clear of the hub and the rim.
            EXPECT_GT(r, gear.hubRadius()) << "collar";
            EXPECT_GT(v.y, gear.grooveTop()) << "collar";
        } else {
            EXPECT_GT(v.y, gear.top()) << "arm at r = " << r;
        }
    }
    EXPECT_NEAR(reach, part.reach, 0.05f);
    // Out past the gear, the hook bends to +x, the leading side of a turn of positive yaw.
    float left = 0.0f;
    float right = 0.0f;
    for (const glm::vec3& v : mesh.vertices) {
        // Looks only at vertices farther along +z than the gear's radius, where the arm stands
        // clear of the gear and the hook begins.
        if (v.z < gear.outerRadius) continue;
        left = std::min(left, v.x);
        right = std::max(right, v.x);
    }
    // To the left nothing goes beyond half the arm's width. To the right the hook must add at
    // least 80 percent of its length, so a mirrored hook fails both checks.
    EXPECT_GE(left, -part.armWidth * 0.5f - 1e-5f);
    EXPECT_GT(right, part.armWidth * 0.5f + part.hookLength * 0.8f);
}

class EnemyArt : public testing::TestWithParam<std::string> {};

// Pins the pose that unit movement depends on: feet at height 0, the body centred and the face
// towards +z.
TEST_P(EnemyArt, StandsOnTheGroundAndLooksAlongPlusZ) {
    const Mesh& mesh = *EnemyMesh(GetParam());
    const Color eye = EnemyColorsFor(EnemyBuildFor(GetParam())).eye;
    const Bounds b = mesh.bounds();
    EXPECT_FLOAT_EQ(b.min.y, 0.0f);
    EXPECT_NEAR(b.center().x, 0.0f, 1e-5f) << "symmetric about x = 0";

    float eyeFront = -1.0f;
    float eyeLow = b.max.y;
    std::size_t eyes = 0;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        // Eye vertices are recognised by their exact colour, so that colour must not be used
        // anywhere else on the body.
        if (mesh.colors[i] != eye) continue;
        ++eyes;
        eyeFront = std::max(eyeFront, mesh.vertices[i].z);
        // The lowest eye vertex is the one tested, so the whole eye must lie above half the
        // height.
        eyeLow = std::min(eyeLow, mesh.vertices[i].y);
    }
    ASSERT_GT(eyes, 0u);
    EXPECT_FLOAT_EQ(eyeFront, b.max.z) << "the eyes are the front";
    EXPECT_GT(eyeFront, 0.0f);
    EXPECT_GT(eyeLow, b.size().y * 0.5f) << "in the head, not the belly";
}

// Hundreds are drawn at once: their blocks share corners, fewer vertices than triangles (a face of its own
// vertices would need two per triangle).
TEST_P(EnemyArt, SharesCornersBetweenItsFlatFaces) {
    const Mesh& mesh = *EnemyMesh(GetParam());
    EXPECT_TRUE(mesh.isFlatShaded);
    // A block with shared corners has 8 vertices for 12 triangles; with separate corners for each
    // face it would have 24.
    EXPECT_LT(mesh.vertices.size(), mesh.triangleCount());
}

INSTANTIATE_TEST_SUITE_P(Art, EnemyArt, testing::ValuesIn(EnemyTitles()), TitleName());

// Compares proportions rather than fixed sizes, so all enemies may be rescaled together while the
// differences between kinds stay visible.
TEST(EnemyArt, KindsReadApartBySize) {
    const Bounds grunt = EnemyMesh("grunt")->bounds();
    const Bounds runner = EnemyMesh("runner")->bounds();
    const Bounds brute = EnemyMesh("brute")->bounds();
    EXPECT_GT(brute.size().x, grunt.size().x * 1.3f) << "big shoulders";
    EXPECT_GT(brute.size().y, grunt.size().y);
    EXPECT_LT(runner.size().x, grunt.size().x * 0.75f) << "slim";
    const Bounds mite = EnemyMesh("mite")->bounds();
    const Bounds juggernaut = EnemyMesh("juggernaut")->bounds();
    EXPECT_LT(mite.size().y, grunt.size().y * 0.5f) << "a swarm of small ones";
    EXPECT_GT(juggernaut.size().x, brute.size().x * 1.2f);
    EXPECT_GT(juggernaut.size().y, brute.size().y * 1.2f);
}

// Each kind's collider and agent follow its body: from the mite up to the juggernaut.
TEST(EnemyArt, BodySizesFollowTheBodies) {
    const std::vector<std::string> smallToLarge = {"mite", "runner", "spitter", "grunt", "brute", "juggernaut"};
    for (std::size_t i = 1; i < smallToLarge.size(); ++i) {
        EXPECT_LT(EnemyBodySize(EnemyBuildFor(smallToLarge[i - 1])), EnemyBodySize(EnemyBuildFor(smallToLarge[i])))
            << smallToLarge[i - 1] << " < " << smallToLarge[i];
    }
    for (const std::string& title : EnemyTitles()) {
        const float width = EnemyMesh(title)->bounds().size().x;
        // Measured against the full width of the drawn body: a mesh 1.0 wide needs a body size
        // above 0.4.
        EXPECT_GT(EnemyBodySize(EnemyBuildFor(title)), width * 0.4f) << title << ": the collider covers the body";
    }
}

// Told apart at a glance from above: no two kinds share a skin colour.
TEST(EnemyArt, EveryKindHasItsOwnSkin) {
    std::vector<Color> skins;
    for (const std::string& title : EnemyTitles()) {
        const Color skin = EnemyColorsFor(EnemyBuildFor(title)).skin;
        // Compares with the skins gathered so far, which covers each pair once.
        for (const Color& other : skins) EXPECT_NE(skin, other) << title;
        skins.push_back(skin);
    }
}

// Leaning is measured as the upper half's mean z lying at least 0.1 ahead of the lower half's.
TEST(EnemyArt, RunnerLeansForward) {
    const Mesh& mesh = *EnemyMesh("runner");
    const float height = mesh.bounds().size().y;
    glm::vec2 sum[2] = {};  // z total and count below and above half height
    for (const glm::vec3& v : mesh.vertices) {
        // The vector adds up z in its first component and the number of vertices in its second, so
        // dividing the two gives the mean. An empty half would give NaN, which makes the
        // comparison fail rather than pass.
        glm::vec2& half = sum[v.y > height * 0.5f ? 1 : 0];
        half += glm::vec2(v.z, 1.0f);
    }
    EXPECT_GT(sum[1].x / sum[1].y, sum[0].x / sum[0].y + 0.1f);
}

// Checks the ground's shape first, then its stitching, then the shading that tells players where
// the ring stands.
TEST(GroundArt, FlatUpFacingDiscWithAWornArenaAndADarkerRim) {
    const GroundShape shape;
    const Mesh& mesh = *GroundMesh();
    const Bounds b = mesh.bounds();
    EXPECT_EQ(b.min.y, 0.0f);
    EXPECT_EQ(b.max.y, 0.0f);
    EXPECT_NEAR(b.size().x, 2.0f * shape.radius, 0.01f);
    // A wider tolerance than for x, since the rim is a polygon and need not have a corner exactly
    // at the ends of the z axis.
    EXPECT_NEAR(b.size().z, 2.0f * shape.radius, 0.05f);
    for (const glm::vec3& n : mesh.normals) ASSERT_EQ(n, glm::vec3(0, 1, 0));
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        const glm::vec3 a = mesh.vertices[mesh.indices[3 * t]];
        const glm::vec3 face =
            glm::cross(mesh.vertices[mesh.indices[3 * t + 1]] - a, mesh.vertices[mesh.indices[3 * t + 2]] - a);
        // Counter-clockwise winding seen from above gives a positive y; a triangle of no area
        // fails as well.
        ASSERT_GT(face.y, 0.0f) << "triangle " << t;
    }
    // No cracks where rings of different counts meet: every edge inside the disc
    // is shared by two triangles, and only the rim's edges by one.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t from = mesh.indices[3 * t + k];
            const std::uint32_t to = mesh.indices[3 * t + (k + 1) % 3];
            // The smaller index goes first, so both directions count as one edge. Vertices are not
            // welded by position here, so neighbouring triangles must really share their indices.
            ++edges[{std::min(from, to), std::max(from, to)}];
        }
    }
    for (const auto& [edge, uses] : edges) {
        // Both ends must lie on the outer circle, so a spoke that only touches the rim still needs
        // two triangles.
        const bool onRim = RadiusXZ(mesh.vertices[edge.first]) > shape.radius - 1e-3f &&
                           RadiusXZ(mesh.vertices[edge.second]) > shape.radius - 1e-3f;
        ASSERT_EQ(uses, onRim ? 1 : 2) << "edge " << edge.first << "-" << edge.second;
    }
    // The mean over the vertices in a band of radii, not weighted by area. A band without vertices
    // gives 0.
    const auto meanBrightness = [&](float from, float to) {
        float sum = 0.0f;
        int count = 0;
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const float r = RadiusXZ(mesh.vertices[i]);
            if (r < from || r > to) continue;
            sum += Brightness(mesh.colors[i]);
            ++count;
        }
        return count ? sum / static_cast<float>(count) : 0.0f;
    };
    // A band 0.4 wide, centred on the circle where the gears stand.
    const float track = meanBrightness(shape.trackRadius - 0.2f, shape.trackRadius + 0.2f);
    const float arenaMiddle = meanBrightness(0.0f, 1.0f);
    const float rim = meanBrightness(shape.radius - 3.0f, shape.radius);
    EXPECT_GT(track, arenaMiddle) << "the ring wears a lighter track";
    EXPECT_GT(arenaMiddle, rim * 1.5f);
}

// Asking twice for the same kind must return the same object, and different kinds must return
// different ones. Equality here is that of the pointers, not of the contents.
TEST(ArtLibrary, OneSharedMeshPerKind) {
    std::vector<const Mesh*> seen;
    for (const std::string& title : GearTitles()) {
        EXPECT_EQ(GearMesh(title), GearMesh(title)) << title;
        seen.push_back(GearMesh(title).get());
    }
    for (const std::string& title : EnemyTitles()) {
        EXPECT_EQ(EnemyMesh(title), EnemyMesh(title)) << title;
        seen.push_back(EnemyMesh(title).get());
    }
    seen.push_back(MainGearTurningPart().get());
    seen.push_back(GroundMesh().get());
    EXPECT_EQ(MainGearTurningPart(), MainGearTurningPart());
    EXPECT_EQ(GroundMesh(), GroundMesh());
    std::sort(seen.begin(), seen.end());
    // After sorting, equal pointers lie side by side, so a single pass finds a mesh shared by any
    // two kinds.
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "every kind has its own mesh";
    EXPECT_EQ(EnemyMesh("noSuchEnemy"), EnemyMesh("grunt")) << "an unknown title shares the grunt's build";
}

// Gives null when the object has no mesh filter or the filter holds no mesh. The pointer does not
// own the mesh, so it must not outlive the filter's hold on it.
Mesh* MeshOf(const GameObject& object) {
    const MeshFilter* filter = object.GetComponent<MeshFilter>();
    return filter ? filter->mesh.get() : nullptr;
}

// The real play scene: its templates carry the art, and the main gear's
// hook reaches just past the rims of its neighbours in the starting ring.
class ArtInPlay : public ::testing::Test {
protected:
    // Declared before play, which takes it in its initialiser. Members are destroyed in reverse
    // order, so the run ends before its directory goes.
    test::TempDir dir;
    test::PlaySceneRun play{dir};
};

// Checks each gear of the settled ring against the art library and its own collider, then measures
// the hook against both neighbours of the main gear.
TEST_F(ArtInPlay, GearsCarryTheirArtAndTheMainGearItsTurningPart) {
    play.run.RunUntil(1.0);  // the ring has settled
    PlayfieldController& ring = play.Find<PlayfieldController>();
    // Three gears at least, so that the first, the second and the last, used further down, are
    // different ones.
    ASSERT_GE(ring.currentGears.size(), 3u);
    for (const Handle<Gear>& handle : ring.currentGears) {
        const Gear& gear = *handle;
        const Transform& root = gear.transform();
        ASSERT_GE(root.childCount(), 1u);
        // The order of children matters: the model comes first and, on the main gear, the turning
        // part second.
        const GameObject& model = root.GetChild(0).gameObject();
        EXPECT_EQ(model.name(), "Model");
        EXPECT_EQ(MeshOf(model), GearMesh(gear.title).get()) << gear.title;
        const Bounds b = MeshOf(model)->bounds();
        EXPECT_NEAR(gear.gameObject().GetComponent<CapsuleCollider>()->radius(), b.max.x, 0.01f) << gear.title;
        const bool isMain = gear.title == "mainGear";
        if (isMain) {
            ASSERT_GE(root.childCount(), 2u);
            EXPECT_EQ(root.GetChild(1).gameObject().name(), "TurningPart");
            // Its own mesh, shaped for the ring as it is.
            const Mesh* arm = MeshOf(root.GetChild(1).gameObject());
            ASSERT_NE(arm, nullptr);
            // Compared by contents, because the arm in play is a mesh of its own and not the
            // library's shared one.
            const Mesh& fitted = *MainGearTurningPart(MainGearTurningReachFor(ring.NeighbourDistance()));
            EXPECT_EQ(arm->vertices, fitted.vertices);
            EXPECT_EQ(arm->indices, fitted.indices);
        }
        for (std::size_t i = 0; i < root.childCount(); ++i) {
            const Mesh* mesh = MeshOf(root.GetChild(i).gameObject());
            // Goes through all the children by mesh name, so a turning part that ended up on
            // another gear is found wherever it hangs.
            if (mesh && mesh->name == "TurningPart") {
                EXPECT_TRUE(isMain) << gear.title << " has a turning part";
            }
        }
    }

    // The ring is circular, so the first gear's neighbours are the second and the last. This
    // relies on the main gear standing first in the starting ring.
    const Gear& mainGear = *ring.currentGears.front();
    const Gear& next = *ring.currentGears[1];
    const Gear& last = *ring.currentGears.back();
    const float neighbourRadius = next.gameObject().GetComponent<CapsuleCollider>()->radius();
    float reach = 0.0f;  // the farthest the hook sweeps
    for (const glm::vec3& v : MainGearTurningPart()->vertices) reach = std::max(reach, RadiusXZ(v));
    for (const Gear* neighbour : {&next, &last}) {
        // The neighbour's near edge lies at the distance minus its radius. With gears 3.0 apart
        // and a radius of 0.9 that is 2.1, so the hook has to end between 2.1 and 2.4.
        const float distance = glm::length(neighbour->transform().position() - mainGear.transform().position());
        EXPECT_GT(reach, distance - neighbourRadius) << "reaches into the neighbour";
        EXPECT_LT(reach, distance - neighbourRadius + 0.3f) << "but only just past its rim";
    }
}

// The drawn arm follows the ring as it grows: the claw stays just past the neighbours' rims.
TEST_F(ArtInPlay, TheArmReachesTheNeighboursOfAGrownRing) {
    PlayfieldController& ring = play.Find<PlayfieldController>();
    for (const char* title : {"meleeGear", "rangeGear", "areaGear", "teslaGear"}) {
        // Each insertion widens the ring, which moves the neighbours away from the main gear.
        ring.InsertGearIntoCircle(*ring.GetGearByTitle(title));
    }
    play.run.StepFrames(30);  // the gears have flown in and the ring has settled
    const int m = ring.MainGearIndex();
    // Checked before the cast below, which would turn a negative index into a huge one.
    ASSERT_GE(m, 0);
    const std::size_t n = ring.currentGears.size();
    const Gear& mainGear = *ring.currentGears[static_cast<std::size_t>(m)];
    const GameObject* turning = mainGear.gameObject().FindChild("TurningPart");
    ASSERT_NE(turning, nullptr);
    // Wants a mesh other than the library's default arm; the measurements that follow show that it
    // was also shaped for the new distance.
    ASSERT_NE(MeshOf(*turning), MainGearTurningPart().get()) << "still the starting ring's arm";
    float reach = 0.0f;
    for (const glm::vec3& v : MeshOf(*turning)->vertices) reach = std::max(reach, RadiusXZ(v));
    // The modulo wraps to the first gear when the main gear is last in the list.
    const Gear& next = *ring.currentGears[(static_cast<std::size_t>(m) + 1) % n];
    const float neighbourRadius = next.gameObject().GetComponent<CapsuleCollider>()->radius();
    const float distance = glm::length(next.transform().position() - mainGear.transform().position());
    EXPECT_GT(reach, distance - neighbourRadius) << n << " gears";
    EXPECT_LT(reach, distance - neighbourRadius + 0.3f) << n << " gears";
}

// Lets the level bring out its first enemies, then compares mesh pointers, so each unit must show
// the library's shared mesh and not a copy.
TEST_F(ArtInPlay, EnemiesAndGroundCarryTheirArt) {
    const GameObject* ground = play.run.scene().Find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(MeshOf(*ground), GroundMesh().get());
    EXPECT_EQ(ground->transform().position(), glm::vec3(0.0f));

    LevelController& level = play.Find<LevelController>();
    play.run.Step();  // the level starts its first wave
    ASSERT_NE(level.currentWave, nullptr);
    // The waiting time comes from the wave's own setting plus a small margin: a rate of 0.5 would
    // run the scene until 1.05.
    play.run.RunUntil(static_cast<double>(level.currentWave->charachterCreationRate) * 2.0 + 0.05);
    // Keeps the loop below from passing merely because there was no enemy to look at.
    ASSERT_FALSE(level.currentWaveEnemies.empty());
    for (const auto& handle : level.currentWaveEnemies) {
        const GameUnit& unit = *handle;
        const GameObject& model = unit.transform().GetChild(0).gameObject();
        EXPECT_EQ(model.name(), "Model");
        EXPECT_EQ(MeshOf(model), EnemyMesh(unit.charachterModel->title).get());
    }
}

}  // namespace
}  // namespace gw
