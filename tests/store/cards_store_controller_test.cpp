// The card catalogue: weighted draws, and activating a card inserts its gears.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "core/game_controller.h"
#include "platform/inject/container.h"
#include "platform/scene/find_object.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "store/card_model.h"
#include "store/cards_store_controller.h"
#include "support/gear_table.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Puts hand-made cards into a store, draws or activates them, and reads the outcome from the drawn
// titles, the ring's list of gears and the recorded events. The fixture builds the hub, the
// playfield and the store, steps one frame and then adds the main gear, so each test starts with
// one gear in the ring. Draw tests fill gearCards first, as SelectGearCard works from that list.
// Activation tests pass their card straight to ActivateGearCard, so there the catalogue plays no
// part.
std::shared_ptr<const CardModel> Card(const std::string& title, float weight, float value = 1.0f, int price = 5) {
    return std::make_shared<const CardModel>(CardModel{.title = title,
                                                       .name = title + " card",
                                                       .cardValue = value,
                                                       .rarityType = RarityType::Common,
                                                       .weight = weight,
                                                       .price = price});
}

// A ring of plain gears, the hub and the store controller, bound as a scene installs them.
class CardsStoreTest : public ::testing::Test {
protected:
    CardsStoreTest()
        : table(4),
          run(
              [this](Scene& s) {
                  auto& game = s.CreateObject("Game").AddComponent<GameController>();
                  auto& playfield = s.CreateObject("Playfield").AddComponent<PlayfieldController>();
                  playfield.gears = table.templates;
                  playfield.slotParent = Handle<GameObject>(s.CreateObject("Slots"));
                  auto& cards = s.CreateObject("Cards").AddComponent<CardsStoreController>();
                  s.container().BindInstance(game);
                  s.container().BindInstance(playfield);
                  s.container().BindInstance(cards);
              },
              test::RecordingEvents()) {
        // The scene's objects get a frame to start before the ring is asked to take its first
        // gear.
        run.Step();
        store = FindObjectOfType<CardsStoreController>(run.scene());
        ring = FindObjectOfType<PlayfieldController>(run.scene());
        // The main gear is the one that counts start from: a test that inserts nothing still finds
        // one gear in the ring.
        ring->AddNewGear("mainGear", false);
    }

    // How often each title comes up in `draws` draws.
    std::map<std::string, int> Draw(int draws) {
        std::map<std::string, int> seen;
        for (int i = 0; i < draws; ++i) {
            // A draw without a card is counted under its own title, so it shows up in the totals
            // and does not crash the loop.
            const auto card = store->SelectGearCard();
            seen[card ? card->title : "none"] += 1;
        }
        return seen;
    }

    // Counts over the whole life of the run, so a test with several cases has to compare the
    // number before and after each one.
    int Activations() { return static_cast<int>(run.EventsWith("OnGearCardActivationEventHandler").size()); }

    // Declared before run because the scene is built from this table's templates: members are
    // created in order, so the table must be ready first.
    test::GearTable table;
    test::TestEngine run;
    CardsStoreController* store = nullptr;
    PlayfieldController* ring = nullptr;
};

TEST_F(CardsStoreTest, DrawsFollowTheWeights) {
    // The weights add up to 10, which makes the expected shares 1/10, 3/10 and 6/10. They need not
    // add up to 1.
    store->gearCards = {Card("gear1", 1.0f), Card("gear2", 3.0f), Card("gear3", 6.0f)};
    constexpr int kDraws = 20000;
    const auto seen = Draw(kDraws);
    const std::map<std::string, double> expected = {{"gear1", 0.1}, {"gear2", 0.3}, {"gear3", 0.6}};
    for (const auto& [title, share] : expected) {
        // Five standard deviations of a binomial share: a wrong weight is far outside.
        const double sigma = std::sqrt(share * (1.0 - share) / kDraws);
        // A title that was never drawn counts as 0 and fails the comparison, where at() on its own
        // would throw.
        EXPECT_NEAR(seen.count(title) ? seen.at(title) / double(kDraws) : 0.0, share, 5 * sigma) << title;
    }
    EXPECT_FALSE(seen.count("none"));
}

