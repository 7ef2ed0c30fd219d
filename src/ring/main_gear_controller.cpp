// The main gear's turning part: spins during waves, rests at zero between them.
#include "ring/main_gear_controller.h"

#include <glm/gtc/quaternion.hpp>

#include "core/game_controller.h"
#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/flow/tween.h"
#include "platform/inject/container.h"
#include "platform/scene/game_object.h"
#include "ring/gear.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {

// Turns one part of the main gear a little each frame while a wave runs, and eases it back to zero
// rotation when the wave finishes. The wave events only flip isCanRotate; the per-frame update
// reads it together with the game's isPlayingLevel.
void MainGearController::Inject(const Container& container) { gameController = container.Resolve<GameController>(); }

void MainGearController::Start() {
    gameUnit = gameObject().GetComponent<GameUnit>();
    if (GameController* game = gameController.Get()) {
        waveStart_ = game->OnWaveStartEventHandler.Subscribe([this] { OnWaveStartEventListener(); });
        waveFinish_ = game->OnWaveFinishEventHandler.Subscribe([this] { OnWaveFinishEventListener(); });
    }
}

void MainGearController::Update() { RotateGear(); }

void MainGearController::RotateGear() {
    const GameController* game = gameController.Get();
    GameObject* part = gearTransform.Get();
    const GameUnit* unit = gameUnit.Get();
    // The flag starts out true, so before the first wave event it is isPlayingLevel that holds the
    // part still.
    if (!isCanRotate || !game || !game->isPlayingLevel || !part || !unit || !unit->charachterModel) return;
    // Scaling by the frame time makes the speed independent of frame rate: 90 degrees per second
    // over a 0.02 s frame adds 1.8 degrees.
    const float degrees = unit->charachterModel->movementSpeed * services().clock().deltaTime;
    Transform& t = part->transform();
    t.SetLocalRotation(t.localRotation() * Gear::SpinAbout(degrees));
}

void MainGearController::OnWaveStartEventListener() { isCanRotate = true; }

void MainGearController::OnWaveFinishEventListener() {
    // Cleared before the tween starts, or RotateGear would keep adding to the rotation while it
    // eases to zero.
    isCanRotate = false;
    if (GameObject* part = gearTransform.Get()) {
        tween::Rotate(part->transform(), glm::vec3(0.0f), kRestDuration).SetEase(Ease::OutBack);
    }
}

}  // namespace gw
