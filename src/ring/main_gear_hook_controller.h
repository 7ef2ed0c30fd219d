// The hook on the main gear's turning part: each gear it sweeps into is one ring step.
#pragma once

#include <string>

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameController;
class ParticleSystem;
class PlayfieldController;

class MainGearHookController : public Component {
public:
    const std::string layerTag = "Gear";
    Handle<ParticleSystem> hitEffect;                 // set with the content; may be empty
    Handle<PlayfieldController> playfieldController;  // received
    Handle<GameController> gameController;            // received

    void Inject(const Container& container) override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    void PlayHitEffect();
    int GetMainGearQuadrant() const;
    // Puts the hook at the distance of the main gear's neighbours on the ring as laid out.
    void FitToRing();

private:
    Subscription circleUpdate_;
};

}  // namespace gw
