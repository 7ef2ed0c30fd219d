// Hit points, death and the hit flash.
#include "units/damage_receiver.h"

#include <algorithm>

#include "core/audio_controller.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/flow/tween.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "units/game_unit.h"

namespace gw {
namespace {

// Takes damage off the unit's hit points and lights its renderers for a moment. Start subscribes
// to the unit's damage event; each hit lowers currentHP, may declare death and starts
// PlayHitEffect unless one is still in its window. That routine begins the Up phase and times the
// window, while LateUpdate eases the colour up and back down from the start colours
// BeginFlashPhase recorded.
constexpr const char* kEmissionKeyword = "_EMISSION";
constexpr const char* kEmissionColor = "_EmissionColor";
constexpr Color kFlashColor{5, 5, 5, 5};
constexpr Color kEndColor{0, 0, 0, 1};
constexpr float kFlashUp = 0.05f;
constexpr float kFlashDown = 0.1f;
// Shorter than the whole flash, 0.05 + 0.1 = 0.15 s, so a hit late in the fall can start a new
// rise, which sets out from the colour shown at that moment.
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
    // Hit points are not clamped, so 3 less a hit of 5 leaves -2; hence the test for zero or
    // below.
    if (unit.currentHP <= 0.0f) unit.Death();
    if (!isPlayingHitEffect) StartRoutine(PlayHitEffect());
}

Routine DamageReceiver::PlayHitEffect() {
    isPlayingHitEffect = true;
    for (const Handle<MeshRenderer>& handle : renderes) {
        if (MeshRenderer* renderer = handle.Get()) renderer->material().EnableKeyword(kEmissionKeyword);
    }
    BeginFlashPhase(FlashPhase::Up);
    AudioController::PlaySFX(hitSFX);
    co_await WaitSeconds{kFlashWindow};
    isPlayingHitEffect = false;
}

void DamageReceiver::BeginFlashPhase(FlashPhase phase) {
    flashPhase_ = phase;
    flashElapsed_ = 0.0f;
    flashPhaseFrame_ = time().requestFrame();
    flashCount_ = renderes.size();
    // With six renderers the vector holds two colours, and FlashFrom(5) reads its entry 1.
    if (flashCount_ > kFlashInPlace) flashFromRest_.resize(flashCount_ - kFlashInPlace);
    for (std::size_t i = 0; i < flashCount_; ++i) {
        if (MeshRenderer* renderer = renderes[i].Get()) FlashFrom(i) = renderer->material().GetColor(kEmissionColor);
    }
}

Color& DamageReceiver::FlashFrom(std::size_t renderer) {
    return renderer < kFlashInPlace ? flashFromInPlace_[renderer] : flashFromRest_[renderer - kFlashInPlace];
}

void DamageReceiver::ApplyFlash(float eased) {
    const Color to = flashPhase_ == FlashPhase::Up ? kFlashColor : kEndColor;
    // The list is public and may change size during a phase. Renderers added since have no
    // recorded start colour, so both bounds are needed.
    for (std::size_t i = 0; i < renderes.size() && i < flashCount_; ++i) {
        if (MeshRenderer* renderer = renderes[i].Get()) {
            renderer->material().SetColor(kEmissionColor, eased == 1.0f ? to : Color::Lerp(FlashFrom(i), to, eased));
        }
    }
}

void DamageReceiver::LateUpdate() {
    if (flashPhase_ == FlashPhase::None || flashPhaseFrame_ >= time().frameCount) return;
    const float duration = flashPhase_ == FlashPhase::Up ? kFlashUp : kFlashDown;
    flashElapsed_ += time().deltaTime;
    // A frame longer than the phase ends it at exactly 1, and the time left over is not carried
    // into the next phase.
    const float t = std::min(flashElapsed_ / duration, 1.0f);
    ApplyFlash(t >= 1.0f ? 1.0f : Evaluate(Ease::OutQuad, t));
    if (t < 1.0f) return;
    if (flashPhase_ == FlashPhase::Up) {
        // Must follow ApplyFlash, because the fall reads its start colours back from the materials
        // just written.
        BeginFlashPhase(FlashPhase::Down);
    } else {
        flashPhase_ = FlashPhase::None;
    }
}

}  // namespace gw
