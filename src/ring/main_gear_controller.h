// Spins the main gear's turning part while a wave is played.
#pragma once

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameController;
class GameObject;
class GameUnit;

class MainGearController : public Component {
public:
    static constexpr float kRestDuration = 0.25f;

    Handle<GameObject> gearTransform;  // set with the content: the part carrying the hook
    Handle<GameUnit> gameUnit;         // its movementSpeed is the spin, degrees per second
    bool isCanRotate = true;
    Handle<GameController> gameController;  // received

    void Inject(const Container& container) override;
    void Start() override;
    void Update() override;

    void RotateGear();
    void OnWaveStartEventListener();
    void OnWaveFinishEventListener();

private:
    Subscription waveStart_;
    Subscription waveFinish_;
};

}  // namespace gw
