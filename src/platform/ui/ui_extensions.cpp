// World to canvas conversion for markers that follow 3D objects.
#include "platform/ui/ui_extensions.h"

#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace gw::UIExtensions {

glm::vec2 WorldToCanvasPosition(const RectTransform& canvasRect, const Camera& camera, glm::vec3 world) {
    const glm::vec3 v = camera.WorldToViewportPoint(world);
    // The pivot in use, which a screen-space canvas fixes in its centre.
    const Rect r = canvasRect.rect();
    const glm::vec2 s = r.size;
    const glm::vec2 p = glm::vec2(s.x != 0.0f ? -r.min.x / s.x : 0.5f, s.y != 0.0f ? -r.min.y / s.y : 0.5f);
    return {v.x * s.x - s.x * p.x, v.y * s.y - s.y * p.y};
}

}  // namespace gw::UIExtensions
