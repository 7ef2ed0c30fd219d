// Layout of UI rects through the parent chain, and the mapping to the screen.
#include "platform/ui/rect_transform.h"

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"

namespace gw {
namespace {

glm::mat4 RotateScale(const Transform& t) {
    return glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
}

// A pick ray in some space, and the matrix from canvas units to that space.
struct PickRay {
    glm::vec3 origin;
    glm::vec3 direction;
    bool frontOnly;  // a camera ray does not see behind itself
    glm::mat4 fromCanvas;
};

std::optional<PickRay> RayFor(const Canvas& canvas, glm::vec2 screen) {
    if (canvas.renderMode == RenderMode::WorldSpace) {
        const Camera* camera = canvas.eventCamera();
        if (!camera) return std::nullopt;
        const Ray ray = camera->ScreenPointToRay(screen);
        return PickRay{ray.origin, ray.direction, true, canvas.transform().localToWorldMatrix()};
    }
    // Screen-space canvases are flat on the screen: look straight down z.
    const float scale = canvas.scaleFactor();
    const glm::vec2 point = screen / scale + canvas.rect().min;
    return PickRay{{point, -1.0f}, {0.0f, 0.0f, 1.0f}, false, glm::mat4(1.0f)};
}

std::array<glm::vec3, 4> LocalCorners(const Rect& r) {
    return {glm::vec3(r.min.x, r.min.y, 0.0f), glm::vec3(r.min.x, r.max().y, 0.0f),
            glm::vec3(r.max().x, r.max().y, 0.0f), glm::vec3(r.max().x, r.min.y, 0.0f)};
}

std::array<glm::vec3, 4> CanvasCorners(const UIPlacement& p) {
    std::array<glm::vec3, 4> corners = LocalCorners(p.rect);
    for (glm::vec3& c : corners) c = glm::vec3(p.localToCanvas * glm::vec4(c, 1.0f));
    return corners;
}

}  // namespace

UIPlacement PlaceUIObject(const GameObject& object) {
    // The path from the topmost canvas (or the root, outside any canvas) down to the object.
    // On the stack for any tree the game builds: this runs for every floating text and health bar.
    std::size_t depth = 0;
    for (const Transform* t = &object.transform(); t; t = t->parent()) ++depth;
    std::array<const GameObject*, 32> shallow;
    std::vector<const GameObject*> deep(depth > shallow.size() ? depth : 0);
    const std::span<const GameObject*> path =
        deep.empty() ? std::span<const GameObject*>(shallow.data(), depth) : std::span<const GameObject*>(deep);
    std::size_t canvasAt = 0;
    bool underCanvas = false;
    std::size_t at = 0;
    for (const Transform* t = &object.transform(); t; t = t->parent(), ++at) {
        path[at] = &t->gameObject();
        if (t->gameObject().GetComponent<Canvas>()) {
            canvasAt = at;
            underCanvas = true;
        }
    }

    UIPlacement out;
    std::size_t next = path.size();  // index into path of the next object to lay out
    if (underCanvas) {
        out.canvas = path[canvasAt]->GetComponent<Canvas>();
        out.rect = out.canvas->rect();
        next = canvasAt;
    }
    while (next-- > 0) {
        const GameObject& node = *path[next];
        PlaceUIChild(out, node.transform(), node.GetComponent<RectTransform>());
    }
    return out;
}

void PlaceUIChild(UIPlacement& placement, const Transform& child, const RectTransform* rt) {
    glm::vec2 pivotInParent{0.0f};
    Rect rect = placement.rect;  // without a RectTransform: fill the parent
    if (rt != nullptr) {
        const glm::vec2 lo = placement.rect.min + rt->anchorMin * placement.rect.size;
        const glm::vec2 hi = placement.rect.min + rt->anchorMax * placement.rect.size;
        const glm::vec2 size = hi - lo + rt->sizeDelta;
        pivotInParent = lo + (hi - lo) * rt->pivot + rt->anchoredPosition;
        rect = {-rt->pivot * size, size};
    }
    placement.localToCanvas =
        placement.localToCanvas * glm::translate(glm::mat4(1.0f), glm::vec3(pivotInParent, 0.0f)) * RotateScale(child);
    placement.rect = rect;
}

namespace {

std::optional<glm::vec2> LocalPoint(const UIPlacement& p, glm::vec2 screen) {
    if (!p.canvas) return std::nullopt;
    const std::optional<PickRay> ray = RayFor(*p.canvas, screen);
    if (!ray) return std::nullopt;
    // Solve origin + t * direction = corner + a * xAxis + b * yAxis for (a, b, t).
    const glm::mat4 toRaySpace = ray->fromCanvas * p.localToCanvas;
    const glm::vec3 xAxis(toRaySpace[0]);
    const glm::vec3 yAxis(toRaySpace[1]);
    const glm::vec3 origin(toRaySpace[3]);
    const glm::mat3 system(xAxis, yAxis, -ray->direction);
    // Relative to the axis lengths, so tiny scales still count; near zero the
    // rect is seen edge-on (or scaled flat) and shows nothing.
    const float det = glm::determinant(system);
    const float extent = glm::length(xAxis) * glm::length(yAxis) * glm::length(ray->direction);
    if (!std::isfinite(det) || !(std::abs(det) > 1e-6f * extent)) return std::nullopt;
    const glm::vec3 solution = glm::inverse(system) * (ray->origin - origin);
    if (!std::isfinite(solution.x) || !std::isfinite(solution.y) || !std::isfinite(solution.z)) return std::nullopt;
    if (ray->frontOnly && solution.z < 0.0f) return std::nullopt;
    return glm::vec2(solution.x, solution.y);
}

}  // namespace

std::optional<glm::vec2> UIScreenPointToLocal(const GameObject& object, glm::vec2 screen) {
    return LocalPoint(PlaceUIObject(object), screen);
}

bool UIContainsScreenPoint(const GameObject& object, glm::vec2 screen) {
    const UIPlacement p = PlaceUIObject(object);
    const std::optional<glm::vec2> local = LocalPoint(p, screen);
    return local && p.rect.Contains(*local);
}

std::array<glm::vec2, 4> UIScreenCorners(const GameObject& object) {
    const UIPlacement p = PlaceUIObject(object);
    const std::array<glm::vec3, 4> corners = CanvasCorners(p);
    std::array<glm::vec2, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        out[i] = p.canvas ? p.canvas->CanvasToScreenPoint(corners[i]) : glm::vec2(corners[i]);
    }
    return out;
}

