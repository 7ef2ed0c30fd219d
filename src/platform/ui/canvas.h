// The root of a UI tree: how it maps to the screen, its draw order and its scaling.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class Camera;
class Graphic;
struct Rect;

enum class RenderMode {
    ScreenSpaceCamera,  // fills the screen, drawn by worldCamera at planeDistance
    WorldSpace,         // a flat object in the world, sized by its RectTransform
};

// Screen-space canvases scale so that the whole reference resolution fits on
// the screen: scaleFactor = min(screen.w / ref.w, screen.h / ref.h). The
// canvas rect is screen / scaleFactor with its pivot in the centre, so it is
// at least the reference size on both axes and exactly it on the tighter one.
// World-space canvases take their rect from their own RectTransform (the
// reference resolution without one), scale 1, placed by their Transform.
//
// A Canvas under another canvas is nested: it lays out like any other UI
// object and draws in its root canvas's order.
class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceCamera;
    Handle<Camera> worldCamera;    // places a screen-space canvas; draws and picks a world-space one
    float planeDistance = 100.0f;  // how far in front of worldCamera a screen-space canvas sits
    int sortingOrder = 0;          // higher draws later, on top
    glm::vec2 referenceResolution{1080.0f, 1920.0f};

    float scaleFactor() const;  // screen pixels per canvas unit (1 for world space)
    Rect rect() const;          // in the canvas's own units, origin at its pivot

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // A world-space canvas is drawn and picked through worldCamera, else the
    // camera drawn last among those whose cullingMask has the canvas's layer.
    Camera* eventCamera() const;

    // Canvas units (relative to the root canvas pivot) to screen pixels and to
    // world points. World-space canvases reach the screen through the event
    // camera; without one every point maps to the screen origin and nothing
    // on the canvas can be hit. A screen-space canvas without worldCamera
    // lies on the screen plane (world = pixels, z 0).
    glm::vec2 CanvasToScreenPoint(glm::vec3 canvasPoint) const;
    glm::vec3 CanvasToWorldPoint(glm::vec3 canvasPoint) const;

    // Active, enabled root canvases, lowest sortingOrder first; ties keep
    // hierarchy order. A disabled root canvas hides everything under it.
    static std::vector<Canvas*> RootCanvasesInDrawOrder(const Scene& scene);
    // The same into a list the caller keeps, so drawing every frame does not allocate.
    static void RootCanvasesInDrawOrder(const Scene& scene, std::vector<Canvas*>& into);
    // Active, enabled graphics of this root canvas in draw order (parents
    // before children, siblings in order). A disabled nested canvas hides its subtree.
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    void GraphicsInDrawOrder(std::vector<Graphic*>& into) const;

    // Joining and leaving the scene's CanvasRegistry; a subclass that
    // overrides these calls them.
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace gw