TEST_F(CardsStoreTest, CardsWithoutAPositiveWeightAreNeverDrawn) {
    struct Case {
        const char* label;
        float weight;
    } cases[] = {{"zero", 0.0f}, {"negative", -4.0f}, {"not a number", std::numeric_limits<float>::quiet_NaN()}};
    for (const Case& c : cases) {
        // The useless card stands both before and after the good one, so a draw that falls back on
        // the first or the last entry is caught as well.
        store->gearCards = {Card("gear1", c.weight), Card("gear2", 1.0f), Card("gear3", c.weight)};
        const auto seen = Draw(500);
        EXPECT_EQ(seen.size(), 1u) << c.label;
        EXPECT_EQ(seen.count("gear2") ? seen.at("gear2") : 0, 500) << c.label;
    }
}

TEST_F(CardsStoreTest, DrawsAreIndependentAndLeaveTheCatalogueAsItWas) {
    store->gearCards = {Card("gear1", 1.0f)};
    // Compares the pointers, so the draw must hand out the catalogue's own card and not an equal
    // copy. Three draws from one card also show that a drawn card is not used up.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store->SelectGearCard(), store->gearCards[0]);  // the same card each slot
    EXPECT_EQ(store->gearCards.size(), 1u);
}

TEST_F(CardsStoreTest, NothingToDrawGivesNoCard) {
    store->gearCards = {};
    EXPECT_EQ(store->SelectGearCard(), nullptr);
    // The list is not empty here, but it holds only a card of weight 0 and a null entry. The draw
    // must pass over both and still return no card.
    store->gearCards = {Card("gear1", 0.0f), nullptr};
    EXPECT_EQ(store->SelectGearCard(), nullptr);
}

TEST_F(CardsStoreTest, ActivationInsertsTheIntegerPartOfTheValueThenRaisesOnce) {
    struct Case {
        // The fraction is dropped and not rounded, so 2.7 gives 2 gears and 0.9 gives none. A
        // negative, infinite or undefined value inserts none either.
        float value;
        int gears;
    } cases[] = {{1.0f, 1},
                 {2.7f, 2},
                 {3.0f, 3},
                 {0.9f, 0},
                 {-2.0f, 0},
                 {std::numeric_limits<float>::infinity(), 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        // The ring keeps the gears of earlier cases, so each case measures its growth from here.
        const std::size_t before = ring->currentGears.size();
        const int raised = Activations();
        // Starts at -1 so that an event that never came differs from one that came with 0 gears
        // inserted.
        int raisedAfterGears = -1;
        // Records the ring's growth at the moment of the event. An event raised after the first of
        // 3 gears would store 1 and fail. The callback refers to locals of this pass of the loop,
        // so the subscription is kept in the same scope.
        Subscription check =
            FindObjectOfType<GameController>(run.scene())->OnGearCardActivationEventHandler.Subscribe([&] {
                raisedAfterGears = static_cast<int>(ring->currentGears.size() - before);
            });
        store->ActivateGearCard(*Card("gear2", 1.0f, c.value));
        EXPECT_EQ(ring->currentGears.size() - before, static_cast<std::size_t>(c.gears)) << c.value;
        EXPECT_EQ(raisedAfterGears, c.gears) << c.value << ": raised after every gear is in";
        EXPECT_EQ(Activations() - raised, 1) << c.value;
        for (std::size_t i = before; i < ring->currentGears.size(); ++i) {
            EXPECT_EQ(ring->currentGears[i]->title, "gear2");
        }
    }
}

TEST_F(CardsStoreTest, ActivatingTwiceInsertsTwiceAndLeavesTheCoinsAlone) {
    // Seven coins would cover the price of 5 once. If activation charged for the card, 2 or fewer
    // would be left, so a final 7 shows that paying is not part of it.
    GameController::GameModel().currentlevelCoins = 7;
    const auto card = Card("gear1", 1.0f, 2.0f, 5);
    store->ActivateGearCard(*card);
    // The same card object is used again, so the first activation may not use it up. Each one
    // inserts 2 gears.
    store->ActivateGearCard(*card);
    EXPECT_EQ(ring->currentGears.size(), 5u);  // the main gear and four
    EXPECT_EQ(run.EventsWith("gear_inserted").size(), 4u);
    EXPECT_EQ(GameController::GameModel().currentlevelCoins, 7);
}

TEST_F(CardsStoreTest, ACardForAnUnknownGearInsertsNothingButStillRaises) {
    // No gear template has this title, so neither of the 2 gears the value asks for goes in and
    // the main gear stays alone. The event is still raised once, so its listeners cannot take it
    // as proof of a new gear.
    store->ActivateGearCard(*Card("ghost", 1.0f, 2.0f));
    EXPECT_EQ(ring->currentGears.size(), 1u);
    EXPECT_EQ(Activations(), 1);
}

}  // namespace
}  // namespace gw
