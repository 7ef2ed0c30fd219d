// The frame clock every game system reads; advanced only by the engine.
#pragma once

#include <cstdint>

namespace gw {

struct Clock {
    float deltaTime = 0.0f;      // seconds of this frame's step
    double time = 0.0;           // game seconds at the start of this frame
    std::int64_t frameCount = 0; // frames completed before this one
    int targetFrameRate = -1;    // windowed pacing; -1 = no cap

    float timef() const { return static_cast<float>(time); }
};

}  // namespace gw
