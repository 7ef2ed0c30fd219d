// When a unit attacks: enemies whenever they see a target, gears once ring steps have charged them.
#pragma once

#include <memory>

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class AudioClip;
class GameController;
class GameUnit;

// Each unit carries one attack kind derived from this. The kind's Attack()
// calls this one first: the cooldown restarts, the unit's attack event fires
// with its target and the attack sound plays.
class AttackBase : public Component {
public:
    std::shared_ptr<const AudioClip> attackSFX;  // content; may be empty
    float currentCooldown = 0.0f;                // content sets where it starts
    float delayBeforeAttack = 0.0f;              // content; the wind-up of hits and shots
    Handle<GameUnit> gameUnit;
    bool isAttacking = false;  // a hit or shot routine runs
    bool isCanAttack = true;   // false while the gear is held
    Handle<GameController> gameController;  // received

    void Inject(const Container& container) override;
    void Start() override;
    void Update() override;
    virtual void Attack();

    // What the event log calls this kind.
    virtual const char* kind() const = 0;

protected:
    // A held gear's attack is cut off where it stands: what it left showing goes.
    virtual void OnAttackCutOff() {}
    float DeltaTime() const;

private:
    void OnStartDragEventListener();
    void OnEndDragEventListener();
    void OnGearRotationEventListener();

    Subscription rotation_;
    Subscription startDrag_;
    Subscription endDrag_;
};

}  // namespace gw
