// Unit hit points and death.
#include "units/game_unit.h"

#include "units/game_unit_model.h"
#include "units/unit_ids.h"

namespace gw {

// Gives a unit its number and starting hit points, then turns damage and death into events.
// ReceiveDamage leaves currentHP as it is and just tells the listeners.
void GameUnit::Awake() { id = NextUnitId(scene()); }

void GameUnit::Start() { currentHP = charachterModel ? charachterModel->maxHP : 0.0f; }

void GameUnit::ReceiveDamage(float damage) {
    if (currentHP <= 0.0f) return;
    OnDamageReceiveEventHandler.Raise(damage);
}

void GameUnit::Death() {
    OnDeathEventHandler.Raise();
    // Cleared after the raise, so the death still reaches its listeners.
    ClearEventsListeners();
}

void GameUnit::ClearEventsListeners() {
    OnDamageReceiveEventHandler.Clear();
    OnUpdateHPEventHandler.Clear();
    OnAttackEventHandler.Clear();
    OnMoveEventHandler.Clear();
    OnDeathEventHandler.Clear();
    OnStartDragEventHandler.Clear();
    OnEndDragEventHandler.Clear();
}

}  // namespace gw
