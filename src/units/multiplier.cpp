// A multiplier's registration and the links it makes.
#include "units/multiplier.h"

#include <algorithm>

#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/inject/container.h"
#include "platform/scene/game_object.h"
#include "units/game_unit.h"

namespace gw {

// Enters a multiplier gear in the registry for as long as it lives and, on request, puts its
// handle into the multipliersList of the units it sees. Inject must come before Start, which uses
// the registry; links are added here but not removed.
void Multiplier::Inject(const Container& container) {
    multiplierGearsController = container.Resolve<MultiplierRegistry>();
}

void Multiplier::Start() {
    // Set before registering, so AssignMultipliers already works if the registry calls it from
    // AddMultiplier.
    gameUnit = gameObject().GetComponent<GameUnit>();
    if (MultiplierRegistry* registry = multiplierGearsController.Get()) registry->AddMultiplier(*this);
}

void Multiplier::OnDestroy() {
    if (MultiplierRegistry* registry = multiplierGearsController.Get()) registry->RemoveMultiplier(*this);
}

void Multiplier::AssignMultipliers() {
    const GameUnit* own = gameUnit.Get();
    if (!own) return;
    const Handle<Multiplier> self(this);
    for (const Handle<GameUnit>& seen : own->detectedEnemies) {
        GameUnit* unit = seen.Get();
        if (!unit || unit == own) continue;  // it sees itself among the gears, and has nothing to boost
        auto& links = unit->multipliersList;
        // A unit linked earlier is skipped, so repeated calls neither double the boost entry nor
        // log the link again.
        if (std::find(links.begin(), links.end(), self) != links.end()) continue;
        links.push_back(self);
        services().eventLog().Write("multiplier_link", {{"multiplier", own->id}, {"gear", unit->id}});
    }
}

}  // namespace gw
