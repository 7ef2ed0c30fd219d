// A collider's shape resolved into world space: what every physics backend works with.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace gw {

enum class ShapeKind : std::uint8_t { Sphere, Box, Capsule };
enum class Axis : std::uint8_t { X = 0, Y = 1, Z = 2 };

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 center{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.0f};  // box
    float radius = 0.0f;          // sphere and capsule
    float halfSegment = 0.0f;     // capsule: from its centre to either cap's centre
    Axis axis = Axis::Y;          // capsule, in the shape's own frame

    // Strictly inside: a ray starting here does not hit this shape.
    bool Contains(glm::vec3 point) const;

    friend bool operator==(const WorldShape&, const WorldShape&) = default;
};

}  // namespace gw
