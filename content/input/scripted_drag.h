// Headless hands on the ring: a drag of one gear onto another slot and a tap on a gear, through the pointer routing.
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

// Registers `drag-gear FROM TO` and `tap-gear SLOT`: slot numbers of the
// ring, 0 being the main gear's. A tap presses and releases on the gear at once.
void RegisterGearScriptActions(Engine& engine);

}  // namespace gw
