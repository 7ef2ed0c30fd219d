// Turns a unit's death into its consequences: rewards, defeat, removal.
#pragma once

#include <memory>

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class AudioClip;
class Collider;
class GameController;
class GameUnit;
class Gear;
class LevelController;
class PlayfieldController;
class Template;

class UnitDeath : public Component {
public:
    std::shared_ptr<const AudioClip> deathSFX;    // may be empty
    std::shared_ptr<const AudioClip> destroySFX;  // may be empty
    const Template* deathEffect = nullptr;        // pooled; may be empty
    Handle<GameUnit> gameUnit;
    Handle<Gear> gear;
    Handle<Collider> collider;
    Handle<LevelController> levelController;
    Handle<PlayfieldController> playfieldController;
    Handle<GameController> gameController;

    void Inject(const Container& container) override;
    void Start() override;

    void OnDeathEventListener();
    void GiveCoins();
    void GiveEnergy();
    void DestroyGameObject();

private:
    Subscription death_;
};

}  // namespace gw
