// A store card: its texts and images, its lock, the purchase and the pop-in.
#include "screens/store_card_view.h"

#include "core/audio_controller.h"
#include "core/game_controller.h"
#include "core/sfx_model.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/flow/tween.h"
#include "platform/inject/container.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "store/card_model.h"
#include "store/cards_store_controller.h"

namespace gw {
namespace {

// Runs one store card from display to sale. SetView fills the texts and sprites, compares the
// price with the level's coins to lock the card or make it active, then starts the pop-in. A click
// passes through OnCardButtonPressed, which checks again, takes the coins, announces the new
// total, activates the card's gears and locks the card. LockButton is the single way out of the
// active state, and CheckAvailability uses it when coins are spent elsewhere. SetView has to run
// before a click can do anything, since isActive starts false.
constexpr float kPopInTime = 0.5f;
// About 0.001: the card grows from practically nothing while its scale stays above zero.
constexpr float kCardStartScale = 1.0f / 999.0f;
constexpr float kIconStartScale = 0.25f;
constexpr Color kBoughtTint{0.5f, 0.5f, 0.5f, 1.0f};

}  // namespace

void StoreCardView::Inject(const Container& container) {
    cardsController = container.Resolve<CardsStoreController>();
    gameController = container.Resolve<GameController>();
}

void StoreCardView::Awake() {
    if (Button* button = cardButton.Get()) click_ = button->onClick.Subscribe([this] { OnCardButtonPressed(); });
}

void StoreCardView::SetView(std::shared_ptr<const CardModel> card, const std::string& iconSprite,
                            const std::string& raritySprite) {
    cardModel = std::move(card);
    if (!cardModel) {  // nothing could be drawn: an empty, locked card
        LockButton();
        return;
    }
    if (Text* title = cardTitleText.Get()) title->text = cardModel->name;
    if (Text* price = cardPriceText.Get()) price->text = std::to_string(cardModel->price);
    if (Text* rarity = cardRarityText.Get()) rarity->text = RarityTypeName(cardModel->rarityType);
    if (Image* icon = cardIconImage.Get()) icon->sprite = iconSprite;
    if (Image* frame = cardRarityImage.Get()) frame->sprite = raritySprite;
    // Read now, not when the screen opened: the last kill of a wave pays after the store opens.
    if (GameController::GameModel().currentlevelCoins < cardModel->price) {
        LockButton();
    } else {
        // Coins equal to the price are enough: with 50 coins a card at 50 stays active, one at 51
        // is locked.
        isActive = true;
    }
    PlayAnimation();
}

void StoreCardView::OnCardButtonPressed() {
    Button* button = cardButton.Get();
    // A click does nothing until SetView has made the card active, and nothing again once it is
    // locked.
    if (!isActive || !cardModel || !button || !button->IsInteractable()) return;
    // A reference into the shared game model, so the subtraction below changes the level's real
    // balance. With 120 coins and a price of 50, the log and the listeners both get 70.
    std::int32_t& coins = GameController::GameModel().currentlevelCoins;
    if (coins < cardModel->price) {  // spent elsewhere since the last check
        LockButton();
        return;
    }
    coins -= cardModel->price;
    services().eventLog().Write(
        "card_bought", {{"slot", slot}, {"title", cardModel->title}, {"price", cardModel->price}, {"coins", coins}});
    // Kept alive through the activation, which may run CheckLocks on every card.
    const std::shared_ptr<const CardModel> bought = cardModel;
    // Raised after the subtraction, so listeners receive the balance that is left and not the one
    // before the purchase.
    if (GameController* game = gameController.Get()) game->OnCoinsUpdateEventHandler.Raise(coins);
    if (CardsStoreController* cards = cardsController.Get()) cards->ActivateGearCard(*bought);
    if (Image* face = cardRarityImage.Get()) {
        Handle<Image> tinted(face);
        tween::ColorTo(*face, face->color, kBoughtTint, kPopInTime, [tinted](Color c) { tinted->color = c; });
    }
    if (AudioController::SFXModel) AudioController::PlaySFX(AudioController::SFXModel->cardSelected);
    // A card sells once: locking clears isActive, so further clicks stop at the first check. Doing
    // it again is harmless if the activation has already locked this card.
    LockButton();
}

void StoreCardView::LockButton() {
    // Cleared first and without any condition, so the card stops selling even when its button or
    // lock image is absent.
    isActive = false;
    if (Button* button = cardButton.Get()) button->interactable = false;
    if (GameObject* lock = lockImage.Get()) lock->SetActive(true);
}

void StoreCardView::CheckAvailability() {
    if (isActive && cardModel && GameController::GameModel().currentlevelCoins < cardModel->price) LockButton();
}

void StoreCardView::PlayAnimation() {
    Transform& card = transform();
    card.SetLocalScale(glm::vec3(kCardStartScale));
    // The completion keeps its own handle and looks the icon up again, because the image may be
    // gone by the time the card has finished growing.
    Handle<Image> icon = cardIconImage;
    if (Image* image = icon.Get()) image->transform().SetLocalScale(glm::vec3(kIconStartScale));
    // The icon waits at a quarter of its size until the card is full size, then grows in turn. The
    // completion reads cardModel, which SetView has checked for null before it calls this method.
    tween::Scale(card, 1.0f, kPopInTime).SetEase(Ease::OutBack).OnComplete([this, icon] {
        if (Image* image = icon.Get()) tween::Scale(image->transform(), 1.0f, kPopInTime).SetEase(Ease::OutBack);
        // Logged when the card has grown, so "active" tells its state at that moment: a card
        // locked during the pop-in is logged as inactive.
        services().eventLog().Write("store_card", {{"slot", slot},
                                                   {"title", cardModel->title},
                                                   {"price", cardModel->price},
                                                   {"rarity", RarityTypeName(cardModel->rarityType)},
                                                   {"active", isActive}});
    });
}

}  // namespace gw
