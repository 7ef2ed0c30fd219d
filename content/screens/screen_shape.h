// The shape every overlay screen shares: root (canvas + view) > screen > backdrop, window.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/base/color.h"
#include "platform/scene/game_object.h"
#include "ui/screen_type.h"
#include "ui/screen_view.h"

namespace gw {

class Scene;
class Text;
class Transform;

struct ScreenLook {
    glm::vec2 windowSize{900.0f, 1100.0f};
    Color windowColor{0.30f, 0.36f, 0.50f, 1.0f};
    bool withCanvasGroup = true;  // the fade of the opening and closing
};

struct ScreenShape {
    GameObject* root = nullptr;
    Transform* window = nullptr;
};

// A screen's root canvas, drawn over the play scene and its HUD.
GameObject& ScreenRoot(Scene& scene, const std::string& name, Transform* parent);

// The screen, its backdrop and its window under a root that carries the view.
// Both start hidden: the opening animation shows them.
ScreenShape BuildScreenParts(Scene& scene, GameObject& root, ScreenView& view, const ScreenLook& look);

template <class View>
ScreenShape BuildScreenShape(Scene& scene, const std::string& name, Transform* parent, ScreenType type,
                             const ScreenLook& look = {}) {
    GameObject& root = ScreenRoot(scene, name, parent);
    View& view = root.AddComponent<View>();
    view.screenType = type;
    return BuildScreenParts(scene, root, view, look);
}

// The gold heading at the top of a window.
Text& ScreenTitle(Scene& scene, Transform* window, const std::string& title);

}  // namespace gw
