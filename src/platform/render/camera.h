// A perspective camera and the conversions between world, viewport and screen.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/base/color.h"
#include "platform/scene/component.h"
#include "platform/scene/layers.h"

namespace gw {

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Looks along its transform's forward (+z). Viewport coordinates run from
// (0, 0) at the lower left to (1, 1) at the upper right; viewport z is the
// distance in front of the camera. Screen points are pixels from the lower left.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.09f, 0.11f, 0.15f, 1.0f};
    int depth = 0;  // cameras draw in increasing depth
    // The layers whose objects this camera draws, a bit per layer; none: it
    // takes no part in drawing the scene.
    LayerMask cullingMask = ~LayerMask{0};

    bool DrawsLayer(int layer) const { return (cullingMask & Layers::Bit(layer)) != 0; }

    // The first enabled camera tagged "MainCamera" in the scene, or null.
    static Camera* main(Scene& scene);
    // Of the active, enabled cameras that draw the layer, the one drawn last
    // (highest depth; on a tie the later in the scene), or null. What the
    // frame's depth buffer holds at the end is that camera's.
    static Camera* LastDrawing(Scene& scene, int layer);

    float aspect() const;
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    Ray ViewportPointToRay(glm::vec2 viewport) const;
    Ray ScreenPointToRay(glm::vec2 screen) const;

    int pixelWidth() const;
    int pixelHeight() const;

    // Joins and leaves the scene's RenderRegistry: a subclass overriding these calls them.
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace gw
