// UI object builders.
#include "content/ui_builder.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace gw::ui {

// Builds UI objects in layers: Node makes a placed rectangle, Panel and Label add an image or a
// text to one, and TextButton joins a panel, a button and a label. CanvasRoot starts a tree that
// the others are attached to. Because all but CanvasRoot go through Node, its rule for size 0
// holds for them too.
GameObject& Node(Scene& scene, const std::string& name, Transform* parent, glm::vec2 size, glm::vec2 position) {
    GameObject& object = scene.CreateObject(name, parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.anchoredPosition = position;
    for (int axis = 0; axis < 2; ++axis) {
        // The axes are decided separately: a size of {500, 0} gives a fixed width and a height
        // that follows the parent. The position still applies on a stretched axis and shifts the
        // rectangle there.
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

// Font size and lift follow the height: a button 150 high gets text of size 63, raised by 4.5.
Button& TextButton(Scene& scene, const std::string& name, Transform* parent, const std::string& text,
                   glm::vec2 size, glm::vec2 position, Color color) {
    Image& face = Panel(scene, name, parent, size, position, color, "Button");
    Button& button = face.gameObject().AddComponent<Button>();
    // Sized to the face above its lip, so the words sit on the raised part.
    Text& label = Label(scene, "Label", &face.transform(), text, size.y * 0.42f, {0, 0}, {0, size.y * 0.03f});
    label.fontStyle = FontStyle::Bold;
    label.outlineWidth = 0.06f;
    label.outlineColor = Color{0.0f, 0.0f, 0.0f, 0.45f};
    return button;
}

// The root has no parent; ScreenRoot attaches it afterwards when one is given.
GameObject& CanvasRoot(Scene& scene, const std::string& name, int sortingOrder) {
    GameObject& root = scene.CreateObject(name);
    root.SetLayer(5);
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return root;
}

}  // namespace gw::ui
