// Generated ground: a wide disc with a worn arena painted into its vertex colours.
#pragma once

#include <memory>

#include "platform/base/color.h"
#include "platform/render/mesh.h"

namespace gw {

struct GroundShape {
    float radius = 30.0f;
    float arenaRadius = 5.5f;  // the trodden earth the ring stands on
    float trackRadius = 3.0f;  // where the ring's gears wear the earth lightest
    float trackWidth = 1.4f;
    int segments = 96;
    Color earth{0.55f, 0.48f, 0.36f, 1.0f};
    Color grass{0.33f, 0.43f, 0.26f, 1.0f};
    Color rim{0.17f, 0.23f, 0.15f, 1.0f};  // the far edge fades to this
};

// Flat on y = 0, facing up, centred on the origin.
std::shared_ptr<Mesh> BuildGroundMesh(const GroundShape& shape = {});

}  // namespace gw
