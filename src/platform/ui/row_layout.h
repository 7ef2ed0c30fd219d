// Lays a UI object's active children out in a row centred on it.
#pragma once

#include "platform/scene/component.h"

namespace gw {

// Sets only each child's anchored x, by its width plus `spacing`, once every
// frame after the tweens; the children's y is theirs to move.
class RowLayout : public Component {
public:
    float spacing = 0.0f;

    void Arrange();
    void LateUpdate() override { Arrange(); }
};

}  // namespace gw
