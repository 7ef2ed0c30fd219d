// Tunable timings and scales of the motivation words, set with the content.
#pragma once

namespace gw {

struct AnimationsConfig {
    // Motivation word parameters
    float bounceDuration = 0.5f;  // seconds: each letter's build-up, bounce and removal
    float appearanceRate = 0.1f;  // seconds between two letters
    float letterMaxScale = 0.1f;  // the build-up's first scale target; content sets it above 1
};

}  // namespace gw
