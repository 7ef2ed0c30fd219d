// What a pointer press, drag or release tells the component it reaches.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace gw {

class GameObject;

struct PointerEventData {
    glm::vec2 position{0.0f};       // screen pixels from the lower left
    glm::vec2 pressPosition{0.0f};  // where the press began
    glm::vec2 delta{0.0f};          // movement since the last event
    bool hasWorldHit = false;       // set when the press reached a collider
    glm::vec3 worldHit{0.0f};       // the ray's hit point on that collider
    GameObject* pressTarget = nullptr;  // the object that took the press; valid during the call
    // Drag and release: whether a press here would reach the same component
    // that took this one (a button clicks only when released over itself).
    bool isOverPressTarget = false;
};

}  // namespace gw
