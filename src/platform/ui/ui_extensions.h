// Conversions between the 3D view and canvas positions.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace gw {

class Camera;
class RectTransform;

namespace UIExtensions {

// The canvas position, relative to the canvas pivot, over which `world` is
// seen through `camera`: for markers that follow 3D objects.
glm::vec2 WorldToCanvasPosition(const RectTransform& canvasRect, const Camera& camera, glm::vec3 world);

}  // namespace UIExtensions
}  // namespace gw
