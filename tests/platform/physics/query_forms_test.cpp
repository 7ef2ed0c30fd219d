// The query forms a per-frame search uses: ray fans and results into the caller's lists, on both backends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/trigonometric.hpp>

#include "platform/physics/backend_param.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_test_support.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "support/test_engine.h"

namespace gw {
namespace {

using test::AddSphere;
using test::NameOf;

// Runs ray fans, sphere overlaps and all-hit rays against small scenes of named spheres and
// compares the names that come back, once for each physics backend in the parameter list. Each
// test has its own engine with an empty scene, so it adds the spheres it needs before it asks. Fan
// serves the tests that only need names. The tests about reused lists call Physics directly,
// because Fan starts with a new list on each call and could not show stale entries.
class QueryForms : public testing::TestWithParam<PhysicsBackendKind> {
protected:
    Scene& scene() { return run.scene(); }
    std::vector<std::string> Fan(glm::vec3 origin, const std::vector<glm::vec3>& directions, float maxDistance,
                                 LayerMask mask = Physics::kAllLayers) {
        std::vector<RaycastHit> hits;
        Physics::RaycastFan(scene(), origin, directions, maxDistance, mask, hits);
        std::vector<std::string> names;
        for (const RaycastHit& hit : hits) names.push_back(NameOf(hit.collider));
        return names;
    }
    // GetParam() can be used in this initialiser because gtest sets the parameter before it
    // constructs the fixture.
    test::TestEngine run{[](Scene&) {}, test::OnPhysics(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(Physics, QueryForms, testing::ValuesIn(test::kPhysicsBackends), test::BackendLabelName{});

TEST_P(QueryForms, FanAnswersEachRayInItsOwnPlace) {
    AddSphere(scene(), "East", {5, 0, 0});
    AddSphere(scene(), "North", {0, 0, 5});
    // Lies behind North on the same ray, so getting "North" shows that the nearest hit is the one
    // kept.
    AddSphere(scene(), "FarNorth", {0, 0, 9});
    AddSphere(scene(), "West", {-5, 0, 0}).gameObject().SetLayer(3);
    // Unnormalised directions are fine; a zero one hits nothing, like a single ray.
    EXPECT_EQ(Fan({0, 0, 0}, {{2, 0, 0}, {0, 0, 1}, {0, 0, 0}, {-1, 0, 0}, {0, 0, -1}}, 100),
              (std::vector<std::string>{"East", "North", "<none>", "West", "<none>"}));
    // With bit 3 cleared West is passed over, yet its ray keeps its slot as a miss.
    EXPECT_EQ(Fan({0, 0, 0}, {{1, 0, 0}, {-1, 0, 0}}, 100, ~Layers::Bit(3)),
              (std::vector<std::string>{"East", "<none>"}));
    // Reach is measured to the surface, not the centre: the centres are 5 away, and 4.5 reaches
    // them while 3.5 does not.
    EXPECT_EQ(Fan({0, 0, 0}, {{1, 0, 0}, {0, 0, 1}}, 4.5f), (std::vector<std::string>{"East", "North"}));
    EXPECT_EQ(Fan({0, 0, 0}, {{1, 0, 0}, {0, 0, 1}}, 3.5f), (std::vector<std::string>{"<none>", "<none>"}));
    // The size follows the number of directions, not of hits: one ray with no reach gives one
    // miss, no rays give an empty list.
    EXPECT_EQ(Fan({0, 0, 0}, {{1, 0, 0}}, 0), (std::vector<std::string>{"<none>"}));
    EXPECT_EQ(Fan({0, 0, 0}, {}, 100), std::vector<std::string>{});
}

TEST_P(QueryForms, FanGivesWhatSingleRaysGive) {
    // A ring of units round a searcher that sits inside its own collider.
    AddSphere(scene(), "Self", {0, 0, 0}, 0.5f);
    // Twelve spheres 30 degrees apart at distance 4, with radii from 0.3 to 0.85. Neighbouring
    // centres are about 2.07 apart, more than the largest two radii together (1.65), so they never
    // overlap.
    for (int i = 0; i < 12; ++i) {
        const float angle = glm::radians(30.0f * static_cast<float>(i));
        AddSphere(scene(), "U" + std::to_string(i), {4 * std::sin(angle), 0, 4 * std::cos(angle)},
                  0.3f + 0.05f * static_cast<float>(i));
    }
    AddSphere(scene(), "Tie", {0, 0, 4}, 0.3f);  // same place as U0 but made later: U0 wins
    std::vector<glm::vec3> directions;
    // Covers -90 to 84 degrees in steps of 6, so some rays hit and others pass between the
    // spheres.
    for (int k = 0; k < 30; ++k) {
        const float angle = glm::radians(-90.0f + 6.0f * static_cast<float>(k));
        directions.push_back({std::sin(angle), 0, std::cos(angle)});
    }
    std::vector<RaycastHit> fan;
    Physics::RaycastFan(scene(), {0, 0, 0}, directions, 10, Physics::kAllLayers, fan);
    // Fatal on a mismatch, since the loop below indexes the fan by direction.
    ASSERT_EQ(fan.size(), directions.size());
    for (std::size_t k = 0; k < directions.size(); ++k) {
        RaycastHit single;
        const bool found = Physics::Raycast(scene(), Ray{{0, 0, 0}, directions[k]}, 10, Physics::kAllLayers, single);
        EXPECT_EQ(NameOf(fan[k].collider), found ? NameOf(single.collider) : "<none>") << "ray " << k;
        if (found) {
            EXPECT_FLOAT_EQ(fan[k].distance, single.distance) << "ray " << k;
        }
    }
    // Ray 15 points at -90 + 15 * 6 = 0 degrees, straight at U0 and Tie. Naming the winner also
    // shows that Self, which holds the origin, is not reported; agreement with the single ray
    // alone would not.
    EXPECT_EQ(NameOf(fan[15].collider), "U0");
}

// A searcher keeps one list for its fans: each fan's answers replace the last one's, a fan that hits
// nothing included.
TEST_P(QueryForms, AReusedFanListHoldsOnlyTheLatestAnswers) {
    AddSphere(scene(), "East", {5, 0, 0});
    AddSphere(scene(), "North", {0, 0, 5});
    std::vector<RaycastHit> hits;
    // Captures the list by reference, so each call reads what the latest fan left there.
    const auto names = [&] {
        std::vector<std::string> out;
        for (const RaycastHit& hit : hits) out.push_back(NameOf(hit.collider));
        return out;
    };
    const std::vector<glm::vec3> both{{1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    // As many rays as in the first fan, so an entry left unwritten would still show its old name.
    const std::vector<glm::vec3> away{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}};
    Physics::RaycastFan(scene(), {0, 0, 0}, both, 10, Physics::kAllLayers, hits);
    EXPECT_EQ(names(), (std::vector<std::string>{"East", "North", "<none>"}));
    Physics::RaycastFan(scene(), {0, 0, 0}, away, 10, Physics::kAllLayers, hits);
    EXPECT_EQ(names(), (std::vector<std::string>{"<none>", "<none>", "<none>"}));
    // Fills the list with hits again, so the short fan after it has something to overwrite.
    Physics::RaycastFan(scene(), {0, 0, 0}, both, 10, Physics::kAllLayers, hits);
    Physics::RaycastFan(scene(), {0, 0, 0}, both, 2, Physics::kAllLayers, hits);
    EXPECT_EQ(names(), (std::vector<std::string>{"<none>", "<none>", "<none>"})) << "out of reach";
    Physics::RaycastFan(scene(), {0, 0, 0}, both, 10, Physics::kAllLayers, hits);
    Physics::RaycastFan(scene(), {20, 0, 0}, std::vector<glm::vec3>{{1, 0, 0}}, 10, Physics::kAllLayers, hits);
    EXPECT_EQ(names(), (std::vector<std::string>{"<none>"})) << "a shorter fan";
}

// Between two searches in one frame a unit may change layer or move: the
// next fan, ray and overlap see it where and what it is now.
TEST_P(QueryForms, SearchesSeeLayerChangesAndMovesAtOnce) {
    // The +z ray meets this sphere at 4.5 and Other at about 4.54, so the mask decides which one
    // is reported.
    SphereCollider& unit = AddSphere(scene(), "Unit", {0, 0, 5}, 0.5f);
    AddSphere(scene(), "Other", {0.2f, 0, 5}, 0.5f).gameObject().SetLayer(7);  // in the same cells
    const std::vector<glm::vec3> rays{{0, 0, 1}, {1, 0, 0}};
    // The steps build on each other: each starts from the layer and position the one before it
    // left, so their order matters.
    struct Step {
        const char* label;
        std::function<void()> change;
        LayerMask mask;
        std::vector<std::string> fan;
    } const steps[] = {
        {"as made", [] {}, Layers::Bit(0), {"Unit", "<none>"}},
        {"to layer 6", [&] { unit.gameObject().SetLayer(6); }, Layers::Bit(0), {"<none>", "<none>"}},
        {"looked for on 6", [] {}, Layers::Bit(6), {"Unit", "<none>"}},
        {"moved aside",
         [&] {
             unit.transform().SetPosition({5, 0, 0});
         },
         Layers::Bit(6),
         {"<none>", "Unit"}},
        {"to the other's layer", [&] { unit.gameObject().SetLayer(7); }, Layers::Bit(7), {"Other", "Unit"}},
        {"back", [&] { unit.gameObject().SetLayer(0); }, Layers::Bit(6) | Layers::Bit(0), {"<none>", "Unit"}},
    };
    // No frame is stepped between a change and its queries, so they must see it without waiting
    // for an update.
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(Fan({0, 0, 0}, rays, 10, step.mask), step.fan) << step.label;
        for (std::size_t k = 0; k < rays.size(); ++k) {
            RaycastHit hit;
            const bool found = Physics::Raycast(scene(), Ray{{0, 0, 0}, rays[k]}, 10, step.mask, hit);
            EXPECT_EQ(found ? NameOf(hit.collider) : "<none>", step.fan[k]) << step.label << ", ray " << k;
        }
        // Centred on the unit itself, so it finds the unit exactly when the mask has its layer.
        // Other never adds to the count: bit 7 is only in the mask once the unit is at x 5, far
        // from it.
        const std::vector<Collider*> near =
            Physics::OverlapSphere(scene(), unit.transform().position(), 0.1f, step.mask);
        EXPECT_EQ(near.size(), (step.mask & Layers::Bit(unit.gameObject().layer())) != 0 ? 1u : 0u) << step.label;
    }
}

TEST_P(QueryForms, ListsAreReplacedAndTheirStorageKept) {
    AddSphere(scene(), "A", {0, 0, 0});
    AddSphere(scene(), "B", {0, 0, 5});
    std::vector<Collider*> found(3, nullptr);  // stale contents must go
    Physics::OverlapSphere(scene(), {0, 0, 0}, 1, Physics::kAllLayers, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(NameOf(found[0]), "A");
    // Capacity beyond what the next query needs, so a changed data pointer can only mean that the
    // list was given other storage.
    found.reserve(16);
    const Collider* const* storage = found.data();
    // Spans z 0.5 to 4.5, so it reaches neither centre and finds A and B by their surfaces.
    Physics::OverlapSphere(scene(), {0, 0, 2.5f}, 2, Physics::kAllLayers, found);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(found.data(), storage);
    Physics::OverlapSphere(scene(), {50, 0, 0}, 1, Physics::kAllLayers, found);
    EXPECT_TRUE(found.empty());

    // Two stale entries, as many as the ray will find: appending would give four.
    std::vector<RaycastHit> hits(2);
    // The ray starts at z -5 and meets A before B, and the hits are expected in that order.
    Physics::RaycastAll(scene(), Ray{{0, 0, -5}, {0, 0, 1}}, 100, Physics::kAllLayers, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(NameOf(hits[0].collider), "A");
    EXPECT_EQ(NameOf(hits[1].collider), "B");
}

}  // namespace
}  // namespace gw
