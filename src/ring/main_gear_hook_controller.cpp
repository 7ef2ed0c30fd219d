// Hook contacts: the direction of the ring step, and its sound, haptic and effect.
#include "ring/main_gear_hook_controller.h"

#include <glm/geometric.hpp>

#include "core/audio_controller.h"
#include "core/game_controller.h"
#include "core/sfx_model.h"
#include "platform/app/services.h"
#include "platform/haptics/haptics.h"
#include "platform/inject/container.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"

namespace gw {

// Turns each contact between the hook and another gear into one step of the whole ring, with
// sound, haptic and particles. The hook is placed at the neighbours' distance at start and after
// every circle update, so that it reaches them as the ring changes size.
void MainGearHookController::Inject(const Container& container) {
    playfieldController = container.Resolve<PlayfieldController>();
    gameController = container.Resolve<GameController>();
}

void MainGearHookController::Start() {
    // Fits once directly, which covers a ring laid out before the subscription below exists.
    FitToRing();
    if (GameController* game = gameController.Get()) {
        circleUpdate_ = game->OnUpdateCircleEventHandler.Subscribe([this] { FitToRing(); });
    }
}

void MainGearHookController::FitToRing() {
    PlayfieldController* ring = playfieldController.Get();
    if (!ring) return;
    const float reach = ring->NeighbourDistance();
    // The ring reports 0 for fewer than two gears; the hook then stays where it is.
    if (reach <= 0.0f) return;
    // The turning part spins about its up axis; the hook rides at the arm's end on +x.
    const glm::vec3 at = transform().localPosition();
    transform().SetLocalPosition({reach, at.y, 0.0f});
}

void MainGearHookController::OnTriggerEnter(Collider& other) {
    GameObject& object = other.attachedObject();
    if (object.layer() != Layers::NameToLayer(layerTag)) return;
    PlayfieldController* ring = playfieldController.Get();
    if (!ring) return;
    const int n = static_cast<int>(ring->currentGears.size());
    if (n < 2) return;
    const int m = ring->MainGearIndex();
    if (m < 0) return;
    const Gear* mainGear = ring->currentGears[static_cast<std::size_t>(m)].Get();
    if (mainGear && &mainGear->gameObject() == &object) return;  // the collar rides inside the main gear
    const Gear* next = ring->currentGears[static_cast<std::size_t>((m + 1) % n)].Get();
    // Adding n before subtracting keeps the index from going negative: with m = 0 and n = 5 it is
    // 4.
    const Gear* previous = ring->currentGears[static_cast<std::size_t>((m + n - 1) % n)].Get();
    if (!next || !previous) return;
    const glm::vec3 p = object.transform().position();
    const float dNext = glm::distance(p, next->transform().position());
    const float dPrevious = glm::distance(p, previous->transform().position());
    // On an odd ring the alternating directions cannot close, so two adjacent gears must turn
    // alike. With 5 gears, a contact nearer the previous one gives true: the next gear turns with
    // the main gear and the previous one against it. A contact nearer the next gear gives false,
    // and that gear turns against the main one. Even rings alternate cleanly and always pass
    // false.
    const bool firstClockwise = n % 2 == 1 && dNext >= dPrevious;
    ring->RotateGearRenderer(firstClockwise);
    PlayHitEffect();
}

void MainGearHookController::PlayHitEffect() {
    if (ParticleSystem* effect = hitEffect.Get()) effect->Play();
    if (AudioController::SFXModel) AudioController::PlaySFX(AudioController::SFXModel->mainGearHit);
    services().haptics().Play(HapticPreset::LightImpact);
}

// Quadrants lie around the world origin in the x-z plane, and a zero coordinate counts as
// positive: x = -1, z = 2 gives 2. The result is 0 when there is no living main gear on the ring.
int MainGearHookController::GetMainGearQuadrant() const {
    const PlayfieldController* ring = playfieldController.Get();
    const int m = ring ? ring->MainGearIndex() : -1;
    if (m < 0) return 0;
    const Gear* gear = ring->currentGears[static_cast<std::size_t>(m)].Get();
    if (!gear) return 0;
    const glm::vec3 at = gear->transform().position();
    if (at.x >= 0.0f) return at.z >= 0.0f ? 1 : 4;
    return at.z >= 0.0f ? 2 : 3;
}

}  // namespace gw
