// The health bar's visibility and its eased fill.
#include "screens/unit_hud.h"

#include <algorithm>

#include "platform/base/clock.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {

void UnitHUD::Start() {
    gameUnit = gameObject().GetComponent<GameUnit>();
    if (GameUnit* unit = gameUnit.Get()) {
        damaged_ = unit->OnDamageReceiveEventHandler.Subscribe([this](float d) { OnReceiveDamageEventListener(d); });
        healed_ = unit->OnUpdateHPEventHandler.Subscribe([this] { UpdateHP(); });
    }
    if (GameObject* holder = sliderHolder.Get()) holder->SetActive(false);
}

void UnitHUD::OnReceiveDamageEventListener(float /*damage*/) {
    ChangeSliderWithDElay();
    if (GameObject* holder = sliderHolder.Get()) holder->SetActive(true);
}

void UnitHUD::UpdateHP() { ChangeSliderWithDElay(); }

// Events that arrive together share one refresh: each would aim at the same hit points.
void UnitHUD::ChangeSliderWithDElay() { refreshAfterFrame_ = time().requestFrame(); }

void UnitHUD::Update() {
    Image* image = sliderFilledImage.Get();
    if (refreshAfterFrame_ >= 0 && time().frameCount > refreshAfterFrame_) {
        refreshAfterFrame_ = -1;
        const GameUnit* unit = gameUnit.Get();
        if (unit && unit->charachterModel) {
            // A model without hit points has nothing to show a share of.
            const float maxHP = unit->charachterModel->maxHP;
            const float share = maxHP > 0.0f ? std::max(unit->currentHP / maxHP, 0.0f) : 0.0f;
            if (image) fill_.To(*image, share, kFillSeconds, time());
            if (unit->currentHP <= 0.0f) {
                if (GameObject* holder = sliderHolder.Get()) holder->SetActive(false);
            }
        }
    }
    if (image) fill_.Tick(*image, time());
}

}  // namespace gw
