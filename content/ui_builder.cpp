// UI object builders.
#include "content/ui_builder.h"

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace gw::ui {

GameObject& Node(Scene& scene, const std::string& name, Transform* parent, glm::vec2 size, glm::vec2 position) {
    GameObject& object = scene.CreateObject(name, parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.anchoredPosition = position;
    for (int axis = 0; axis < 2; ++axis) {
        if (size[axis] > 0.0f) {
            rect.sizeDelta[axis] = size[axis];
        } else {
            rect.anchorMin[axis] = 0.0f;
            rect.anchorMax[axis] = 1.0f;
            rect.sizeDelta[axis] = 0.0f;
        }
    }
    return object;
}

Image& Panel(Scene& scene, const std::string& name, Transform* parent, glm::vec2 size, glm::vec2 position,
             Color color, const std::string& sprite) {
    Image& image = Node(scene, name, parent, size, position).AddComponent<Image>();
    image.color = color;
    image.sprite = sprite;
    return image;
}

Text& Label(Scene& scene, const std::string& name, Transform* parent, const std::string& text, float fontSize,
            glm::vec2 size, glm::vec2 position) {
    Text& label = Node(scene, name, parent, size, position).AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    return label;
}

GameObject& CanvasRoot(Scene& scene, const std::string& name, int sortingOrder) {
    GameObject& root = scene.CreateObject(name);
    root.SetLayer(5);
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return root;
}

}  // namespace gw::ui
