// Spawning a wave: its schedule, the kind drawn by weight, the template by title, the spawn point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "level_scene.h"
#include "platform/base/random.h"
#include "platform/physics/physics.h"
#include "support/event_lines.h"
#include "support/param_name.h"

namespace gw {
namespace {

using test::LevelScene;
using test::LevelSetup;
using test::Wave;

// Runs small levels and compares the logged spawns with the enemies in the current wave: when they
// come, where they stand and which template they use. The geometry helpers project the viewport
// edges, moved slightly outwards, onto the ground, so a spawn point can be matched to one of them.
// Weighted choice is tested on a bare WaveModel with a fixed seed, without a scene.
TEST(EnemySpawning, TheFirstComesAtOnceAndTheRestOneRateApart) {
    LevelScene scene({.level = {{Wave(5, 0.5f)}}});
    scene.run.RunUntil(6.0);
    const auto spawned = test::JsonLines(scene.run.engine.eventLog(), "unit_spawned");
    ASSERT_EQ(spawned.size(), 5u);
    EXPECT_EQ(scene.level.currentWaveEnemies.size(), 5u);
    for (std::size_t i = 0; i < spawned.size(); ++i) {
        // Each wait ends on the first frame at or after its time, so a spawn
        // may lag by up to a frame per wait before it.
        const double earliest = 0.5 * static_cast<double>(i);
        const double t = spawned[i]["t"];
        EXPECT_GE(t, earliest - 1e-6) << "spawn " << i;
        // For the last of five spawns, i = 4, the window runs from 2.0 s to 2.0 + 4/60, about
        // 2.067 s; the small extra term absorbs rounding.
        EXPECT_LE(t, earliest + static_cast<double>(i) / 60.0 + 1e-6) << "spawn " << i;
    }
}

// The line on the ground that the view rays through a viewport edge, pushed 5 % outwards, meet.
struct Edge {
    const char* label;
    glm::vec2 from, to;  // viewport points
};

// The position in this array is the edge number that EdgeOf returns and perEdge counts by.
const Edge kEdges[] = {
    {"bottom", {0.0f, -0.05f}, {1.0f, -0.05f}},
    {"top", {0.0f, 1.05f}, {1.0f, 1.05f}},
    {"left", {-0.05f, 0.0f}, {-0.05f, 1.0f}},
    {"right", {1.05f, 0.0f}, {1.05f, 1.0f}},
};

// A ray that misses the ground records a failure but does not stop the test; the point then starts
// from the origin set here.
glm::vec3 OnTheGround(const Camera& camera, glm::vec2 viewport) {
    glm::vec3 point{0.0f};
    EXPECT_TRUE(Physics::RaycastGroundPlane(camera.ViewportPointToRay(viewport), 0.0f, point));
    return point;
}

// Ground distance from (x, z) to the edge's segment.
float DistanceToEdge(const Camera& camera, const Edge& edge, glm::vec2 point) {
    const glm::vec3 a = OnTheGround(camera, edge.from);
    const glm::vec3 b = OnTheGround(camera, edge.to);
    // The second component of these flat vectors holds the world z, since height plays no part.
    const glm::vec2 a2{a.x, a.z}, b2{b.x, b.z};
    // The dot products give how far along the segment the point projects, as a fraction, and the
    // clamp keeps the nearest point between the ends. With a at (0, 0), b at (10, 0) and the point
    // at (12, 0), 120/100 is cut to 1 and the distance is 2.
    const float along = glm::clamp(glm::dot(point - a2, b2 - a2) / glm::dot(b2 - a2, b2 - a2), 0.0f, 1.0f);
    return glm::length(point - (a2 + along * (b2 - a2)));
}

int EdgeOf(const Camera& camera, glm::vec2 point) {
    for (int i = 0; i < 4; ++i) {
        // The first edge within a thousandth of a unit wins, and -1 means that none is that close.
        if (DistanceToEdge(camera, kEdges[i], point) < 1e-3f) return i;
    }
    return -1;
}

TEST(EnemySpawning, SpawnPointsLieOnTheGroundJustBeyondAnEdgeOfTheView) {
    LevelScene scene;
    constexpr int kDraws = 800;
    int perEdge[4] = {};
    for (int i = 0; i < kDraws; ++i) {
        glm::vec2 chosen;
        // The call also fills chosen with the viewport point it picked, which the projection back
        // from the ground must reproduce below.
        const glm::vec3 p = scene.level.GetSpawnPositionOnCameraBorder(chosen);
        ASSERT_EQ(p.y, 0.0f);
        const int edge = EdgeOf(scene.camera, {p.x, p.z});
        ASSERT_GE(edge, 0) << "(" << p.x << ", " << p.z << ") is beyond no edge";
        // Outside what the camera shows, where the ray through the chosen point lands.
        const glm::vec3 v = scene.camera.WorldToViewportPoint(p);
        ASSERT_TRUE(v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) << v.x << ", " << v.y;
        ASSERT_NEAR(v.x, chosen.x, 1e-3f);
        ASSERT_NEAR(v.y, chosen.y, 1e-3f);
        ++perEdge[edge];
    }
    for (int i = 0; i < 4; ++i) {
        // An even split of 800 draws is 200 per edge, so each count has to lie strictly between
        // 140 and 260.
        EXPECT_GT(perEdge[i], kDraws / 4 - 60) << kEdges[i].label;
        EXPECT_LT(perEdge[i], kDraws / 4 + 60) << kEdges[i].label;
    }
}

TEST(EnemySpawning, EachEnemyStandsAtItsOwnSpawnPoint) {
    LevelScene scene({.level = {{Wave(4, 0.1f)}}});
    std::size_t seen = 0;
    // The time limit ends the loop if a spawn never comes; four enemies 0.1 s apart need about 0.3
    // s.
    while (seen < 4 && scene.run.engine.clock().time < 1.0) {
        scene.run.Step();
        const auto spawned = test::JsonLines(scene.run.engine.eventLog(), "unit_spawned");
        // Equal sizes let the loop below pair line and enemy by index, so no enemy may leave the
        // list while this runs.
        ASSERT_EQ(spawned.size(), scene.level.currentWaveEnemies.size());
        // seen carries over between frames, so each enemy is checked in the frame it appears,
        // before it can walk far from its logged point.
        for (; seen < spawned.size(); ++seen) {
            const glm::vec2 logged{spawned[seen]["x"].get<float>(), spawned[seen]["z"].get<float>()};
            EXPECT_GE(EdgeOf(scene.camera, logged), 0) << spawned[seen].dump();
            const glm::vec3 v = scene.camera.WorldToViewportPoint({logged.x, 0.0f, logged.y});
            EXPECT_NEAR(v.x, spawned[seen]["vx"].get<float>(), 1e-3f) << spawned[seen].dump();
            EXPECT_NEAR(v.y, spawned[seen]["vy"].get<float>(), 1e-3f) << spawned[seen].dump();
            EXPECT_EQ(spawned[seen]["id"], scene.level.currentWaveEnemies[seen]->id);
            // One frame of walking at most since it was put there.
            const glm::vec3 at = scene.level.currentWaveEnemies[seen]->transform().position();
            EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), logged), 0.05f) << "enemy " << seen;
        }
    }
    EXPECT_EQ(seen, 4u);
}

