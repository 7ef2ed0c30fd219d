// Small helpers for building UI object trees in content code.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/base/color.h"

namespace gw {

class Button;
class GameObject;
class Image;
class Scene;
class Text;
class Transform;

namespace ui {

// A child with a RectTransform; `size` 0 on an axis stretches over the parent on it.
GameObject& Node(Scene& scene, const std::string& name, Transform* parent, glm::vec2 size = {0, 0},
                 glm::vec2 position = {0, 0});
Image& Panel(Scene& scene, const std::string& name, Transform* parent, glm::vec2 size, glm::vec2 position,
             Color color, const std::string& sprite = "");
Text& Label(Scene& scene, const std::string& name, Transform* parent, const std::string& text, float fontSize,
            glm::vec2 size, glm::vec2 position = {0, 0});
// A button on the "Button" sprite tinted `color`, with a bold white label
// child named "Label" that does not take the pointer.
Button& TextButton(Scene& scene, const std::string& name, Transform* parent, const std::string& text,
                   glm::vec2 size, glm::vec2 position, Color color);
// A root object with a screen-space canvas.
GameObject& CanvasRoot(Scene& scene, const std::string& name, int sortingOrder);

}  // namespace ui
}  // namespace gw
