// Healing and the energy pulse, with their effects and texts.
#include "units/support_attacks.h"

#include <algorithm>
#include <string>

#include <glm/vec3.hpp>

#include "core/game_controller.h"
#include "core/text_icons.h"
#include "platform/animation/animator.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/base/plain_number.h"
#include "platform/inject/object_pool.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

// Runs the two helping attacks, which act at once with no wind-up or projectile. Healer goes
// through the detected units and raises their hit points, while EnergyGenerator just displays its
// attack stat above itself. Both call AttackBase::Attack first, need gameUnit and its model to be
// set, and share the helpers for the animation trigger and the pooled effect.
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

void FireAttackTrigger(const GameUnit& unit) {
    if (Animator* animator = unit.animator.Get()) animator->SetTrigger("Attack");
}

void PlaceEffect(Scene& scene, const Template* effect, glm::vec3 at) {
    if (!effect) return;
    scene.pools().For(*effect).Take().transform().SetPosition(at);
}

}  // namespace

void Healer::Attack() {
    AttackBase::Attack();
    GameUnit& self = *gameUnit;
    const float attack = self.charachterModel->attack;
    for (const Handle<GameUnit>& handle : self.detectedEnemies) {
        GameUnit* unit = handle.Get();
        // Not itself, and not the dead: hit points gone stay gone.
        if (!unit || unit == &self || unit->currentHP <= 0.0f || !unit->charachterModel) continue;
        // Clamped at 0, so a unit above its maximum is not pulled down by a negative heal.
        const float missing = std::max(0.0f, unit->charachterModel->maxHP - unit->currentHP);
        // With attack 10 and 45 of 50 hit points, 5 are missing and 5 are healed. A unit at full
        // health gets 0 but still goes through the event, log, effect and text below.
        const float heal = std::min(attack, missing);
        unit->currentHP += heal;
        // Listeners run inside the loop over detectedEnemies, so they must not add to or remove
        // from that list.
        unit->UpdateHP();
        services().eventLog().Write("unit_healed",
                                    {{"id", unit->id}, {"amount", heal}, {"hp", unit->currentHP}, {"by", self.id}});
        FireAttackTrigger(self);
        const glm::vec3 above = unit->transform().position() + kUp;
        PlaceEffect(scene(), healEffect, above);
        if (GameController* game = gameController.Get()) {
            char text[text_icon::kGainRoom];
            game->CreateFloatingText(above, text_icon::Gain(text, text_icon::kHeart, PlainNumber(heal)),
                                     ColorType::Green);
        }
    }
}

void EnergyGenerator::Attack() {
    AttackBase::Attack();
    GameUnit& self = *gameUnit;
    // Zero damage raises the damage event without costing hit points.
    if (self.currentHP > 0.0f) self.ReceiveDamage(0.0f);  // the pulse shows as a hit on the gear
    FireAttackTrigger(self);
    const glm::vec3 above = transform().position() + kUp;
    PlaceEffect(scene(), energyEffect, above);
    if (GameController* game = gameController.Get()) {
        char text[text_icon::kGainRoom];
        // The number is for show: no energy is added here.
        game->CreateFloatingText(above,
                                 text_icon::Gain(text, text_icon::kEnergy, PlainNumber(self.charachterModel->attack)),
                                 ColorType::White);
    }
}

}  // namespace gw
