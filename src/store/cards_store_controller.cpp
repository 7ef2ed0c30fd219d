// Weighted card draws and card activation.
#include "store/cards_store_controller.h"

#include "core/game_controller.h"
#include "platform/app/services.h"
#include "platform/base/random.h"
#include "platform/inject/container.h"
#include "ring/playfield_controller.h"
#include "store/card_model.h"

namespace gw {

// Draws gear cards by weight and puts a bought card's gears into the ring. SelectGearCard changes
// nothing in the catalogue, so the same card can be drawn again.
void CardsStoreController::Inject(const Container& container) {
    playfieldController = container.Resolve<PlayfieldController>();
    gameController = container.Resolve<GameController>();
}

std::shared_ptr<const CardModel> CardsStoreController::SelectGearCard() {
    // Holds pointers to the elements of gearCards, which stay valid because the list is not
    // changed during the draw.
    WeightedSelector<const std::shared_ptr<const CardModel>*> selector;
    for (const auto& card : gearCards) {
        if (card) selector.Add(&card, card->weight);
    }
    const auto* picked = selector.Pick(services().random());
    return picked ? **picked : nullptr;
}

void CardsStoreController::ActivateGearCard(const CardModel& gearCard) {
    if (PlayfieldController* playfield = playfieldController.Get()) {
        // A cardValue of 2.7 inserts two gears, and one below 1 inserts none.
        const int count = gearCard.GearCount();
        for (int i = 0; i < count; ++i) {
            if (const Template* gear = playfield->GetGearByTitle(gearCard.title))
                playfield->InsertGearIntoCircle(*gear);
        }
    }
    // Raised after the insertions, so listeners find the ring already changed.
    if (GameController* game = gameController.Get()) game->OnGearCardActivationEventHandler.Raise();
}

}  // namespace gw
