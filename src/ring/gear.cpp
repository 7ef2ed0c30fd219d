// Gear set-up.
#include "ring/gear.h"

#include "core/game_controller.h"
#include "platform/inject/container.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "ring/playfield_controller.h"
#include "units/game_unit.h"

namespace gw {

void Gear::Inject(const Container& container) {
    playfield = container.Resolve<PlayfieldController>();
    gameController = container.Resolve<GameController>();
}

void Gear::Awake() {
    mainCamera = Camera::main(scene());
    gameUnit = gameObject().GetComponent<GameUnit>();
}

}  // namespace gw
