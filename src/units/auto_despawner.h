// Returns a pooled object to its pool a while after each time it is taken out.
#pragma once

#include "platform/flow/routine.h"
#include "platform/scene/component.h"

namespace gw {

class AutoDespawner : public Component {
public:
    float despawnDelay = 1.0f;  // set with the content

    void OnEnable() override;

private:
    Routine Despawn();
};

}  // namespace gw
