// The bot's store visits and its report at the end of the level.
#include "content/bot/bot_player.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/bot/bot_policy.h"
#include "content/bot/bot_view.h"
#include "content/content_loader.h"
#include "content/input/scripted_drag.h"
#include "core/game_controller.h"
#include "levels/level_controller.h"
#include "levels/wave_model.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/inject/template.h"
#include "platform/input/pointer_input.h"
#include "platform/render/camera.h"
#include "platform/scene/find_object.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "screens/gear_cards_store_view.h"
#include "screens/result_views.h"
#include "screens/store_card_view.h"
#include "store/card_model.h"
#include "store/rarity_type.h"

namespace gw {

// Plays a level by watching the scene and starting routines that act through pointer input. Update
// looks for a result first, then for a tutorial to close, a ring to rearrange and a store to
// visit. Arrange and Shop turn what is on screen into plain data, ask the policy for a decision
// and carry it out with drags or clicks. The routines span many frames, so they hold handles and
// check them again after waiting. Once a result view appears, Report stops them all and Update
// does nothing more.
void BotPlayer::Update() {
    if (isReported_) return;
    if (FindObjectOfType<VictoryView>(scene())) return Report("victory");
    if (FindObjectOfType<DefeatView>(scene())) return Report("defeat");
    if (GameObject* close = scene().Find("TutorialCloseButton"); close && close->Id() != tutorialClose_) {
        // Remembering the id starts one dismissal per button, not one on each update while it
        // stays open.
        tutorialClose_ = close->Id();
        if (Button* button = close->GetComponent<Button>()) StartRoutine(DismissTutorial(Handle<Button>(button)));
    }
    if (!isArranging_ && services().clock().time >= nextLook_ && CanDrag()) {
        // The interval counts from the start of a look. If a look takes longer than that, the next
        // may begin as soon as isArranging_ clears.
        nextLook_ = services().clock().time + static_cast<double>(kLookAtTheRing);
        StartRoutine(Arrange());
    }
    GearCardsStoreView* store = FindObjectOfType<GearCardsStoreView>(scene());
    if (!store || store->isClosing || store->Id() == shopping_) return;
    // Set before the routine starts, so a store that stays open is visited once. A later store
    // with another id gets its own visit.
    shopping_ = store->Id();
    StartRoutine(Shop(Handle<GearCardsStoreView>(store)));
}

// Dragging is allowed only while a level is being played and no store or result view is present.
bool BotPlayer::CanDrag() {
    const GameController* game = FindObjectOfType<GameController>(scene());
    return game && game->isPlayingLevel && !FindObjectOfType<GearCardsStoreView>(scene()) &&
           !FindObjectOfType<VictoryView>(scene()) && !FindObjectOfType<DefeatView>(scene());
}

Routine BotPlayer::Arrange() {
    isArranging_ = true;
    // CanDrag is asked again before each drag, since a store or a result may have appeared during
    // the waits.
    for (int drag = 0; drag < kMaxDragsPerLook && policy && CanDrag(); ++drag) {
        const PlayfieldController* ring = FindObjectOfType<PlayfieldController>(scene());
        const Camera* camera = Camera::main(scene());
        if (!ring || !camera || !Content()) break;
        const std::vector<SlotSwap> swaps = policy->ChooseSwaps(SeeRing(*ring, *content_));
        if (swaps.empty()) break;
        // Only the first swap is used. The ring is read again after the drag and the policy
        // decides afresh, so later swaps never act on an outdated order.
        const SlotSwap swap = swaps.front();
        const int n = static_cast<int>(ring->currentGears.size());
        // Checked before the casts below, where -1 would become a huge index.
        if (swap.from < 0 || swap.from >= n || swap.to < 0 || swap.to >= n || swap.from == swap.to) break;
        const Gear* from = ring->currentGears[static_cast<std::size_t>(swap.from)].Get();
        const Gear* to = ring->currentGears[static_cast<std::size_t>(swap.to)].Get();
        if (!from || !to) break;
        services().eventLog().Write("bot_drag", {{"from", swap.from}, {"to", swap.to}, {"title", from->title}});
        ScriptedDrag& pointer = scene().CreateObject("BotDrag").AddComponent<ScriptedDrag>();
        pointer.from = glm::vec2(camera->WorldToScreenPoint(from->transform().position()));
        pointer.to = glm::vec2(camera->WorldToScreenPoint(to->transform().position()));
        // Across the ring's empty middle, so the held gear meets no gear but the one it is dropped on.
        const GameObject* middle = ring->slotParent.Get();
        // Without a slot parent the path goes through the world origin.
        pointer.via = glm::vec2(camera->WorldToScreenPoint(middle ? middle->transform().position() : glm::vec3(0.0f)));
        // The drag object is created here but may disappear between frames. The handle turns false
        // when it does, which is how the loop knows the drag has ended.
        const Handle<ScriptedDrag> held(&pointer);
        while (held) co_await NextFrame{};
        co_await WaitSeconds{kLetTheRingSettle};
    }
    // Every break above leads here; returning early instead would keep Update from starting
    // another look.
    isArranging_ = false;
}

const GameContent* BotPlayer::Content() {
    // Loaded on first need and then kept. A failed load leaves content_ null, so the next call
    // tries again.
    if (!content_) content_ = services().templates().LoadAsset<GameContent>("GameContent");
    return content_.get();
}

Routine BotPlayer::Shop(Handle<GearCardsStoreView> store) {
    co_await WaitSeconds{kLookAtTheStore};
    // The store may have closed during the wait, so the handle is tested before its cards are
    // read.
    if (!store || !policy) co_return;
    std::vector<StoreOffer> offers;
    for (const Handle<StoreCardView>& handle : store->currentCards) {
        const StoreCardView* card = handle.Get();
        if (!card || !card->cardModel) continue;
        StoreOffer offer{card->slot, card->cardModel->title, RarityTypeName(card->cardModel->rarityType),
                         card->cardModel->price, card->isActive};
        offer.gears = card->cardModel->GearCount();
        if (Content()) DescribeOffer(offer, *content_);
        offers.push_back(offer);
    }
    // Read once, before any click, so the policy plans the whole visit from this sum.
    const int coins = GameController::GameModel().currentlevelCoins;
    const PlayfieldController* ring = FindObjectOfType<PlayfieldController>(scene());
    // Without a ring or content the policy gets an empty view and still chooses cards.
    const RingView seen = ring && Content() ? SeeRing(*ring, *content_) : RingView{};
    // The choice is made once per visit, and the slots are clicked in the order the policy
    // returned them.
    for (const int slot : policy->ChooseCards(offers, coins, seen, services().random())) {
        if (!store) co_return;
        // Looked up by slot on each pass, because the card list may have changed since the offers
        // were gathered.
        auto it = std::find_if(store->currentCards.begin(), store->currentCards.end(),
                               [slot](const Handle<StoreCardView>& c) { return c && c->slot == slot; });
        // A card the coins no longer cover is locked: the click is skipped, as a player would.
        if (it == store->currentCards.end() || !(*it)->isActive) continue;
        if (const Button* button = (*it)->cardButton.Get()) PointerInput::Of(scene()).Click(*button);
        co_await WaitSeconds{kBetweenClicks};
    }
    if (!store) co_return;
    // Clicked even when nothing was bought, so the visit does not leave the store waiting.
    if (const Button* done = store->doneButton.Get()) PointerInput::Of(scene()).Click(*done);
}

Routine BotPlayer::DismissTutorial(Handle<Button> close) {
    co_await WaitSeconds{kReadTheTutorial};
    if (const Button* button = close.Get()) PointerInput::Of(scene()).Click(*button);
}

void BotPlayer::Report(const char* result) {
    // Set first, so later updates return at once and only one result is reported. Stopping the
    // routines then ends any look or store visit midway.
    isReported_ = true;
    StopAllRoutines();
    const LevelController* level = FindObjectOfType<LevelController>(scene());
    const int waves = level && !level->levels.empty() ? static_cast<int>(level->levels.front()->waves.size()) : 0;
    // The wave index counts from zero and the report from one, capped at the total. With 10 waves,
    // index 3 gives 4, and index 10 gives 10 rather than 11. Without a level both numbers are 0.
    const int wave = level ? std::min(level->currentLevelWave + 1, waves) : 0;
    const int index = scene().index();
    // Copied into strings because the lambda below may run after this method has returned. It
    // captures values, not this object; only the log is held by reference.
    const std::string outcome = result;
    const std::string policyName = policy ? policy->name() : "none";
    EventLog& log = services().eventLog();
    // Written at the end of the frame, after anything else the frame logs.
    auto write = [&log, index, outcome, wave, waves, policyName] {
        log.Write("level_result", {{"scene", index},
                                   {"level", index - 1},
                                   {"result", outcome},
                                   {"wave", wave},
                                   {"waves", waves},
                                   {"policy", policyName}});
    };
    // With endRun set, the log entry is handed over for it to write; otherwise it is written right
    // away and the run goes on.
    if (endRun) {
        endRun(outcome, write);
    } else {
        write();
    }
}

}  // namespace gw
