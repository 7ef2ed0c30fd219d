// The attack cycle: targets seen, the cooldown charged by ring steps, drags pausing it.
#include "units/attack_base.h"

#include "core/audio_controller.h"
#include "core/game_controller.h"
#include "platform/animation/animator.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/inject/container.h"
#include "platform/scene/game_object.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"
#include "units/multiplier.h"

namespace gw {

// Runs a unit's attack cycle. Each frame Update decides whether to call the virtual Attack(): an
// enemy goes by what it has detected, another unit also needs currentCooldown to have reached its
// model's cooldown. That charge grows in the gear rotation listener and is emptied by Attack().
// The start of a drag clears isCanAttack, which stops both charging and gear attacks until the
// drag ends.
void AttackBase::Inject(const Container& container) { gameController = container.Resolve<GameController>(); }

void AttackBase::Start() {
    gameUnit = gameObject().GetComponent<GameUnit>();
    GameUnit* unit = gameUnit.Get();
    if (!unit) return;
    if (unit->unitType == UnitType::Gear) {
        if (GameController* game = gameController.Get()) {
            rotation_ = game->OnGearsRotationEventHandler.Subscribe([this] { OnGearRotationEventListener(); });
        }
    }
    startDrag_ = unit->OnStartDragEventHandler.Subscribe([this] { OnStartDragEventListener(); });
    endDrag_ = unit->OnEndDragEventHandler.Subscribe([this] { OnEndDragEventListener(); });
}

void AttackBase::Update() {
    const GameController* game = gameController.Get();
    GameUnit* unit = gameUnit.Get();
    if (!game || !game->isPlayingLevel || !unit || !unit->charachterModel) return;
    if (unit->currentHP <= 0.0f) return;
    const bool isEnemy = unit->unitType == UnitType::Enemy;
    if (unit->detectedEnemies.empty()) {
        if (isEnemy) unit->MoveUnit(true);
        return;
    }
    if (isEnemy) {
        unit->MoveUnit(false);
        // Enemies look at neither the cooldown nor isCanAttack. isAttacking alone spaces their
        // attacks, so a kind's Attack() has to keep it set for as long as the next one should
        // wait.
        if (!isAttacking) Attack();
    } else if (!isAttacking && isCanAttack && currentCooldown >= unit->charachterModel->cooldown) {
        Attack();
    }
}

void AttackBase::Attack() {
    // The charge restarts from zero and any surplus is dropped: 3.5 gathered for a cooldown of 3
    // does not leave 0.5.
    currentCooldown = 0.0f;
    GameUnit& unit = *gameUnit;
    // The target is null when the list is empty or its first handle no longer resolves; the log
    // then gets Null and unit.Attack() receives the null.
    GameUnit* target = unit.detectedEnemies.empty() ? nullptr : unit.detectedEnemies.front().Get();
    services().eventLog().Write("unit_attacked", {{"id", unit.id},
                                                  {"kind", kind()},
                                                  {"target", target ? EventLog::Value(target->id) : EventLog::Value::Null()}});
    unit.Attack(target);
    AudioController::PlaySFX(attackSFX);
}

float AttackBase::DeltaTime() const { return services().clock().deltaTime; }

void AttackBase::OnGearRotationEventListener() {
    GameUnit* unit = gameUnit.Get();
    if (!isCanAttack || !unit || !unit->charachterModel) return;
    const float speed = unit->charachterModel->attackSpeed;
    float gain = 0.0f;
    bool isBoosted = false;
    for (const Handle<Multiplier>& link : unit->multipliersList) {
        // A multiplier destroyed since the last reset boosts nothing.
        const Multiplier* multiplier = link.Get();
        const GameUnit* boost = multiplier ? multiplier->gameUnit.Get() : nullptr;
        if (!boost || !boost->charachterModel) continue;
        // Boosts add up and replace the plain speed: with speed 1 and multipliers of attack 2 and
        // 3, the gain is 2 + 3 = 5, not 6.
        gain += speed * boost->charachterModel->attack;
        isBoosted = true;
    }
    // Tests the flag rather than a zero gain, so a multiplier whose attack is 0 still counts and
    // holds the gain at 0.
    if (!isBoosted) gain = speed;
    currentCooldown += gain;
    services().eventLog().Write("cooldown_gained", {{"id", unit->id}, {"amount", gain}, {"cooldown", currentCooldown}});
}

void AttackBase::OnStartDragEventListener() {
    isCanAttack = false;
    StopAllRoutines();
    // A stopped routine can no longer clear this itself, and left set it would block attacks after
    // the drag. The charge in currentCooldown is kept.
    isAttacking = false;
    OnAttackCutOff();
    if (GameUnit* unit = gameUnit.Get()) {
        if (Animator* animator = unit->animator.Get()) animator->SetTrigger("Idle");
    }
}

void AttackBase::OnEndDragEventListener() { isCanAttack = true; }

}  // namespace gw
