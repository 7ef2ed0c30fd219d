// What a unit's death causes.
#include "levels/unit_death.h"

#include "core/audio_controller.h"
#include "core/game_controller.h"
#include "core/text_icons.h"
#include "levels/level_controller.h"
#include "platform/animation/animator.h"
#include "platform/app/services.h"
#include "platform/app/event_log.h"
#include "platform/base/saturating.h"
#include "platform/haptics/haptics.h"
#include "platform/inject/container.h"
#include "platform/inject/object_pool.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

// Seconds an enemy stays in the scene after dying. With the Animator's default settings the Die
// pose takes 0.9 seconds, so it has finished before the object goes.
constexpr float kEnemyRemovalDelay = 2.0f;

}  // namespace

void UnitDeath::Inject(const Container& container) {
    levelController = container.Resolve<LevelController>();
    playfieldController = container.Resolve<PlayfieldController>();
    gameController = container.Resolve<GameController>();
}

void UnitDeath::Start() {
    gameUnit = gameObject().GetComponent<GameUnit>();
    gear = gameObject().GetComponent<Gear>();
    if (GameUnit* unit = gameUnit.Get())
        death_ = unit->OnDeathEventHandler.Subscribe([this] { OnDeathEventListener(); });
    collider = gameObject().GetComponent<Collider>();
}

// Reached through the subscription that Start makes only when the object has a GameUnit. An enemy
// is made inert and removed later, while any other unit is removed before this returns.
void UnitDeath::OnDeathEventListener() {
    GameUnit& unit = *gameUnit;
    const std::string title = unit.charachterModel ? unit.charachterModel->title : std::string();
    services().eventLog().Write("unit_died",
                              {{"title", title},
                               {"unitType", unit.unitType == UnitType::Enemy ? "Enemy" : "Gear"},
                               {"id", unit.id}});
    // The wave count and the rewards are settled at the moment of death, not at removal. Stopping
    // the movement and switching off the collider keep the body from acting as a live unit while
    // the Die pose plays.
    if (unit.unitType == UnitType::Enemy) {
        if (LevelController* level = levelController.Get()) level->UpdateWaveProgression();
        GiveCoins();
        GiveEnergy();
        if (Animator* animator = unit.animator.Get()) animator->SetTrigger("Die");
        unit.MoveUnit(false);
        if (Collider* c = collider.Get()) c->SetEnabled(false);
        AudioController::PlaySFX(deathSFX);
        Invoke("DestroyGameObject", kEnemyRemovalDelay, [this] { DestroyGameObject(); });
        return;
    }
    // The defeat is declared while this gear is still on the playfield and its object still
    // exists; both are taken away only further down.
    if (title == "mainGear") {
        if (GameController* game = gameController.Get()) game->Defeat();
    }
    if (PlayfieldController* playfield = playfieldController.Get(); playfield && gear) playfield->RemoveGear(*gear);
    AudioController::PlaySFX(destroySFX);
    DestroyGameObject();
}

void UnitDeath::GiveCoins() {
    std::int32_t& coins = GameController::GameModel().currentlevelCoins;
    // The sum is held at the 32-bit limit instead of wrapping round to a negative balance. Since
    // coins is a reference into the game model, this line also stores it, and the event below
    // carries the new total, not the gain.
    coins = SaturatingAdd(coins, gameUnit->charachterModel->coinsToGive);
    if (GameController* game = gameController.Get()) game->OnCoinsUpdateEventHandler.Raise(coins);
}

void UnitDeath::GiveEnergy() {
    std::int32_t& energy = GameController::GameModel().currentlevelEnergy;
    energy = SaturatingAdd(energy, gameUnit->charachterModel->energyToGive);
    if (GameController* game = gameController.Get()) game->OnEnergyUpdateEventHandler.Raise(energy);
}

// The common end of both paths: enemies arrive through the delayed Invoke, other units straight
// from the death event. The effect and the text are placed from a copy of the position, at half a
// unit and one unit above it.
void UnitDeath::DestroyGameObject() {
    const glm::vec3 position = transform().position();
    if (deathEffect) {
        GameObject& effect = scene().pools().For(*deathEffect).Take();
        effect.transform().SetPosition(position + glm::vec3(0.0f, 0.5f, 0.0f));
    }
    services().haptics().Play(HapticPreset::MediumImpact);
    GameUnit* unit = gameUnit.Get();
    // This only shows the gain, which GiveCoins credited when the enemy died, so the text appears
    // two seconds after the balance changed. A unit without a model shows a gain of 0.
    if (unit && unit->unitType == UnitType::Enemy) {
        if (GameController* game = gameController.Get()) {
            const int coins = unit->charachterModel ? unit->charachterModel->coinsToGive : 0;
            char text[text_icon::kGainRoom];
            game->CreateFloatingText(position + glm::vec3(0.0f, 1.0f, 0.0f),
                                     text_icon::Gain(text, text_icon::kCoin, std::to_string(coins)), ColorType::Yellow);
        }
    }
    scene().Destroy(gameObject());
}

}  // namespace gw
