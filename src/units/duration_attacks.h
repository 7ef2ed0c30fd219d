// Attacks that spread their damage over attackDuration: an area on the target, lightning beams.
#pragma once

#include <string>
#include <vector>

#include "platform/flow/routine.h"
#include "platform/scene/object.h"
#include "units/attack_base.h"

namespace gw {

class MagnetLaserEffectView;
class ParticleSystem;

// Each frame the first unit of the current list takes its share. A new
// attack cuts off the running one.
class AreaAttack : public AttackBase {
public:
    Handle<ParticleSystem> effect;  // content; may be empty

    void Awake() override;
    void Attack() override;
    const char* kind() const override { return "area"; }

protected:
    void OnAttackCutOff() override { EnableEffect(false); }

private:
    Routine AttackLogic();
    void EnableEffect(bool isToEnable);
    void PlayAnimation(const std::string& triggerName);

    std::vector<ParticleSystem*> effectParts_;  // kept between attacks
};

// One beam per target seen when the attack starts; each frame the first
// units of the current list, one per beam, take their share. Attacks overlap.
class TeslaAttack : public AttackBase {
public:
    std::vector<Handle<MagnetLaserEffectView>> lasers;  // content; their count caps the targets

    void Attack() override;
    const char* kind() const override { return "tesla"; }
    Routine PlayEffect();

protected:
    void OnAttackCutOff() override { DisableLasers(); }

private:
    void DisableLasers();
};

}  // namespace gw
