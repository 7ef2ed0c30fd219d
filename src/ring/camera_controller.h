// Widens the game camera's field of view as the ring grows past a gear count.
#pragma once

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class Camera;
class GameController;
class PlayfieldController;

class CameraController : public Component {
public:
    static constexpr float kFitDuration = 0.25f;

    float cameraStartSize = 0.0f;  // the camera's field of view when the component starts
    float cameraOffset = 0.5f;     // degrees per gear above the threshold
    float minAmountOfUnits = 0.0f;
    Handle<PlayfieldController> playfieldController;  // received
    Handle<GameController> gameController;            // received
    Handle<Camera> camera;

    void Inject(const Container& container) override;
    void Start() override;

    void ChangeCameraSize();

private:
    Subscription circleUpdate_;
};

}  // namespace gw
