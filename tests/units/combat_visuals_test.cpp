// The vision cone and close circle as drawn, the lightning beam, and pooled effects going back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <memory>

#include <glm/geometric.hpp>

#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/test_engine.h"
#include "units/enemy_searcher.h"
#include "units/enemy_vision_visualizer_mesh.h"
#include "units/magnet_laser_effect_view.h"

namespace gw {
namespace {

// Every triangle's cross(b - a, c - a) points up, so a camera above sees it.
bool AllFaceUp(const Mesh& mesh) {
    // Stopping at i + 2 keeps an incomplete last triple from being read past the end. A mesh with
    // no indices passes, so callers check the counts separately.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.vertices[mesh.indices[i]];
        const glm::vec3 b = mesh.vertices[mesh.indices[i + 1]];
        const glm::vec3 c = mesh.vertices[mesh.indices[i + 2]];
        // With a at the origin, b at (0, 0, 1) and c at (1, 0, 0) the y value is 1; swapping b and
        // c makes it -1. Zero fails too, which rules out triangles collapsed to a line.
        if (glm::cross(b - a, c - a).y <= 0.0f) return false;
    }
    return true;
}

// Both shapes are fans around vertex 0. Sixty segments of an open cone need 61 edge points, so 62
// vertices with the centre. The circle reuses its first edge point to close and needs only 60, so
// 61 in all.
TEST(VisionMeshes, ConeAndCircleHaveTheirVertexAndTriangleCountsAndBothFaceUp) {
    Mesh cone;
    Mesh circle;
    EnemyVisionVisualizerMesh::BuildCone(cone, 10.0f, 60.0f, 60);
    EnemyVisionVisualizerMesh::BuildCircle(circle, 2.0f, 60);
    EXPECT_EQ(cone.vertices.size(), 62u);
    EXPECT_EQ(cone.triangleCount(), 60u);
    EXPECT_EQ(circle.vertices.size(), 61u);
    EXPECT_EQ(circle.triangleCount(), 60u);
    EXPECT_TRUE(cone.IsValid());
    EXPECT_TRUE(circle.IsValid());
    EXPECT_TRUE(AllFaceUp(cone));
    EXPECT_TRUE(AllFaceUp(circle));
    // The cone's edges match the ray fan's.
    EXPECT_NEAR(cone.vertices[1].x, 10.0f * std::sin(-0.5235988f), 1e-4f);
    // The 60 degrees are split evenly about the forward axis, 30 to each side or 0.5235988
    // radians, so the two outer points lie at x = -5 and x = 5.
    EXPECT_NEAR(cone.vertices[61].x, 10.0f * std::sin(0.5235988f), 1e-4f);
    // Triangle 60 begins at index 59 × 3 = 177. It has to join the last edge point to the first;
    // either order is accepted, since the facing is checked above.
    const std::uint32_t last[] = {circle.indices[177], circle.indices[178], circle.indices[179]};
    EXPECT_EQ(last[0], 0u);
    EXPECT_TRUE((last[1] == 1u && last[2] == 60u) || (last[1] == 60u && last[2] == 1u)) << "closes the ring";
}

TEST(VisionMeshes, TheDisplayFollowsTheSearcherAndStartsHidden) {
    test::TestEngine run;
    GameObject& gear = run.scene().CreateObject("Gear");
    EnemySearcher& searcher = gear.AddComponent<EnemySearcher>();
    auto& vision = gear.AddComponent<EnemyVisionVisualizerMesh>();
    auto material = std::make_shared<Material>("Unlit");
    vision.visionMaterial = material;
    // The child objects, their meshes and their materials exist only after the display's first
    // step, so nothing below may be read before it.
    run.Step();
    EXPECT_FALSE(vision.IsVisionVisible());
    ASSERT_NE(vision.visionConeObj.Get(), nullptr);
    EXPECT_EQ(vision.visionConeObj->name(), "VisionCone");
    EXPECT_EQ(vision.closeCircleObj->name(), "CloseRangeCircle");
    EXPECT_EQ(vision.coneRenderer->sharedMaterial->color, (Color{1.0f, 1.0f, 0.0f, 0.3f}));
    EXPECT_EQ(vision.circleRenderer->sharedMaterial->color, (Color{1.0f, 0.0f, 0.0f, 0.2f}));
    EXPECT_EQ(material->color, Color::White()) << "each child has its own copy";

    // The searcher is changed while the shapes are still hidden, and one step is enough for the
    // meshes to take up the new sizes. A later show then has nothing out of date to draw.
    searcher.viewDistance = 4.0f;
    searcher.closeDetectionRadius = 1.0f;
    run.Step();
    EXPECT_NEAR(glm::length(vision.coneMesh->vertices[30]), 4.0f, 1e-4f);
    EXPECT_NEAR(glm::length(vision.circleMesh->vertices[1]), 1.0f, 1e-4f);
    vision.SetVisionVisible(true);
    EXPECT_TRUE(vision.IsVisionVisible());
    EXPECT_TRUE(vision.closeCircleObj->activeSelf());
}

// The farthest vertex from the shape's centre.
float OuterRadius(const Mesh& mesh) {
    // Lengths are taken from the mesh's local origin, which is the centre of the circle and the
    // rim. An empty mesh gives 0.
    float r = 0.0f;
    for (const glm::vec3& v : mesh.vertices) r = std::max(r, glm::length(v));
    return r;
}

// The meshes are rebuilt, and so uploaded again, only when a setting they are
// drawn from moves; each such setting brings its shapes up to date.
TEST(VisionMeshes, TheShapesAreRebuiltOnlyWhenASettingMoves) {
    // A mesh's version number is compared before and after a step: an equal number means that the
    // mesh was not rebuilt in between.
    struct Versions {
        std::uint64_t cone, circle, rim;
    };
    const auto versionsOf = [](const EnemyVisionVisualizerMesh& v) {
        return Versions{v.coneMesh->version, v.circleMesh->version, v.rimMesh->version};
    };
    // Each case pairs one change with a check of the shape it should alter. The lambdas capture
    // nothing, so they convert to plain function pointers.
    const struct {
        const char* name;
        void (*change)(EnemySearcher&, EnemyVisionVisualizerMesh&);
        void (*check)(const EnemyVisionVisualizerMesh&);
    } cases[] = {
        {"view distance", [](EnemySearcher& s, EnemyVisionVisualizerMesh&) { s.viewDistance = 7.0f; },
         [](const EnemyVisionVisualizerMesh& v) { EXPECT_NEAR(glm::length(v.coneMesh->vertices[1]), 7.0f, 1e-4f); }},
        {"angle", [](EnemySearcher& s, EnemyVisionVisualizerMesh&) { s.endAngle = 90.0f; },
         [](const EnemyVisionVisualizerMesh& v) {
             // Vertex 1 is the cone's left edge, at minus half the angle. For 90 degrees that is
             // -45, or -0.7853982 radians, measured from the z axis.
             const glm::vec3 edge = v.coneMesh->vertices[1];
             EXPECT_NEAR(std::atan2(edge.x, edge.z), -0.7853982f, 1e-4f);
         }},
        {"close radius", [](EnemySearcher& s, EnemyVisionVisualizerMesh&) { s.closeDetectionRadius = 2.5f; },
         [](const EnemyVisionVisualizerMesh& v) {
             // One radius drives two meshes, so the filled circle and the outer edge of the rim
             // must both arrive at 2.5.
             EXPECT_NEAR(glm::length(v.circleMesh->vertices[1]), 2.5f, 1e-4f);
             EXPECT_NEAR(OuterRadius(*v.rimMesh), 2.5f, 1e-4f);
         }},
        {"rim width", [](EnemySearcher&, EnemyVisionVisualizerMesh& v) { v.rimWidth = 0.3f; },
         [](const EnemyVisionVisualizerMesh& v) {
             float inner = 1e9f;
             for (const glm::vec3& p : v.rimMesh->vertices) inner = std::min(inner, glm::length(p));
             EXPECT_NEAR(inner, OuterRadius(*v.rimMesh) - 0.3f, 1e-4f);
         }},
        {"segments", [](EnemySearcher&, EnemyVisionVisualizerMesh& v) { v.segments = 12; },
         [](const EnemyVisionVisualizerMesh& v) {
             EXPECT_EQ(v.coneMesh->triangleCount(), 12u);
             EXPECT_EQ(v.circleMesh->triangleCount(), 12u);
             // The rim is a band, so each of its 12 segments takes two triangles, where the cone
             // and circle take one.
             EXPECT_EQ(v.rimMesh->triangleCount(), 24u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEngine run;
        GameObject& gear = run.scene().CreateObject("Gear");
        EnemySearcher& searcher = gear.AddComponent<EnemySearcher>();
        // The starting values differ from those the cases set, for example 4 against 7 for the
        // distance. A case that set the same value again would rebuild nothing and fail.
        searcher.viewDistance = 4.0f;
        searcher.endAngle = 60.0f;
        searcher.closeDetectionRadius = 1.0f;
        auto& vision = gear.AddComponent<EnemyVisionVisualizerMesh>();
        run.Step();
        run.Step();
        const Versions built = versionsOf(vision);
        EXPECT_GT(built.cone, 0u);
        EXPECT_GT(built.rim, 0u);
        // Becoming visible is not a change of setting, so the versions must hold through this call
        // and the two steps after it.
        vision.SetVisionVisible(true);
        run.Step();
        run.Step();
        const Versions same = versionsOf(vision);
        EXPECT_EQ(same.cone, built.cone) << "nothing moved";
        EXPECT_EQ(same.circle, built.circle);
        EXPECT_EQ(same.rim, built.rim);
        c.change(searcher, vision);
        run.Step();
        const Versions after = versionsOf(vision);
        // At least one of the three meshes has to move. Which one it should be depends on the
        // setting, and the case's own check looks at that shape.
        EXPECT_TRUE(after.cone != built.cone || after.circle != built.circle || after.rim != built.rim);
        c.check(vision);
    }
}

// Hidden shapes are left where they are, so they never count as scene motion;
// shown, they lie on the ground under the gear wherever it goes.
TEST(VisionMeshes, HiddenShapesStayPutAndShownOnesLieUnderTheGear) {
    test::TestEngine run;
    GameObject& gear = run.scene().CreateObject("Gear");
    gear.transform().SetPosition({1.0f, 0.5f, 0.0f});
    gear.AddComponent<EnemySearcher>();
    auto& vision = gear.AddComponent<EnemyVisionVisualizerMesh>();
    vision.groundHeight = 0.01f;
    run.Step();
    // The stamps of the three shapes are gathered in an array so that one comparison covers them
    // together. A write to a hidden shape's transform would show up as a new stamp.
    const auto stamps = [&vision] {
        return std::array{vision.visionConeObj->transform().changeStamp(),
                          vision.closeCircleObj->transform().changeStamp(),
                          vision.closeRimObj->transform().changeStamp()};
    };
    const auto hidden = stamps();
    run.Step();
    run.Step();
    EXPECT_EQ(stamps(), hidden);

    // The gear moves while the shapes are hidden, and their positions are read right after the
    // show with no step between. The show itself therefore has to bring them under the gear, or
    // they would flash up at the old place.
    gear.transform().SetPosition({-2.0f, 0.9f, 3.0f});
    vision.SetVisionVisible(true);
    for (const Handle<GameObject>& shape : {vision.visionConeObj, vision.closeCircleObj, vision.closeRimObj}) {
        const glm::vec3 at = shape->transform().position();
        EXPECT_NEAR(glm::distance(at, glm::vec3(-2.0f, 0.01f, 3.0f)), 0.0f, 1e-5f) << shape->name();
    }
    // Once shown, the shapes follow on the next step. They take x and z from the gear, while the
    // height stays at groundHeight whatever the gear's own height is.
    gear.transform().SetPosition({4.0f, 0.5f, -1.0f});
    run.Step();
    EXPECT_NEAR(glm::distance(vision.closeRimObj->transform().position(), glm::vec3(4.0f, 0.01f, -1.0f)), 0.0f, 1e-5f);
}

// A flat band between two radii, whole or in dashes, seen from above.
TEST(VisionMeshes, ARingIsABandWholeOrDashedAndFacesUp) {
    // Zero dashes means a whole band of 48 quads. With 8 dashes each one has 48 / 8 = 6 segments,
    // of which half are drawn: 8 × 3 = 24 quads. With 4 it is 4 × 6, again 24.
    const struct {
        int dashes;
        std::size_t quads;
    } cases[] = {{0, 48}, {8, 24}, {4, 24}};
    for (const auto& c : cases) {
        Mesh ring;
        EnemyVisionVisualizerMesh::BuildRing(ring, 1.0f, 1.5f, 48, c.dashes);
        // A quad is two triangles, so six indices; the whole ring has 48 × 6 = 288.
        EXPECT_EQ(ring.indices.size(), c.quads * 6) << c.dashes;
        EXPECT_EQ(ring.normals.size(), ring.vertices.size());
        EXPECT_TRUE(AllFaceUp(ring)) << c.dashes;
        for (const glm::vec3& v : ring.vertices) {
            // The radius is measured in the ground plane. Each vertex must lie on the inner or the
            // outer edge, so none may be left at the centre or between the two.
            const float r = glm::length(glm::vec2(v.x, v.z));
            EXPECT_TRUE(std::abs(r - 1.0f) < 1e-4f || std::abs(r - 1.5f) < 1e-4f) << r;
        }
    }
}

// The close circle's light rim follows its radius and comes and goes with it.
TEST(VisionMeshes, TheCircleCarriesALightRimAtItsEdge) {
    test::TestEngine run;
    GameObject& gear = run.scene().CreateObject("Gear");
    EnemySearcher& searcher = gear.AddComponent<EnemySearcher>();
    searcher.closeDetectionRadius = 2.0f;
    auto& vision = gear.AddComponent<EnemyVisionVisualizerMesh>();
    vision.visionMaterial = std::make_shared<Material>("Unlit");
    run.Step();
    ASSERT_NE(vision.closeRimObj.Get(), nullptr);
    EXPECT_FALSE(vision.closeRimObj->activeSelf());
    float inner = 1e9f, outer = 0.0f;
    for (const glm::vec3& v : vision.rimMesh->vertices) {
        inner = std::min(inner, glm::length(v));
        outer = std::max(outer, glm::length(v));
    }
    EXPECT_NEAR(outer, 2.0f, 1e-4f);
    // The rim grows inwards from the detection radius, so its outer edge marks the true range and
    // the width is taken off the inside.
    EXPECT_NEAR(inner, 2.0f - vision.rimWidth, 1e-4f);
    // The colour is copied here at full strength. Held by reference it would fade along with the
    // material, and the later comparison would have nothing to compare with.
    const Color rim = vision.rimRenderer->sharedMaterial->color;
    EXPECT_GT(rim.r + rim.g + rim.b, 2.5f) << "light, against the darker fill";
    vision.SetVisionVisible(true);
    EXPECT_TRUE(vision.closeRimObj->activeSelf());
    // The show lasts 1 second in all, with the fade in its last half. At 0.75 the rim is about
    // half faded, and at 1.25 it is gone.
    vision.ShowFor(1.0f, 0.5f);
    run.RunUntil(run.engine.clock().time + 0.75);
    EXPECT_LT(vision.rimRenderer->sharedMaterial->color.a, rim.a) << "fades with the rest";
    run.RunUntil(run.engine.clock().time + 0.5);
    EXPECT_FALSE(vision.closeRimObj->activeSelf());
}

// A timed show holds at full strength, fades over its last part, then hides;
// a hold or a hide in between ends it at once.
TEST(VisionMeshes, ATimedShowHoldsThenFadesOutAndAHoldEndsIt) {
    test::TestEngine run;
    GameObject& gear = run.scene().CreateObject("Gear");
    gear.transform().SetPosition({2.0f, 0.175f, 1.0f});
    gear.AddComponent<EnemySearcher>();
    auto& vision = gear.AddComponent<EnemyVisionVisualizerMesh>();
    vision.visionMaterial = std::make_shared<Material>("Unlit");
    vision.groundHeight = 0.01f;
    run.Step();
    // The first number is the whole length and the second the part of it spent fading: full
    // strength until 1.0, then down to nothing at 1.5.
    vision.ShowFor(1.5f, 0.5f);
    const double from = run.engine.clock().time;
    const struct {
        double at;
        bool isVisible;
        float strength;  // < 0: only below 1 and above 0
    } steps[] = {{0.5, true, 1.0f}, {0.99, true, 1.0f}, {1.25, true, 0.5f}, {1.45, true, -1.0f}, {1.52, false, 1.0f}};
    for (const auto& step : steps) {
        run.RunUntil(from + step.at);
        EXPECT_EQ(vision.IsVisionVisible(), step.isVisible) << step.at;
        if (step.strength >= 0.0f) {
            // One frame of this fade is worth about 0.033, so the tolerance of 0.04 allows the
            // clock to stop one step off. The alpha check beneath it scales the same strength by
            // the cone's own 0.3.
            EXPECT_NEAR(vision.VisionStrength(), step.strength, 0.04f) << step.at;
            EXPECT_NEAR(vision.coneRenderer->sharedMaterial->color.a, 0.3f * step.strength, 0.015f) << step.at;
        } else {
            EXPECT_GT(vision.VisionStrength(), 0.0f) << step.at;
            EXPECT_LT(vision.VisionStrength(), 0.5f) << step.at;
        }
    }
    EXPECT_NEAR(vision.circleRenderer->sharedMaterial->color.a, 0.2f, 1e-6f) << "full again for the next show";
    const glm::vec3 lying = vision.visionConeObj->transform().position();
    EXPECT_NEAR(lying.y, 0.01f, 1e-5f) << "on the ground under the lifted gear";
    EXPECT_NEAR(lying.x, 2.0f, 1e-5f);

    vision.ShowFor(1.5f, 0.5f);
    // At 1.2 seconds the second show is already fading, which is where a hold has both the
    // strength and the pending end to undo.
    run.RunUntil(run.engine.clock().time + 1.2);
    vision.SetVisionVisible(true);  // picked up while fading
    // The timed show would have ended 0.3 seconds into this wait. Still being visible after it
    // proves that the hold cancelled the timer and did not merely reset the colour.
    run.RunUntil(run.engine.clock().time + 1.0);
    EXPECT_TRUE(vision.IsVisionVisible()) << "held, it stays";
    EXPECT_FLOAT_EQ(vision.VisionStrength(), 1.0f);
    EXPECT_NEAR(vision.coneRenderer->sharedMaterial->color.a, 0.3f, 1e-6f);
}

// A beam runs from a gear at the origin to a target at (3, 0, 4), a 3-4-5 triangle, so its length
// is exactly 5. The view shares its object with the line it draws.
class LaserTest : public ::testing::Test {
protected:
    LaserTest() {
        GameObject& gear = run.scene().CreateObject("Tesla");
        line = &gear.AddComponent<LineRenderer>();
        GameObject& spark = run.scene().CreateObject("Spark", &gear.transform());
        // The spark is the one particle system here and does not play by itself. If it plays in a
        // test, the view has found it among its children and started it.
        spark.AddComponent<ParticleSystem>().playOnAwake = false;
        hit = &run.scene().CreateObject("Hit");
        laser = &gear.AddComponent<MagnetLaserEffectView>();
        laser->HitEffect = *hit;
        laser->HitOffset = {0.0f, 0.5f, 0.0f};
        target = &run.scene().CreateObject("Target");
        target->transform().SetPosition({3.0f, 0.0f, 4.0f});
        // The view starts in this step and switches its line off, so a test begins with a dark
        // beam until it enables one.
        run.Step();
    }
    test::TestEngine run;
    LineRenderer* line = nullptr;
    GameObject* hit = nullptr;
    GameObject* target = nullptr;
    MagnetLaserEffectView* laser = nullptr;
};

TEST_F(LaserTest, ABeamRunsToItsTargetWithTextureLengthsAndEffects) {
    EXPECT_FALSE(line->enabled()) << "off once started";
    laser->EnableLaser(*target);
    run.Step();
    ASSERT_EQ(line->points.size(), 2u);
    EXPECT_EQ(line->points[1], glm::vec3(3.0f, 0.0f, 4.0f));
    // The offset of 0.5 is taken away from the beam's end, not added, which puts the hit effect at
    // y = -0.5.
    EXPECT_EQ(hit->transform().position(), glm::vec3(3.0f, -0.5f, 4.0f));
    EXPECT_FLOAT_EQ(laser->Length.x, 5.0f);
    EXPECT_TRUE(laser->Effects.at(0)->isPlaying());
    // The texture scale is read one step after the length, once the measured 5 has had a frame to
    // reach the material.
    run.Step();
    EXPECT_EQ(line->material->GetTextureScale("_MainTex"), glm::vec2(5.0f, 1.0f));

    // Switching off takes effect within the call, with no step needed: the line goes dark and the
    // spark stops emitting.
    laser->DisablePrepare();
    EXPECT_FALSE(line->enabled());
    EXPECT_FALSE(laser->Effects.at(0)->isEmitting());
}

TEST_F(LaserTest, ATargetRemovedUnderTheBeamIsNeverRead) {
    laser->EnableLaser(*target);
    run.Step();
    // The laser is not told that its target is going. It has to notice by itself that the handle
    // no longer leads anywhere and put out the line.
    run.scene().Destroy(*target);
    run.StepFrames(3);
    EXPECT_FALSE(line->enabled()) << "no beam into thin air";
    // Losing a target must not disable the view for good. Any live object will do as the next one,
    // here the hit marker.
    laser->EnableLaser(*hit);
    run.Step();
    EXPECT_TRUE(line->enabled());
}

}  // namespace
}  // namespace gw
