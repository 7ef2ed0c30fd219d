// Keyframes of the result screens' emblems.
#include "content/screens/result_animations.h"

namespace gw {
namespace {

// Builds the keyframes that pose the Badge and Rays images of the result screens. Each public
// function returns an entrance and an idle animation, with one timeline for each image. The first
// idle keys repeat the last entrance keys, so going from one to the other shows no jump; keep them
// equal when changing either.
UIAnimationKey Key(float time, float scale, float rotation = 0.0f, glm::vec2 offset = {0, 0},
                   Color tint = Color::White()) {
    UIAnimationKey key;
    key.time = time;
    key.scale = scale;
    key.rotation = rotation;
    key.offset = offset;
    key.tint = tint;
    return key;
}

// White at alpha 0, so a fade from it to white changes only the alpha.
constexpr Color kClear{1, 1, 1, 0};
constexpr Color kAshen{0.55f, 0.55f, 0.60f, 1.0f};

}  // namespace

std::vector<UIAnimation> VictoryAnimations() {
    UIAnimation opening{"animation_opening", 0.9f, {}};
    opening.timelines.push_back(
        {"Badge", {Key(0.0f, 0.0f, -200.0f, {0, 0}, kClear), Key(0.55f, 1.25f, 10.0f), Key(0.9f, 1.0f, 0.0f)}});
    // The glow is held small and clear until 0.45, then bursts out around the time the badge is
    // largest, at 0.55.
    opening.timelines.push_back({"Rays",
                                 {Key(0.0f, 0.3f, 0.0f, {0, 0}, kClear), Key(0.45f, 0.3f, 0.0f, {0, 0}, kClear),
                                  Key(0.75f, 1.2f, 0.0f), Key(0.9f, 1.0f, 0.0f)}});

    UIAnimation idle{"animation_idle", 8.0f, {}};
    // A full turn ends in the pose it began with, so a repeat shows no seam.
    idle.timelines.push_back({"Badge", {Key(0.0f, 1.0f, 0.0f), Key(8.0f, 1.0f, -360.0f)}});
    std::vector<UIAnimationKey> breathing;
    for (int beat = 0; beat <= 5; ++beat) {
        const float t = 1.6f * static_cast<float>(beat);
        breathing.push_back(Key(t, 1.0f, 0.0f, {0, 0}, Color{1, 1, 1, 1.0f}));
        // Midway keys fall between beats, at 0.8, 2.4 and so on up to 7.2. The last beat gets
        // none, as 8.8 would lie past the animation's 8 seconds.
        if (beat < 5) breathing.push_back(Key(t + 0.8f, 1.1f, 0.0f, {0, 0}, Color{1, 1, 1, 0.7f}));
    }
    idle.timelines.push_back({"Rays", std::move(breathing)});
    return {opening, idle};
}

std::vector<UIAnimation> DefeatAnimations() {
    UIAnimation fall{"animation", 1.3f, {}};
    // The badge drops from 260 above its place, dips 12 below it, and rocks by 24, -14 and 7
    // degrees before it rests. The colour drains between 0.55 and 0.8.
    fall.timelines.push_back({"Badge",
                              {Key(0.0f, 1.0f, 0.0f, {0, 260}, kClear), Key(0.35f, 1.0f, 0.0f, {0, 0}),
                               Key(0.55f, 1.0f, 24.0f, {0, -12}), Key(0.8f, 1.0f, -14.0f, {0, 0}, kAshen),
                               Key(1.05f, 1.0f, 7.0f, {0, 0}, kAshen), Key(1.3f, 1.0f, 0.0f, {0, 0}, kAshen)}});
    fall.timelines.push_back({"Rays",
                              {Key(0.0f, 0.2f, 0.0f, {0, 0}, kClear), Key(0.4f, 1.3f, 0.0f),
                               Key(1.3f, 1.0f, 0.0f, {0, 0}, Color{1, 1, 1, 0.5f})}});

    UIAnimation idle{"animation_idle", 3.2f, {}};
    idle.timelines.push_back({"Badge",
                              {Key(0.0f, 1.0f, 0.0f, {0, 0}, kAshen), Key(0.8f, 1.0f, 5.0f, {0, 0}, kAshen),
                               Key(2.4f, 1.0f, -5.0f, {0, 0}, kAshen), Key(3.2f, 1.0f, 0.0f, {0, 0}, kAshen)}});
    idle.timelines.push_back(
        {"Rays",
         {Key(0.0f, 1.0f, 0.0f, {0, 0}, Color{1, 1, 1, 0.5f}), Key(1.6f, 1.05f, 0.0f, {0, 0}, Color{1, 1, 1, 0.35f}),
          Key(3.2f, 1.0f, 0.0f, {0, 0}, Color{1, 1, 1, 0.5f})}});
    return {fall, idle};
}

}  // namespace gw
