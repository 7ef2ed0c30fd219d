// Damage per frame over a duration, with the area's effect and the lightning beams.
#include "units/duration_attacks.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/render/particle_system.h"
#include "platform/scene/game_object.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"
#include "units/magnet_laser_effect_view.h"

namespace gw {

// The effect's parts are looked up again at each attack; finding them once here gives their list its room
// while the ring is built rather than at a gear's first attack.
void AreaAttack::Awake() {
    if (ParticleSystem* particles = effect.Get()) particles->gameObject().GetComponentsInChildren(effectParts_, true);
}

void AreaAttack::Attack() {
    AttackBase::Attack();
    // Damage the old routine had not yet dealt is lost with it. It also never reaches its own
    // EnableEffect(false), so the new routine restarts the effect itself.
    StopAllRoutines();
    StartRoutine(AttackLogic());
}

Routine AreaAttack::AttackLogic() {
    EnableEffect(true);
    const float attackDuration = gameUnit->charachterModel->attackDuration;
    // Without a duration there is nothing to spread (and nothing to divide by).
    const float damagePerFrame = attackDuration > 0.0f ? gameUnit->charachterModel->attack / attackDuration : 0.0f;
    float elapsedTime = 0.0f;
    while (elapsedTime < attackDuration) {
        const float dt = DeltaTime();
        // The last frame counts in full: steps of 0.3 s over a duration of 1 s make four frames.
        elapsedTime += dt;
        const auto& list = gameUnit->detectedEnemies;
        if (!list.empty()) {
            // Despite its name damagePerFrame is a rate per second: attack 10 over 2 s gives 5,
            // and a frame of 0.02 s deals 0.1.
            if (GameUnit* target = list.front().Get()) target->ReceiveDamage(damagePerFrame * dt);
        }
        co_await NextFrame{};
    }
    EnableEffect(false);
}

void AreaAttack::EnableEffect(bool isToEnable) {
    ParticleSystem* particles = effect.Get();
    // Without an effect the animation triggers are skipped too, while AttackLogic goes on dealing
    // damage.
    if (!particles) return;
    if (isToEnable) {
        PlayAnimation("Attack");
        particles->gameObject().GetComponentsInChildren(effectParts_, true);
        // Every part is emptied before Play(), so an attack that cuts off another does not start
        // among the old particles.
        for (ParticleSystem* p : effectParts_) {
            p->Stop();
            p->Clear();
        }
        particles->Play();
    } else {
        PlayAnimation("Idle");
        particles->Stop();
    }
}

void AreaAttack::PlayAnimation(const std::string& triggerName) {
    if (Animator* animator = gameUnit->animator.Get()) animator->SetTrigger(triggerName);
}

void TeslaAttack::Attack() {
    AttackBase::Attack();
    StartRoutine(PlayEffect());
}

Routine TeslaAttack::PlayEffect() {
    // With a duration of 0 the loop below is skipped, and the beams go on and off again with no
    // frame between.
    const float attackDuration = gameUnit->charachterModel->attackDuration;
    const float damagePerFrame = attackDuration > 0.0f ? gameUnit->charachterModel->attack / attackDuration : 0.0f;
    float elapsedTime = 0.0f;
    {
        const auto& list = gameUnit->detectedEnemies;
        // Laser i goes with list entry i: five enemies and three lasers give three beams. A pair
        // with either side gone is passed over without shifting the others.
        const std::size_t beams = std::min(list.size(), lasers.size());
        for (std::size_t i = 0; i < beams; ++i) {
            MagnetLaserEffectView* laser = lasers[i].Get();
            GameUnit* target = list[i].Get();
            if (!laser || !target) continue;
            laser->SetEnabled(true);
            laser->EnableLaser(target->gameObject());
        }
    }
    while (elapsedTime < attackDuration) {
        const float dt = DeltaTime();
        elapsedTime += dt;
        const auto& list = gameUnit->detectedEnemies;
        const std::size_t targets = std::min(list.size(), lasers.size());
        for (std::size_t i = 0; i < targets; ++i) {
            // Each target takes the full rate, not a split of it: attack 10 over 2 s on three
            // targets deals 5 a second to each, 15 together.
            if (GameUnit* target = list[i].Get()) target->ReceiveDamage(damagePerFrame * dt);
        }
        co_await NextFrame{};
    }
    // Reached only when the duration runs out. A drag stops the routine before this, which is why
    // OnAttackCutOff also calls DisableLasers.
    DisableLasers();
}

void TeslaAttack::DisableLasers() {
    for (const Handle<MagnetLaserEffectView>& handle : lasers) {
        if (MagnetLaserEffectView* laser = handle.Get()) laser->DisablePrepare();
    }
}

}  // namespace gw
