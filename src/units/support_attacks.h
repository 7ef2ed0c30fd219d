// Attacks that help instead of hurting: healing the neighbours, pulsing energy.
#pragma once

#include "units/attack_base.h"

namespace gw {

class Template;

// Heals every living unit it sees but itself, never above their full hit points.
class Healer : public AttackBase {
public:
    const Template* healEffect = nullptr;  // content; pooled, may be null

    void Attack() override;
    const char* kind() const override { return "healer"; }
};

// A pulse that shows an energy number over the gear; the level's energy
// comes from kills alone, so it changes nothing.
class EnergyGenerator : public AttackBase {
public:
    const Template* energyEffect = nullptr;  // content; pooled, may be null

    void Attack() override;
    const char* kind() const override { return "energy"; }
};

}  // namespace gw
