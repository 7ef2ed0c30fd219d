// Fills object pools while a scene loads.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameObject;
class Template;

// When it wakes with its scene, each listed pool gets its count of instances,
// so that the effects taken in play build nothing.
class PoolWarmer : public Component {
public:
    struct Pool {
        const Template* recipe = nullptr;  // null: left out
        std::size_t count = 0;
        Handle<GameObject> parent;  // where takers put them, whose child list gets their room; may be empty
    };
    std::vector<Pool> pools;  // set with the content

    void Awake() override;
};

}  // namespace gw
