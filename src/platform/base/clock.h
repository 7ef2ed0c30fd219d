// The frame clock every game system reads; advanced only by the engine.
#pragma once

#include <cstdint>

namespace gw {

struct Clock {
    float deltaTime = 0.0f;       // seconds of this frame's step
    double time = 0.0;            // game seconds at the start of this frame
    std::int64_t frameCount = 0;  // frames completed before this one
    int targetFrameRate = -1;     // windowed pacing; -1 = no cap
    bool inFrame = false;         // true while the engine runs a frame
    // Game speed: fixed steps a windowed front end runs per step of real time
    // (1, 2 or 4). Kept across scenes. It applies only while the scene says
    // play runs, so screens shown with play stopped keep real time.
    int gameSpeed = 1;
    bool isGameSpeedApplied = false;  // cleared by each scene load

    // The frame that work requested now belongs to: the running frame, or
    // the one just finished when called between frames (set-up, tests).
    // Timed work never completes in the frame it was requested in.
    std::int64_t requestFrame() const { return inFrame ? frameCount : frameCount - 1; }

    int stepsPerRealStep() const { return isGameSpeedApplied ? gameSpeed : 1; }

    float timef() const { return static_cast<float>(time); }
};

}  // namespace gw
