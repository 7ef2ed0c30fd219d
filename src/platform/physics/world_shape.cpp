// Point containment for world shapes, shared by the backends' ray filters.
#include "platform/physics/world_shape.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

namespace gw {

bool WorldShape::Contains(glm::vec3 point) const {
    const glm::vec3 offset = point - center;
    const float distance2 = glm::dot(offset, offset);
    switch (kind) {
        case ShapeKind::Sphere:
            return distance2 < radius * radius;
        case ShapeKind::Box: {
            // Clear of the ball round the box, as almost every ray's origin is: no turning needed.
            if (distance2 > glm::dot(halfExtents, halfExtents) * (1.0f + 1.0e-4f)) return false;
            const glm::vec3 local = glm::inverse(rotation) * offset;
            return glm::all(glm::lessThan(glm::abs(local), halfExtents));
        }
        case ShapeKind::Capsule: {
            const float reach = halfSegment + radius;
            if (distance2 > reach * reach * (1.0f + 1.0e-4f)) return false;
            glm::vec3 local = glm::inverse(rotation) * offset;
            const int a = static_cast<int>(axis);
            local[a] -= std::clamp(local[a], -halfSegment, halfSegment);
            return glm::dot(local, local) < radius * radius;
        }
    }
    return false;
}

}  // namespace gw
