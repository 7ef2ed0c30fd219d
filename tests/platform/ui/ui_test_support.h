// Small UI trees for the UI tests, on the default 540x960 screen (canvas scale 0.5).
#pragma once

#include <stdexcept>
#include <string>

#include <glm/vec2.hpp>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace gw::test {

// A component the test put there; throws rather than hand out null.
template <class T>
T& Get(const GameObject& object) {
    T* component = object.GetComponent<T>();
    if (!component) throw std::logic_error("missing component on " + object.name());
    return *component;
}
template <class T>
T& Get(const Component& sibling) {
    return Get<T>(sibling.gameObject());
}

inline Canvas& MakeCanvas(Scene& scene, const std::string& name, int sortingOrder = 0) {
    GameObject& object = scene.CreateObject(name);
    object.AddComponent<RectTransform>();
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    return canvas;
}

// An image of `size` whose centre sits `centre` away from its parent's centre.
inline GameObject& MakeBox(GameObject& parent, const std::string& name, glm::vec2 centre, glm::vec2 size) {
    GameObject& object = parent.scene().CreateObject(name, &parent.transform());
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.anchoredPosition = centre;
    rect.sizeDelta = size;
    object.AddComponent<Image>();
    return object;
}

// A point of a screen-space canvas (units from its centre) in screen pixels,
// for the default screen.
inline glm::vec2 ToScreen(glm::vec2 canvasPoint) { return (canvasPoint + glm::vec2(540.0f, 960.0f)) * 0.5f; }

}  // namespace gw::test
