// The cooldown bar's steps and emptying.
#include "screens/cooldown_hud.h"

#include <algorithm>

#include "core/game_controller.h"
#include "platform/inject/container.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "units/attack_base.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {

// Shows how far a gear's attack has charged. Start subscribes to the ring's rotation and to the
// unit's attack; those events only give fill_ a new target, and Update moves the image towards it
// frame by frame.
void CooldownHUD::Inject(const Container& container) { gameController = container.Resolve<GameController>(); }

void CooldownHUD::Start() {
    if (GameController* game = gameController.Get()) {
        rotation_ = game->OnGearsRotationEventHandler.Subscribe([this] { OnGearsRotationEventListener(); });
    }
    gameUnit = gameObject().GetComponent<GameUnit>();
    attackBase = gameObject().GetComponent<AttackBase>();
    if (GameUnit* unit = gameUnit.Get()) {
        attacked_ = unit->OnAttackEventHandler.Subscribe([this](GameUnit* target) { OnAttackEventListener(target); });
    }
    // The zero duration empties the bar at once, whatever fill the content gave it.
    if (Image* image = sliderFilledImage.Get()) fill_.To(*image, 0.0f, 0.0f, time());
    // Cooldown() reads the unit and attack handles, so this check has to come after their lookup.
    if (!(Cooldown() > 0.0f)) {
        if (GameObject* holder = sliderHolder.Get()) holder->SetActive(false);
    }
}

float CooldownHUD::Cooldown() const {
    const GameUnit* unit = gameUnit.Get();
    if (!unit || !unit->charachterModel || !attackBase.Get()) return 0.0f;
    return unit->charachterModel->cooldown;
}

void CooldownHUD::OnGearsRotationEventListener() {
    const AttackBase* attack = attackBase.Get();
    Image* image = sliderFilledImage.Get();
    const float cooldown = Cooldown();
    // Without a cooldown there is no share to show: dividing would fill the bar with nonsense.
    if (!attack || !image || !(cooldown > 0.0f) || !attack->isCanAttack) return;
    // A charge of 3 against a cooldown of 4 eases the bar to 0.75; the clamp holds a charge above
    // the cooldown at a full bar.
    fill_.To(*image, std::clamp(attack->currentCooldown / cooldown, 0.0f, 1.0f), kFillSeconds, time());
}

void CooldownHUD::OnAttackEventListener(GameUnit* /*target*/) {
    if (Image* image = sliderFilledImage.Get()) fill_.To(*image, 0.0f, kFillSeconds, time());
}

void CooldownHUD::Update() {
    if (Image* image = sliderFilledImage.Get()) fill_.Tick(*image, time());
}

}  // namespace gw
