// Hit points, death and the hit flash.
#include "units/damage_receiver.h"

#include "core/audio_controller.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/flow/tween.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "units/game_unit.h"

namespace gw {
namespace {

constexpr const char* kEmissionKeyword = "_EMISSION";
constexpr const char* kEmissionColor = "_EmissionColor";
constexpr Color kFlashColor{5, 5, 5, 5};
constexpr Color kEndColor{0, 0, 0, 1};
constexpr float kFlashUp = 0.05f;
constexpr float kFlashDown = 0.1f;
constexpr float kFlashWindow = 0.1f;

}  // namespace

void DamageReceiver::Start() {
    gameUnit = gameObject().GetComponent<GameUnit>();
    if (GameUnit* unit = gameUnit.Get()) {
        damaged_ = unit->OnDamageReceiveEventHandler.Subscribe([this](float d) { OnReceiveDamageEventListener(d); });
    }
}

void DamageReceiver::OnReceiveDamageEventListener(float damage) {
    GameUnit& unit = *gameUnit;
    unit.currentHP -= damage;
    services().eventLog().Write("unit_damaged", {{"id", unit.id}, {"amount", damage}, {"hp", unit.currentHP}});
    if (unit.currentHP <= 0.0f) unit.Death();
    if (!isPlayingHitEffect) StartRoutine(PlayHitEffect());
}

Routine DamageReceiver::PlayHitEffect() {
    isPlayingHitEffect = true;
    for (const Handle<MeshRenderer>& handle : renderes) {
        MeshRenderer* renderer = handle.Get();
        if (!renderer) continue;
        renderer->material().EnableKeyword(kEmissionKeyword);
        Handle<MeshRenderer> target(renderer);
        tween::MaterialColor(*renderer, kEmissionColor, kFlashColor, kFlashUp)
            .SetEase(Ease::OutQuad)
            .OnComplete([target] {
                if (MeshRenderer* r = target.Get()) {
                    tween::MaterialColor(*r, kEmissionColor, kEndColor, kFlashDown).SetEase(Ease::OutQuad);
                }
            });
    }
    AudioController::PlaySFX(hitSFX);
    co_await WaitSeconds{kFlashWindow};
    isPlayingHitEffect = false;
}

}  // namespace gw
