// The wind-up, the strike and the rest after it.
#include "units/hit_attacks.h"

#include "platform/animation/animator.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"
#include "units/projectiles.h"

namespace gw {

void WindUpAttack::Attack() {
    AttackBase::Attack();
    const auto& list = gameUnit->detectedEnemies;
    StartRoutine(StrikeAfterWindUp(list.empty() ? Handle<GameUnit>() : list.front()));
}

Routine WindUpAttack::StrikeAfterWindUp(Handle<GameUnit> target) {
    isAttacking = true;
    if (Animator* animator = gameUnit->animator.Get()) animator->SetTrigger("Attack");
    co_await WaitSeconds{delayBeforeAttack};
    if (GameUnit* t = target.Get()) Strike(*t);  // a dead target takes no damage
    co_await WaitSeconds{gameUnit->charachterModel->attackSpeed};
    isAttacking = false;
}

void MeleeAtack::Strike(GameUnit& target) { target.ReceiveDamage(gameUnit->charachterModel->attack); }

// A gear readies shots while the ring is built, so that its first volleys take no fresh memory mid-wave.
// Enemies do not: they spawn during the wave, when building spares would be the cost it avoids.
void RangeAttack::Awake() {
    const GameUnit* unit = gameObject().GetComponent<GameUnit>();
    if (projectile && unit && unit->unitType == UnitType::Gear) scene().Prewarm(*projectile, kShotsReadied);
}

void RangeAttack::Strike(GameUnit& target) {
    if (!projectile) return;
    const GameObject* start = projectileStartPos.Get();
    const glm::vec3 from = start ? start->transform().position() : transform().position();
    GameObject& shot = scene().Instantiate(*projectile);
    if (ProjectileBase* p = shot.GetComponent<ProjectileBase>()) {
        p->Shoot(gameUnit->charachterModel, &target, from);
    } else {
        scene().Destroy(shot);
    }
}

}  // namespace gw
