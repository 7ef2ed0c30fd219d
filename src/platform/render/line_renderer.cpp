// Line points in world space.
#include "platform/render/line_renderer.h"

#include "platform/scene/transform.h"

namespace gw {

std::vector<glm::vec3> LineRenderer::WorldPoints() const {
    if (useWorldSpace) return points;
    std::vector<glm::vec3> out;
    out.reserve(points.size());
    for (const glm::vec3& p : points) out.push_back(transform().TransformPoint(p));
    return out;
}

}  // namespace gw
