// The bot's view of cards and ring, from the content's unit stats.
#include "content/bot/bot_view.h"

#include <algorithm>

#include "content/content_loader.h"
#include "platform/scene/game_object.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

// Translates game content and live ring objects into the plain structs the bot policies read. A
// title selects an attack kind, and RoleOf and GearPower turn that kind plus the unit's stats into
// a role and a strength. DescribeOffer does this for a store card and SeeRing for each ring slot,
// so both are rated on one scale.
AttackKind KindOf(const std::string& title, const GameContent& content) {
    const auto it = content.attacks.find(title);
    return it == content.attacks.end() ? AttackKind::Melee : it->second.kind;
}

const GameUnitModel* GearModel(const std::string& title, const GameContent& content) {
    for (const auto& model : content.gears) {
        if (model && model->title == title) return model.get();
    }
    return nullptr;
}

}  // namespace

GearRole RoleOf(AttackKind kind) {
    switch (kind) {
        case AttackKind::None:
            return GearRole::Main;
        case AttackKind::Healer:
            return GearRole::Healer;
        case AttackKind::Multiplier:
            return GearRole::Multiplier;
        case AttackKind::Energy:
            return GearRole::Energy;
        case AttackKind::Melee:
        case AttackKind::Range:
        case AttackKind::Area:
        case AttackKind::Tesla:
            return GearRole::Attacker;
    }
    return GearRole::Attacker;
}

// A multiplier's attack is a factor, not damage, so it skips the charge arithmetic below.
float GearPower(const GameUnitModel& model, AttackKind kind) {
    if (kind == AttackKind::Multiplier) return model.attack;
    // Each ring step adds attackSpeed to the cooldown; a full cooldown is one attack.
    if (!(model.cooldown > 0.0f)) return 0.0f;
    // With attack 10, attackSpeed 0.5 and cooldown 2, a gear attacks every fourth step: 10 * 0.5 /
    // 2 = 2.5 per step.
    return model.attack * model.attackSpeed / model.cooldown;
}

// The caller must set the title first; just role and power are written here.
void DescribeOffer(StoreOffer& offer, const GameContent& content) {
    const AttackKind kind = KindOf(offer.title, content);
    offer.role = RoleOf(kind);
    const GameUnitModel* model = GearModel(offer.title, content);
    offer.power = model ? GearPower(*model, kind) : 0.0f;
}

RingView SeeRing(const PlayfieldController& ring, const GameContent& content) {
    RingView view;
    for (const Handle<Gear>& handle : ring.currentGears) {
        const Gear* gear = handle.Get();
        const GameUnit* unit = gear ? gear->gameUnit.Get() : nullptr;
        RingGear seen;
        if (gear) {
            const AttackKind kind = KindOf(gear->title, content);
            // The tag decides, not the kind, because the content may give the main gear an attack
            // kind other than None.
            seen.role = gear->gameObject().CompareTag("MainGear") ? GearRole::Main : RoleOf(kind);
            if (unit && unit->charachterModel) {
                seen.power = GearPower(*unit->charachterModel, kind);
                const float maxHp = unit->charachterModel->maxHP;
                // 30 of 40 hit points gives 0.75. A maximum of zero or less reads as unworn
                // instead of dividing by it.
                seen.hpFraction = maxHp > 0.0f ? std::clamp(unit->currentHP / maxHp, 0.0f, 1.0f) : 1.0f;
            }
        }
        // A handle with no gear still adds a default entry, so an index in the view stays equal to
        // the slot number that swaps use.
        view.gears.push_back(seen);
    }
    return view;
}

}  // namespace gw
