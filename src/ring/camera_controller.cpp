// The field-of-view fit, redone at every circle update.
#include "ring/camera_controller.h"

#include "core/game_controller.h"
#include "platform/app/services.h"
#include "platform/flow/tween.h"
#include "platform/inject/container.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "ring/playfield_controller.h"

namespace gw {

void CameraController::Inject(const Container& container) {
    playfieldController = container.Resolve<PlayfieldController>();
    gameController = container.Resolve<GameController>();
}

// The lens's field of view is read once here, before the subscription, as the fixed base for every
// later fit.
void CameraController::Start() {
    camera = gameObject().GetComponent<Camera>();
    if (const Camera* lens = camera.Get()) cameraStartSize = lens->fieldOfView;
    if (GameController* game = gameController.Get()) {
        // The callback captures this, so the subscription must not outlive the controller.
        circleUpdate_ = game->OnUpdateCircleEventHandler.Subscribe([this] { ChangeCameraSize(); });
    }
}

void CameraController::ChangeCameraSize() {
    const PlayfieldController* ring = playfieldController.Get();
    Camera* lens = camera.Get();
    if (!ring || !lens) return;
    const float n = static_cast<float>(ring->currentGears.size());
    if (!(minAmountOfUnits < n)) return;  // a shrinking ring keeps its view
    // Measured from the starting view, not the current one, so repeated updates don't add up: with
    // start 60, minimum 5 and offset 2, 8 gears give 60 + 3 * 2 = 66.
    const float target = cameraStartSize + (n - minAmountOfUnits) * cameraOffset;
    services().eventLog().Write("camera_fov", {{"target", target}});
    // The tween's callback looks the camera up through a handle on each call, and skips the write
    // once it is gone.
    Handle<Camera> held(lens);
    tween::Float(*lens, lens->fieldOfView, target, kFitDuration, [held](float fov) {
        if (Camera* c = held.Get()) c->fieldOfView = fov;
    });
}

}  // namespace gw
