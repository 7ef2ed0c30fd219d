// The gear card catalogue: weighted draws for the store, and activating a bought card.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameController;
class PlayfieldController;
struct CardModel;

class CardsStoreController : public Component {
public:
    std::vector<std::shared_ptr<const CardModel>> gearCards;  // set with the content
    Handle<PlayfieldController> playfieldController;          // received
    Handle<GameController> gameController;                    // received

    void Inject(const Container& container) override;

    // One card drawn by weight; each call is independent. Null when no card
    // has a positive weight.
    std::shared_ptr<const CardModel> SelectGearCard();
    // Inserts the card's gears into the ring, then raises the activation
    // event. Paying is the caller's job.
    void ActivateGearCard(const CardModel& gearCard);
};

}  // namespace gw
