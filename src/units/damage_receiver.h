// Takes hit points off its unit, declares its death and flashes it white.
#pragma once

#include <memory>
#include <vector>

#include "platform/flow/event.h"
#include "platform/flow/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class AudioClip;
class GameUnit;
class MeshRenderer;

class DamageReceiver : public Component {
public:
    Handle<GameUnit> gameUnit;
    std::shared_ptr<const AudioClip> hitSFX;  // may be empty
    std::vector<Handle<MeshRenderer>> renderes;
    bool isPlayingHitEffect = false;

    void Start() override;

private:
    void OnReceiveDamageEventListener(float damage);
    Routine PlayHitEffect();

    Subscription damaged_;
};

}  // namespace gw
