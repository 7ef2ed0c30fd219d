// The registry of multiplier gears and the delayed rebuild of their links.
#include "ring/multiplier_gears_controller.h"

#include <algorithm>

#include "core/game_controller.h"
#include "platform/inject/container.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "units/game_unit.h"

namespace gw {

// Keeps the multipliers that register themselves and decides when the links they place on units
// are wiped and rebuilt. A circle update wipes and schedules a rebuild, a drag start only wipes,
// and a drag end only schedules. Wiping goes through the ring's gears, while rebuilding asks each
// registered multiplier in turn.
void MultiplierGearsController::Inject(const Container& container) {
    playfieldController = container.Resolve<PlayfieldController>();
    gameController = container.Resolve<GameController>();
}

void MultiplierGearsController::Start() {
    GameController* game = gameController.Get();
    if (!game) return;
    circleUpdate_ = game->OnUpdateCircleEventHandler.Subscribe([this] { OnCircleUpdateEventListener(); });
    dragStart_ = game->OnStartDragEventHandler.Subscribe([this] { OnDragStartEventListener(); });
    dragEnd_ = game->OnEndDragEventHandler.Subscribe([this] { OnDragEndEventListener(); });
}

void MultiplierGearsController::AddMultiplier(Multiplier& multiplier) {
    currentMultiplierGears.emplace_back(&multiplier);
}

void MultiplierGearsController::RemoveMultiplier(Multiplier& multiplier) {
    const Handle<Multiplier> gone(&multiplier);
    // Handles whose multiplier no longer exists are swept out in the same pass.
    std::erase_if(currentMultiplierGears, [&](const Handle<Multiplier>& m) { return m == gone || !m; });
}

void MultiplierGearsController::ClearMultipliersOnGears() {
    PlayfieldController* playfield = playfieldController.Get();
    if (!playfield) return;
    // Reaches only units whose gears are on the ring at this moment, so a gear already taken off
    // keeps its list.
    for (const Handle<Gear>& handle : playfield->currentGears) {
        const Gear* gear = handle.Get();
        if (GameUnit* unit = gear ? gear->gameUnit.Get() : nullptr) unit->multipliersList.clear();
    }
}

void MultiplierGearsController::AssignMultipliersInCircle() {
    for (const Handle<Multiplier>& handle : currentMultiplierGears) {
        // Nothing is cleared here; the wipe has to come from the event that preceded the rebuild.
        if (Multiplier* multiplier = handle.Get()) multiplier->AssignMultipliers();
    }
}

void MultiplierGearsController::ScheduleAssignment() {
    // The wait also outlasts the 0.3 s return flight of a released gear, which starts just before
    // the drag end event. Rebuilding at once would have the multipliers work from gears still in
    // motion.
    Invoke("AssignMultipliersInCircle", kReassignDelay, [this] { AssignMultipliersInCircle(); });
}

void MultiplierGearsController::OnCircleUpdateEventListener() {
    ClearMultipliersOnGears();
    ScheduleAssignment();
}

void MultiplierGearsController::OnDragStartEventListener() { ClearMultipliersOnGears(); }

void MultiplierGearsController::OnDragEndEventListener() { ScheduleAssignment(); }

}  // namespace gw
