// The arm's mesh swapped for one of the ring's reach whenever the ring changes.
#include "content/units/turning_part_fit.h"

#include <memory>

#include "content/art/art_library.h"
#include "core/game_controller.h"
#include "platform/inject/container.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "ring/playfield_controller.h"

namespace gw {

void TurningPartFit::Inject(const Container& container) {
    playfieldController = container.Resolve<PlayfieldController>();
    gameController = container.Resolve<GameController>();
}

void TurningPartFit::Start() {
    Fit();
    if (GameController* game = gameController.Get()) {
        circleUpdate_ = game->OnUpdateCircleEventHandler.Subscribe([this] { Fit(); });
    }
}

void TurningPartFit::Fit() {
    PlayfieldController* ring = playfieldController.Get();
    MeshFilter* filter = arm.Get();
    if (!ring || !filter) return;
    const float distance = ring->NeighbourDistance();
    if (distance <= 0.0f) return;  // no neighbour to reach
    const float reach = MainGearTurningReachFor(distance);
    if (reach == fittedReach_ && filter->mesh == arm_) return;
    // The arm is rebuilt into the same mesh: its arrays keep their room and the renderer refills its buffers.
    if (!arm_) arm_ = std::make_shared<Mesh>();
    BuildMainGearTurningPart(reach, *arm_);
    fittedReach_ = reach;
    filter->mesh = arm_;
}

}  // namespace gw
