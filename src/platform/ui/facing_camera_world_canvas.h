// Keeps a world-space canvas turned the way the main camera looks.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class Camera;

// Takes the main camera's orientation each frame, after everything has
// moved, so the canvas face lies parallel to the view plane wherever it is
// on screen. The camera is found once and kept: finding it walks the scene.
class FacingCameraWorldCanvas : public Component {
public:
    void LateUpdate() override;

private:
    Handle<Camera> camera_;
};

}  // namespace gw
