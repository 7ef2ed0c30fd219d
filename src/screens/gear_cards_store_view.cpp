// The store screen: draws and lays out its cards, locks them as coins run out, starts the next wave.
#include "screens/gear_cards_store_view.h"

#include "core/game_controller.h"
#include "levels/level_controller.h"
#include "levels/wave_model.h"
#include "platform/flow/tween.h"
#include "platform/inject/container.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "screens/store_card_view.h"
#include "screens/wave_preview_view.h"
#include "store/card_model.h"
#include "store/cards_store_controller.h"
#include "ui/base_view.h"

namespace gw {
namespace {

// Runs the store screen from its opening to the start of the next wave. Start fills the card row,
// previews the coming wave, subscribes to the done button and to card activations, and slides the
// button in. An activation makes the cards check their availability again, since one purchase can
// put the others out of reach. The done press blocks input first, then starts the wave and asks
// BaseView to close the screen.
constexpr float kButtonSlideDistance = 500.0f;
constexpr float kButtonSlideTime = 0.5f;

}  // namespace

void GearCardsStoreView::Inject(const Container& container) {
    cardsController = container.Resolve<CardsStoreController>();
    gameController = container.Resolve<GameController>();
    levelController = container.Resolve<LevelController>();
    baseView = container.Resolve<BaseView>();
}

void GearCardsStoreView::Start() {
    CreateGearCards();
    ShowComingWave();
    if (Button* done = doneButton.Get()) done_ = done->onClick.Subscribe([this] { OnDoneButtonPressed(); });
    if (GameController* game = gameController.Get()) {
        activation_ = game->OnGearCardActivationEventHandler.Subscribe([this] { CheckLocks(); });
    }
    PlayAnimation();
}

std::string GearCardsStoreView::GetIconByTitle(const std::vector<std::string>& names, const std::string& title) {
    for (const std::string& name : names) {
        if (name == title) return name;
    }
    return {};
}

void GearCardsStoreView::CreateGearCards() {
    GameObject* parent = cardsParent.Get();
    if (!cardPrefab || !parent) return;
    for (int slot = 0; slot < kCardsPerVisit; ++slot) {
        GameObject& object = scene().Instantiate(*cardPrefab, &parent->transform());
        object.SetName("StoreCard" + std::to_string(slot));
        if (RectTransform* rect = object.GetComponent<RectTransform>()) {
            // Centres the row on the parent: three cards at a spacing of 290 land at -290, 0 and
            // 290.
            rect->anchoredPosition.x = (static_cast<float>(slot) - (kCardsPerVisit - 1) * 0.5f) * cardSpacing;
        }
        StoreCardView* card = object.GetComponent<StoreCardView>();
        // An object without the view keeps its place in the row, but no card is drawn for it.
        if (!card) continue;
        card->slot = slot;
        currentCards.emplace_back(card);
        std::shared_ptr<const CardModel> drawn;
        if (CardsStoreController* cards = cardsController.Get()) drawn = cards->SelectGearCard();
        // Both names are looked up before drawn is moved into SetView, as it is null afterwards.
        // With no card drawn, the view gets null and two empty names.
        const std::string icon = drawn ? GetIconByTitle(icons, drawn->title) : std::string();
        const std::string frame =
            drawn ? GetIconByTitle(rarityIcons, RarityTypeName(drawn->rarityType)) : std::string();
        card->SetView(std::move(drawn), icon, frame);
    }
}

void GearCardsStoreView::ShowComingWave() {
    WavePreviewView* preview = wavePreview.Get();
    const LevelController* level = levelController.Get();
    if (!preview || !level || !level->currentLevel) return;
    // The store opens after a wave has finished and moved the index on.
    const int next = level->currentLevelWave;
    // After the last wave the index is past the end: with five waves, index 5 has nothing to
    // preview.
    if (next < 0 || next >= static_cast<int>(level->currentLevel->waves.size())) return;
    preview->Show(level->currentLevel->waves[static_cast<std::size_t>(next)], next);
}

void GearCardsStoreView::CheckLocks() {
    for (const Handle<StoreCardView>& card : currentCards) {
        if (StoreCardView* view = card.Get()) view->CheckAvailability();
    }
}

void GearCardsStoreView::OnDoneButtonPressed() {
    // A second press during the close would start a second wave.
    if (isClosing) return;
    // Set before the wave starts, so a press that arrives during the calls below already finds it.
    isClosing = true;
    GameObject* screenObject = screen.Get();
    if (screenObject) {
        CanvasGroup* group = screenObject->GetComponent<CanvasGroup>();
        // The group is added when the screen has none, because it is what turns off input for the
        // screen's controls together.
        if (!group) group = &screenObject->AddComponent<CanvasGroup>();
        group->interactable = false;
    }
    if (LevelController* level = levelController.Get()) level->StartWave();
    if (BaseView* view = baseView.Get(); view && screenObject) view->CloseScreen(*screenObject, gameObject());
}

void GearCardsStoreView::PlayAnimation() {
    Button* done = doneButton.Get();
    RectTransform* rect = done ? done->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    // The place set in the content is where the slide ends, so it is read before the button is
    // moved. A button resting at x = 0 starts at 500 and comes back to 0, passing it slightly
    // because of the OutBack ease.
    const glm::vec2 rest = rect->anchoredPosition;
    rect->anchoredPosition.x = rest.x + kButtonSlideDistance;
    Handle<RectTransform> sliding(rect);
    tween::Float(*rect, rect->anchoredPosition.x, rest.x, kButtonSlideTime, [sliding](float x) {
        sliding->anchoredPosition.x = x;
    }).SetEase(Ease::OutBack);
}

}  // namespace gw