std::array<glm::vec3, 4> UIWorldCorners(const GameObject& object) {
    const UIPlacement p = PlaceUIObject(object);
    std::array<glm::vec3, 4> corners = CanvasCorners(p);
    if (p.canvas) {
        for (glm::vec3& c : corners) c = p.canvas->CanvasToWorldPoint(c);
    }
    return corners;
}

void RectTransform::Stretch() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    sizeDelta = glm::vec2(0.0f);
    anchoredPosition = glm::vec2(0.0f);
}

Rect RectTransform::rect() const { return PlaceUIObject(gameObject()).rect; }
UIPlacement RectTransform::placement() const { return PlaceUIObject(gameObject()); }
std::array<glm::vec3, 4> RectTransform::GetCanvasCorners() const { return CanvasCorners(placement()); }
std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const { return UIWorldCorners(gameObject()); }
std::array<glm::vec2, 4> RectTransform::GetScreenCorners() const { return UIScreenCorners(gameObject()); }

std::optional<glm::vec2> RectTransform::ScreenPointToLocal(glm::vec2 screen) const {
    return UIScreenPointToLocal(gameObject(), screen);
}

bool RectTransform::Contains(glm::vec2 screen) const { return UIContainsScreenPoint(gameObject(), screen); }

}  // namespace gw
