// Line points in world space, and the line's place in the scene's list of drawn components.
#include "platform/render/line_renderer.h"

#include "platform/render/render_registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace gw {

void LineRenderer::WorldPoints(std::vector<glm::vec3>& into) const {
    if (useWorldSpace) {
        into.assign(points.begin(), points.end());
        return;
    }
    into.clear();
    into.reserve(points.size());
    for (const glm::vec3& p : points) into.push_back(transform().TransformPoint(p));
}

void LineRenderer::Awake() { scene().System<RenderRegistry>().Join(*this); }

void LineRenderer::OnDestroy() {
    if (RenderRegistry* registry = scene().FindSystem<RenderRegistry>()) registry->Leave(*this);
}

}  // namespace gw
