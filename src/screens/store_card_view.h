// One card on the store screen: shows a drawn card and buys it on a click.
#pragma once

#include <memory>
#include <string>

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class Button;
class CardsStoreController;
class GameController;
class GameObject;
class Image;
class Text;
struct CardModel;

class StoreCardView : public Component {
public:
    // Set with the content.
    Handle<Text> cardTitleText;
    Handle<Text> cardPriceText;
    Handle<Text> cardRarityText;
    Handle<Image> cardIconImage;
    Handle<Image> cardRarityImage;
    Handle<GameObject> lockImage;  // hidden in the template
    Handle<Button> cardButton;     // the whole card

    bool isActive = false;  // can be bought now
    std::shared_ptr<const CardModel> cardModel;
    int slot = 0;  // its place on the store screen, for the log

    Handle<CardsStoreController> cardsController;  // received
    Handle<GameController> gameController;         // received

    void Inject(const Container& container) override;
    void Awake() override;

    // Shows the card and locks it when the level's coins do not cover it.
    // Empty sprite names leave those images without a sprite.
    void SetView(std::shared_ptr<const CardModel> card, const std::string& iconSprite, const std::string& raritySprite);
    void OnCardButtonPressed();
    void LockButton();
    // Locks the card if the coins no longer cover it; a locked card stays locked.
    void CheckAvailability();

private:
    void PlayAnimation();

    Subscription click_;
};

}  // namespace gw
