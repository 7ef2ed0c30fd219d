// A multiplier gear: instead of attacking it boosts the gears its search sees.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameUnit;
class Multiplier;

// The scene's list of multiplier gears; the ring side keeps it and decides
// when links are dropped and rebuilt.
class MultiplierRegistry : public Component {
public:
    virtual void AddMultiplier(Multiplier& multiplier) = 0;
    // Removing one that is not listed does nothing.
    virtual void RemoveMultiplier(Multiplier& multiplier) = 0;
};

class Multiplier : public Component {
public:
    Handle<GameUnit> gameUnit;  // its attack stat is the boost factor
    Handle<MultiplierRegistry> multiplierGearsController;  // received

    void Inject(const Container& container) override;
    void Start() override;
    void OnDestroy() override;

    // Links this multiplier into every unit its search sees now, once each.
    void AssignMultipliers();
};

}  // namespace gw
