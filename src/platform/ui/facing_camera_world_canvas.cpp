// Turning a canvas to the main camera's orientation.
#include "platform/ui/facing_camera_world_canvas.h"

#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace gw {

void FacingCameraWorldCanvas::LateUpdate() {
    Camera* camera = camera_.Get();
    if (!camera) {
        camera = Camera::main(scene());
        camera_ = camera;
        if (!camera) return;
    }
    // Looking along the camera's forward with its up is taking its rotation.
    transform().SetRotation(camera->transform().rotation());
}

}  // namespace gw
