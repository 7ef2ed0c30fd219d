// A headless drag of one ring gear onto another slot, through the pointer routing.
#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "platform/scene/component.h"

namespace gw {

class Engine;
class Scene;

// Presses at the start point, moves over `frames` frames to the end point
// (by way of `via`, if given, `frames` for each leg), releases there, then
// removes its own object.
class ScriptedDrag : public Component {
public:
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    std::optional<glm::vec2> via;
    int frames = 10;

    void Start() override;
};

// Registers `drag-gear FROM TO`: slot numbers of the ring, 0 being the main gear's.
void RegisterDragGearScriptAction(Engine& engine);

}  // namespace gw
