// Helpers for the physics tests: colliders on fresh objects and vector comparison.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace gw::test {

// Builds objects with a single collider at a given place and turns positions and colliders into
// results that read well in a failed test.
inline SphereCollider& AddSphere(Scene& scene, const std::string& name, glm::vec3 position, float radius = 1.0f,
                                 Transform* parent = nullptr) {
    GameObject& object = scene.CreateObject(name, parent);
    // Set after the parent is attached, so the position is a world one even under a moved parent.
    object.transform().SetPosition(position);
    return object.AddComponent<SphereCollider>(radius);
}

inline BoxCollider& AddBox(Scene& scene, const std::string& name, glm::vec3 position, glm::vec3 size) {
    GameObject& object = scene.CreateObject(name);
    object.transform().SetPosition(position);
    return object.AddComponent<BoxCollider>(size);
}

inline testing::AssertionResult NearVec(glm::vec3 actual, glm::vec3 expected, float eps) {
    // A NaN component makes this comparison false and so counts as a failure.
    if (glm::length(actual - expected) <= eps) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Accepts null and gives it the same text that a missed ray gets.
inline std::string NameOf(const Collider* c) { return c ? c->gameObject().name() : "<none>"; }

}  // namespace gw::test
