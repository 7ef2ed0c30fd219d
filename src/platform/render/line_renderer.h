// A flat line through a list of points (aim lines, range rings, laser beams).
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/base/color.h"
#include "platform/scene/component.h"

namespace gw {

class Material;

// Drawn while active and enabled and given two or more points. Points are in
// world space, or in the object's local space when useWorldSpace is false
// (the line then moves with the object).
class LineRenderer : public Component {
public:
    std::vector<glm::vec3> points;
    float width = 0.1f;  // world units
    Color color = Color::White();
    std::shared_ptr<Material> material;  // null: the renderer's plain unlit one
    bool useWorldSpace = true;

    bool IsDrawable() const { return points.size() >= 2 && width > 0.0f; }
    // The points where they are drawn, whichever space they are kept in.
    // Into a kept list (its old contents go), for readers that draw every frame.
    void WorldPoints(std::vector<glm::vec3>& into) const;

    // Joins and leaves the scene's RenderRegistry: a subclass overriding these calls them.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace gw
