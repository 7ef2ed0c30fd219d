// Attacks that wind up and then strike once: a melee hit or a projectile shot.
#pragma once

#include <cstddef>

#include "platform/flow/routine.h"
#include "platform/scene/object.h"
#include "units/attack_base.h"

namespace gw {

class GameObject;
class Template;

// The target is fixed when the attack starts: it is struck even if it has
// left the view since, and not if it has died. The unit waits out
// attackSpeed after the strike before it may attack again.
class WindUpAttack : public AttackBase {
public:
    void Attack() override;

protected:
    virtual void Strike(GameUnit& target) = 0;

private:
    Routine StrikeAfterWindUp(Handle<GameUnit> target);
};

class MeleeAtack : public WindUpAttack {
public:
    const char* kind() const override { return "melee"; }

protected:
    void Strike(GameUnit& target) override;
};

class RangeAttack : public WindUpAttack {
public:
    const Template* projectile = nullptr;   // content: carries a ProjectileBase
    Handle<GameObject> projectileStartPos;  // content; the unit itself when empty

    void Awake() override;
    const char* kind() const override { return "range"; }

protected:
    void Strike(GameUnit& target) override;

private:
    static constexpr std::size_t kShotsReadied = 12;  // more than the ring of the stress level has in flight
};

}  // namespace gw
