// The rectangle of a UI object, laid out against its parent's rectangle.
#pragma once

#include <array>
#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"

namespace gw {

class Canvas;

// Axis-aligned rectangle: lower-left corner and size.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max().x && p.y <= max().y; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Where a UI object sits: its rect in its own local units (origin at its
// pivot) and the matrix from those units to its root canvas.
struct UIPlacement {
    const Canvas* canvas = nullptr;  // the root canvas; null outside any canvas
    Rect rect;
    glm::mat4 localToCanvas{1.0f};
};

// Layout is computed from the RectTransform chain on each query, so nothing
// goes stale when a parent or the screen changes size. The Transform's
// localPosition is not used for UI objects: the anchors, anchoredPosition and
// pivot place them; the Transform's localRotation and localScale still apply
// (a window opening from scale 0.01 is hit-tested at that size).
//
// rect = the anchor points spread on the parent's rect, grown by sizeDelta;
// the pivot (0..1 in the rect) sits anchoredPosition away from the point
// between the anchors that the pivot picks. An object with no RectTransform
// under a canvas fills its parent's rect.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 pivot{0.5f};

    // Anchors on the parent's corners and sizeDelta 0: fills the parent.
    void Stretch();

    Rect rect() const;  // own local units, origin at the pivot
    UIPlacement placement() const;

    // Corners in order lower left, upper left, upper right, lower right.
    std::array<glm::vec3, 4> GetCanvasCorners() const;
    std::array<glm::vec3, 4> GetWorldCorners() const;
    std::array<glm::vec2, 4> GetScreenCorners() const;

    // The screen point on the rect's plane, in its own local units; none when
    // the plane cannot be reached (edge-on, zero scale, no camera).
    std::optional<glm::vec2> ScreenPointToLocal(glm::vec2 screen) const;
    bool Contains(glm::vec2 screen) const;
};

// The same queries for any object under a canvas, with or without a RectTransform.
UIPlacement PlaceUIObject(const GameObject& object);
// One step of that: from a parent's placement to its child's, for a walk
// down a canvas that places every object once. `rt` is the child's
// RectTransform, or null for none.
void PlaceUIChild(UIPlacement& placement, const Transform& child, const RectTransform* rt);
std::optional<glm::vec2> UIScreenPointToLocal(const GameObject& object, glm::vec2 screen);
bool UIContainsScreenPoint(const GameObject& object, glm::vec2 screen);
std::array<glm::vec2, 4> UIScreenCorners(const GameObject& object);
std::array<glm::vec3, 4> UIWorldCorners(const GameObject& object);

}  // namespace gw
