// Exact tests on world shapes: where a ray enters one, whether a sphere touches one, whether two penetrate.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/world_shape.h"

namespace gw {

// A world shape with what the tests need worked out once.
struct SolidShape {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 center{0.0f};
    float radius = 0.0f;         // sphere and capsule
    float inverseRadius = 0.0f;  // 0 for no radius
    glm::vec3 segmentA{0.0f};    // capsule: cap centres (both the centre for a sphere)
    glm::vec3 segmentB{0.0f};
    glm::vec3 axisUnit{0.0f};  // capsule: from segmentA towards segmentB; zero when they meet
    float axisLength = 0.0f;
    bool isUpright = false;       // capsule: its axis exactly along y
    glm::mat3 axes{1.0f};         // box: local axes in world space, as columns
    glm::vec3 halfExtents{0.0f};  // box
    glm::vec3 boundsMin{0.0f};    // world-space bounding box
    glm::vec3 boundsMax{0.0f};
    float boundingRadius = 0.0f;  // around `center`

    static SolidShape From(const WorldShape& shape);
};

struct RayEntry {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
};

// Where a ray from outside first enters the shape, within [0, maxDistance];
// false from inside or on a miss. `direction` is unit length.
bool RayEnters(const SolidShape& shape, glm::vec3 origin, glm::vec3 direction, float maxDistance, RayEntry& entry);

// True when the sphere touches or overlaps the shape (touching counts).
bool SphereTouches(const SolidShape& shape, glm::vec3 center, float radius);

// True when the two shapes overlap by more than touching.
bool Penetrate(const SolidShape& a, const SolidShape& b);

}  // namespace gw
