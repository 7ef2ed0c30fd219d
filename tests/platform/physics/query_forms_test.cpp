// The query forms a per-frame search uses: ray fans and results into the caller's lists, on both backends.
#include <gtest/gtest.h>

#include <cmath>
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
    test::TestEngine run{[](Scene&) {}, test::OnPhysics(GetParam())};
};

INSTANTIATE_TEST_SUITE_P(Physics, QueryForms, testing::ValuesIn(test::kPhysicsBackends), test::BackendLabelName{});

TEST_P(QueryForms, FanAnswersEachRayInItsOwnPlace) {
    AddSphere(scene(), "East", {5, 0, 0});
    AddSphere(scene(), "North", {0, 0, 5});
    AddSphere(scene(), "FarNorth", {0, 0, 9});
    AddSphere(scene(), "West", {-5, 0, 0}).gameObject().SetLayer(3);
    // Unnormalised directions are fine; a zero one hits nothing, like a single ray.
    EXPECT_EQ(Fan({0, 0, 0}, {{2, 0, 0}, {0, 0, 1}, {0, 0, 0}, {-1, 0, 0}, {0, 0, -1}}, 100),
              (std::vector<std::string>{"East", "North", "<none>", "West", "<none>"}));
    EXPECT_EQ(Fan({0, 0, 0}, {{1, 0, 0}, {-1, 0, 0}}, 100, ~Layers::Bit(3)),
              (std::vector<std::string>{"East", "<none>"}));
    EXPECT_EQ(Fan({0, 0, 0}, {{1, 0, 0}, {0, 0, 1}}, 4.5f), (std::vector<std::string>{"East", "North"}));
    EXPECT_EQ(Fan({0, 0, 0}, {{1, 0, 0}, {0, 0, 1}}, 3.5f), (std::vector<std::string>{"<none>", "<none>"}));
    EXPECT_EQ(Fan({0, 0, 0}, {{1, 0, 0}}, 0), (std::vector<std::string>{"<none>"}));
    EXPECT_EQ(Fan({0, 0, 0}, {}, 100), std::vector<std::string>{});
}

TEST_P(QueryForms, FanGivesWhatSingleRaysGive) {
    // A ring of units round a searcher that sits inside its own collider.
    AddSphere(scene(), "Self", {0, 0, 0}, 0.5f);
    for (int i = 0; i < 12; ++i) {
        const float angle = glm::radians(30.0f * static_cast<float>(i));
        AddSphere(scene(), "U" + std::to_string(i), {4 * std::sin(angle), 0, 4 * std::cos(angle)},
                  0.3f + 0.05f * static_cast<float>(i));
    }
    AddSphere(scene(), "Tie", {0, 0, 4}, 0.3f);  // same place as U0 but made later: U0 wins
    std::vector<glm::vec3> directions;
    for (int k = 0; k < 30; ++k) {
        const float angle = glm::radians(-90.0f + 6.0f * static_cast<float>(k));
        directions.push_back({std::sin(angle), 0, std::cos(angle)});
    }
    std::vector<RaycastHit> fan;
    Physics::RaycastFan(scene(), {0, 0, 0}, directions, 10, Physics::kAllLayers, fan);
    ASSERT_EQ(fan.size(), directions.size());
    for (std::size_t k = 0; k < directions.size(); ++k) {
        RaycastHit single;
        const bool found = Physics::Raycast(scene(), Ray{{0, 0, 0}, directions[k]}, 10, Physics::kAllLayers, single);
        EXPECT_EQ(NameOf(fan[k].collider), found ? NameOf(single.collider) : "<none>") << "ray " << k;
        if (found) {
            EXPECT_FLOAT_EQ(fan[k].distance, single.distance) << "ray " << k;
        }
    }
    EXPECT_EQ(NameOf(fan[15].collider), "U0");
}

TEST_P(QueryForms, ListsAreReplacedAndTheirStorageKept) {
    AddSphere(scene(), "A", {0, 0, 0});
    AddSphere(scene(), "B", {0, 0, 5});
    std::vector<Collider*> found(3, nullptr);  // stale contents must go
    Physics::OverlapSphere(scene(), {0, 0, 0}, 1, Physics::kAllLayers, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(NameOf(found[0]), "A");
    found.reserve(16);
    const Collider* const* storage = found.data();
    Physics::OverlapSphere(scene(), {0, 0, 2.5f}, 2, Physics::kAllLayers, found);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(found.data(), storage);
    Physics::OverlapSphere(scene(), {50, 0, 0}, 1, Physics::kAllLayers, found);
    EXPECT_TRUE(found.empty());

    std::vector<RaycastHit> hits(2);
    Physics::RaycastAll(scene(), Ray{{0, 0, -5}, {0, 0, 1}}, 100, Physics::kAllLayers, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(NameOf(hits[0].collider), "A");
    EXPECT_EQ(NameOf(hits[1].collider), "B");
}

}  // namespace
}  // namespace gw
