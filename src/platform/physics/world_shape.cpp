// Point containment for world shapes, shared by the backends' ray filters.
#include "platform/physics/world_shape.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

namespace gw {

bool WorldShape::Contains(glm::vec3 point) const {
    const glm::vec3 offset = point - center;
    switch (kind) {
        case ShapeKind::Sphere:
            return glm::dot(offset, offset) < radius * radius;
        case ShapeKind::Box: {
            const glm::vec3 local = glm::inverse(rotation) * offset;
            return glm::all(glm::lessThan(glm::abs(local), halfExtents));
        }
        case ShapeKind::Capsule: {
            glm::vec3 local = glm::inverse(rotation) * offset;
            const int a = static_cast<int>(axis);
            local[a] -= std::clamp(local[a], -halfSegment, halfSegment);
            return glm::dot(local, local) < radius * radius;
        }
    }
    return false;
}

}  // namespace gw
