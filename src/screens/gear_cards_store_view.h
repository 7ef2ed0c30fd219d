// The store screen between waves: three drawn cards and the done button.
#pragma once

#include <string>
#include <vector>

#include "platform/flow/event.h"
#include "platform/scene/object.h"
#include "ui/screen_view.h"

namespace gw {

class BaseView;
class Button;
class CardsStoreController;
class GameController;
class LevelController;
class StoreCardView;
class Template;
class WavePreviewView;

class GearCardsStoreView : public ScreenView {
public:
    static constexpr int kCardsPerVisit = 3;

    // Set with the content.
    std::vector<std::string> icons;        // gear icon sprite names, one per gear title
    std::vector<std::string> rarityIcons;  // frame sprite names, named after the rarities
    const Template* cardPrefab = nullptr;  // its root carries a StoreCardView
    Handle<GameObject> cardsParent;
    float cardSpacing = 290.0f;  // between card centres along the row
    Handle<Button> doneButton;
    Handle<WavePreviewView> wavePreview;  // may be empty

    std::vector<Handle<StoreCardView>> currentCards;  // creation order
    // Set by the first done press: the store takes no more clicks while it closes.
    bool isClosing = false;

    Handle<CardsStoreController> cardsController;  // received
    Handle<GameController> gameController;         // received
    Handle<LevelController> levelController;       // received
    Handle<BaseView> baseView;                     // received

    GearCardsStoreView() { screenType = ScreenType::GearCardsStore; }

    void Inject(const Container& container) override;
    void Start() override;

    // The first name equal to `title`, or empty.
    static std::string GetIconByTitle(const std::vector<std::string>& names, const std::string& title);
    void CheckLocks();
    void OnDoneButtonPressed();

private:
    void CreateGearCards();
    void ShowComingWave();
    void PlayAnimation();

    Subscription done_;
    Subscription activation_;
};

}  // namespace gw
