// Each unit kind's attack component, with the shots, beams and effects it uses.
#pragma once

#include "content/audio/sfx_data.h"
#include "platform/scene/layers.h"
#include "units/unit_type.h"

namespace gw {

class GameObject;
class Scene;
class Template;
class TemplateLibrary;
struct UnitAttack;

struct AttackAssets {
    const Template* gearShot = nullptr;   // flies at enemies
    const Template* enemyShot = nullptr;  // arcs onto gears
    const Template* healEffect = nullptr;
    const Template* energyEffect = nullptr;
    UnitSounds sounds;
};

// Registers "Projectiles/GearShot", "Projectiles/EnemyShot", "Effects/Spark",
// "Effects/Heal" and "Effects/Energy".
AttackAssets RegisterAttackAssets(TemplateLibrary& library, LayerMask gears, LayerMask enemies, UnitSounds sounds);

// The unit's attack component and what it needs under it; nothing for kinds
// that do not attack (the main gear).
void AddAttack(Scene& scene, GameObject& root, const UnitAttack& attack, UnitType type, const AttackAssets& assets);

}  // namespace gw