// Each entry is drawn with the share its weight has of the sum.
struct WeightCase {
    const char* label;
    std::vector<float> weights;
    std::vector<double> shares;
};

class WeightedChoiceTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(WeightedChoiceTest, DrawsEachEntryInProportionToItsWeight) {
    const WeightCase& c = GetParam();
    WaveModel wave;
    for (std::size_t i = 0; i < c.weights.size(); ++i)
        wave.unitsWeights.push_back({"kind" + std::to_string(i), c.weights[i]});
    Random random(11);
    constexpr int kDraws = 8000;
    std::vector<int> counts(c.weights.size(), 0);
    for (int i = 0; i < kDraws; ++i) {
        const WeightedUnit& picked = *wave.SelectItem(random);
        // SelectItem returns a pointer into unitsWeights, so subtracting the start of the vector
        // gives the index of the entry. A pointer to a copy would break this count.
        ++counts[static_cast<std::size_t>(&picked - wave.unitsWeights.data())];
    }
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // With 8000 draws the tolerance is 200 picks: a share of 0.25 expects 2000, give or take
        // 200.
        EXPECT_NEAR(static_cast<double>(counts[i]) / kDraws, c.shares[i], 0.025) << "entry " << i;
    }
}

// Shares are weight over the sum of the positive weights. In the last case -1 and 0 add nothing,
// so the sum is 2 and the two entries of weight 1 get half each.
const WeightCase kWeights[] = {
    {"one_entry", {6.0f}, {1.0}},
    {"three_to_one", {3.0f, 1.0f}, {0.75, 0.25}},
    {"one_to_three", {1.0f, 3.0f}, {0.25, 0.75}},
    {"quarter_quarter_half", {1.0f, 1.0f, 2.0f}, {0.25, 0.25, 0.5}},
    {"never_the_unweighted", {-1.0f, 1.0f, 0.0f, 1.0f}, {0.0, 0.5, 0.0, 0.5}},
};
INSTANTIATE_TEST_SUITE_P(Waves, WeightedChoiceTest, ::testing::ValuesIn(kWeights), test::LabelName());

// The kind drawn is looked up by its title, first match, exact case.
TEST(EnemySpawning, SpawnsTheKindDrawnFromTheFirstTemplateWithItsTitle) {
    // The added runner is a second one behind the runner already in the setup; its 99 HP tells the
    // two apart.
    LevelSetup setup{.level = {{Wave(3, 0.1f, {{"runner", 1.0f}})}}};
    setup.enemies.push_back({.title = "runner", .maxHP = 99.0f});
    LevelScene scene(setup);
    scene.run.RunUntil(0.5);
    ASSERT_EQ(scene.level.currentWaveEnemies.size(), 3u);
    for (const Handle<GameUnit>& enemy : scene.level.currentWaveEnemies) {
        EXPECT_EQ(enemy->charachterModel->title, "runner");
        EXPECT_FLOAT_EQ(enemy->charachterModel->maxHP, 6.0f) << "the earlier of two runners";
    }
    // The lookup must return the very template at index 1, not an equal one.
    EXPECT_EQ(scene.level.GetEnemyByTitle("runner"), scene.level.enemies[1]);
    EXPECT_EQ(scene.level.GetEnemyByTitle("Runner"), nullptr);
    EXPECT_EQ(scene.level.GetEnemyByTitle("runne"), nullptr);
}

}  // namespace
}  // namespace gw
