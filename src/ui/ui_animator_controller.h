// The opening and closing animation every screen shares.
#pragma once

namespace gw {

class GameObject;

class UIAnimatorController {
public:
    static constexpr float animationTime = 0.65f;

    // `screen` is a template's screen object: child 0 backdrop, child 1 window.
    static void OpenScreen(GameObject& screen, float targetFade);
    // Fades out, then destroys `canvas` (the screen's root) after 0.4 s.
    static void CloseScreen(GameObject& screen, GameObject& canvas);
};

}  // namespace gw
