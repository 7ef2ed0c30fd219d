// Canvas scaling, its mapping to the screen and the draw order of canvases and graphics.
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/app/services.h"
#include "platform/base/screen.h"
#include "platform/base/type_cast.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas_registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace gw {
namespace {

glm::vec2 ScreenSize(const Canvas& canvas) {
    const Screen& screen = canvas.services().screen();
    return {static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

// Appends graphics depth first: an object's own in component order, then each child's subtree in
// sibling order. Returning early drops the whole subtree, so an inactive or destroying object
// hides everything below it.
void CollectGraphics(const GameObject& object, bool isRoot, std::vector<Graphic*>& out) {
    if (!object.activeInHierarchy() || object.IsDestroying()) return;
    // The starting object skips this test because GraphicsInDrawOrder has already checked its
    // canvas.
    if (!isRoot) {
        if (const Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    }
    for (const auto& owned : object.components()) {
        // A disabled graphic drops only itself; the children are still visited below.
        if (owned->IsDestroying() || !owned->enabled()) continue;
        if (auto* g = TypeCast<Graphic>(owned.get())) out.push_back(g);
    }
    const Transform& t = object.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) CollectGraphics(t.GetChild(i).gameObject(), false, out);
}

}  // namespace

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1.0f;
    const glm::vec2 screen = ScreenSize(*this);
    // The smaller ratio makes both axes fit. With a 1080x1920 reference on a 540x1200 screen,
    // min(0.5, 0.625) gives 0.5, and rect() becomes 1080x2400 with its min at (-540, -1200).
    const float scale = std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    return scale > 0.0f ? scale : 1.0f;  // a zero-sized screen or reference must not divide by zero
}

Rect Canvas::rect() const {
    if (renderMode == RenderMode::WorldSpace) {
        if (const RectTransform* rt = gameObject().GetComponent<RectTransform>()) {
            // Offsetting by pivot times size puts the pivot at the origin: pivot (0.5, 0) and size
            // 200x100 give a min of (-100, 0).
            return {-rt->pivot * rt->sizeDelta, rt->sizeDelta};
        }
        return {-0.5f * referenceResolution, referenceResolution};
    }
    const glm::vec2 size = ScreenSize(*this) / scaleFactor();
    return {-0.5f * size, size};
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Walks to the top without stopping at the first hit, so the outermost canvas wins. Enabled
    // state is not considered, here or in isRootCanvas.
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    }
    return root;
}

Camera* Canvas::eventCamera() const {
    if (Camera* camera = worldCamera.Get()) return camera;
    return Camera::LastDrawing(scene(), gameObject().layer());
}

glm::vec2 Canvas::CanvasToScreenPoint(glm::vec3 canvasPoint) const {
    if (renderMode == RenderMode::WorldSpace) {
        const Camera* camera = eventCamera();
        if (!camera) return glm::vec2(0.0f);
        // This function and CanvasToWorldPoint call each other, but in opposite render modes:
        // world space goes through the world point, screen space through the screen point.
        // Changing the mode test in one alone could make them recurse forever.
        return glm::vec2(camera->WorldToScreenPoint(CanvasToWorldPoint(canvasPoint)));
    }
    // Subtracting the min moves the origin from the pivot to the rect's corner before scaling. In
    // the 540x1200 example, canvas point (0, 0) becomes (540, 1200) * 0.5 = (270, 600), the middle
    // of the screen. The point's z is ignored.
    return (glm::vec2(canvasPoint) - rect().min) * scaleFactor();
}

glm::vec3 Canvas::CanvasToWorldPoint(glm::vec3 canvasPoint) const {
    if (renderMode == RenderMode::WorldSpace) {
        return glm::vec3(transform().localToWorldMatrix() * glm::vec4(canvasPoint, 1.0f));
    }
    const glm::vec2 screen = CanvasToScreenPoint(canvasPoint);
    const Camera* camera = worldCamera.Get();
    if (!camera) return glm::vec3(screen, 0.0f);  // no camera: the canvas lies on the screen plane
    const glm::vec2 size = ScreenSize(*this);
    // Dividing pixels by the screen size gives viewport fractions, so (270, 600) on 540x1200
    // becomes (0.5, 0.5), placed at planeDistance.
    return camera->ViewportToWorldPoint({screen.x / size.x, screen.y / size.y, planeDistance});
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(const Scene& scene) {
    std::vector<Canvas*> roots;
    RootCanvasesInDrawOrder(scene, roots);
    return roots;
}

void Canvas::RootCanvasesInDrawOrder(const Scene& scene, std::vector<Canvas*>& into) {
    into.clear();
    // Without a registry no canvas has joined, and the cleared list stays empty.
    if (CanvasRegistry* registry = scene.FindSystem<CanvasRegistry>()) registry->RootCanvasesInDrawOrder(into);
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    GraphicsInDrawOrder(out);
    return out;
}

void Canvas::GraphicsInDrawOrder(std::vector<Graphic*>& into) const {
    // Clearing comes before the check, so an inactive or disabled canvas yields an empty list, not
    // the previous contents.
    into.clear();
    if (isActiveAndEnabled()) CollectGraphics(gameObject(), true, into);
}

void Canvas::Awake() { scene().System<CanvasRegistry>().Join(*this); }

void Canvas::OnDestroy() {
    if (CanvasRegistry* registry = scene().FindSystem<CanvasRegistry>()) registry->Leave(*this);
}

}  // namespace gw
