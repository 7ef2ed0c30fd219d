// The store between waves on the real content: the cards it shows, buying, locks and the done button.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "levels/level_controller.h"
#include "levels/wave_model.h"
#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/base/random.h"
#include "platform/input/pointer_input.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ring/playfield_controller.h"
#include "screens/gear_cards_store_view.h"
#include "screens/store_card_view.h"
#include "screens/wave_preview_view.h"
#include "store/card_model.h"
#include "store/cards_store_controller.h"
#include "support/param_name.h"
#include "support/play_scene.h"

namespace gw {
namespace {

// Wave 1 of level 1: six grunts, the last out by 6.6 s, three coins each.
constexpr double kAllSpawned = 7.0;
// Six grunts at three coins make 18, the purse that the store tests price against: a card at 18
// can be bought, a card at 19 cannot.
constexpr int kFirstWavePay = 18;

// Builds a card for a small catalogue. The name differs from the title ("meleeGear card" against
// "meleeGear"), so a view that mixed up the two would show it. A catalogue of one such card fills
// the three slots with it, which makes the prices in a test predictable.
std::shared_ptr<const CardModel> Card(const std::string& title, int price, float value = 1.0f,
                                      RarityType rarity = RarityType::Common) {
    return std::make_shared<const CardModel>(CardModel{.title = title,
                                                       .name = title + " card",
                                                       .cardValue = value,
                                                       .rarityType = rarity,
                                                       .weight = 1.0f,
                                                       .price = price});
}

class StoreScreenTest : public ::testing::Test {
protected:
    // Registers `click` before a script is parsed, then steps one frame so that the scene's
    // objects have started when a test looks them up.
    StoreScreenTest() {
        RegisterPointerScriptActions(play.run.engine);  // the app's own, as a player's clicks
        play.run.Step();
    }

    void RunScript(const std::string& text) {
        std::string error;
        auto script = Script::Parse(text, play.run.engine.scriptActions(), error);
        // A failed assertion leaves only this helper; the calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(script) << error;
        play.run.engine.SetScript(std::move(*script));
    }
    // Ends the first wave at once; the store opens on that frame.
    void OpenStore(std::vector<std::shared_ptr<const CardModel>> catalogue = {}) {
        // Has to be replaced before the wave ends, because the store draws its cards when it
        // opens. An empty argument keeps the shipped catalogue.
        if (!catalogue.empty()) play.Find<CardsStoreController>().gearCards = std::move(catalogue);
        // The blow waits until the whole wave is on the field. An earlier one would miss the
        // grunts still to come, and the wave would not end there.
        RunScript("at " + std::to_string(kAllSpawned) + " damage-all 1000\n");
        play.run.RunUntil(kAllSpawned + 0.05);
        ASSERT_EQ(Lines("\"screen_opened\"").size(), 1u);
    }
    // Until the cards have popped in and logged themselves.
    void ShowCards() { play.run.RunUntil(kAllSpawned + 0.8); }
    // Clicks at an absolute time on the game clock, not after a delay, so `at` must lie ahead of
    // the current time. The extra 0.05 s lets the press take effect before the test looks.
    void Click(const std::string& name, double at) {
        RunScript("at " + std::to_string(at) + " click " + name + "\n");
        play.run.RunUntil(at + 0.05);
    }

    GearCardsStoreView& Store() { return play.Find<GearCardsStoreView>(); }
    // An index outside the shown cards throws instead of reading past the end.
    StoreCardView& Slot(int i) { return *Store().currentCards.at(static_cast<std::size_t>(i)); }
    // Not the opposite of IsOpen: both need the flag, the button and the lock image to agree, so a
    // card that is only half locked fails either check. Tests therefore ask for the state they
    // expect and do not negate the other one.
    bool IsLocked(int i) {
        StoreCardView& card = Slot(i);
        return !card.isActive && !card.cardButton->interactable && card.lockImage->activeSelf();
    }
    bool IsOpen(int i) {
        StoreCardView& card = Slot(i);
        return card.isActive && card.cardButton->interactable && !card.lockImage->activeSelf();
    }
    // Static because the record is reached through GameController and not through this fixture's
    // scene.
    static int Coins() { return GameController::GameModel().currentlevelCoins; }
    // Matches by substring, so event names are mostly passed with their quotes to keep them from
    // matching inside longer text.
    std::vector<std::string> Lines(const std::string& needle) { return play.run.EventsWith(needle); }
    std::size_t RingSize() { return play.Find<PlayfieldController>().currentGears.size(); }

    // Declared before the scene because the scene is built from it. Members are destroyed in
    // reverse order, so the directory also outlives the run.
    test::TempDir dir;
    test::PlaySceneRun play{dir};
};

// Which cards are drawn is left open: each slot is compared with its own model, so the test holds
// for whatever the shipped catalogue deals.
TEST_F(StoreScreenTest, ThreeCardsFromTheShippedCatalogueWithTheirTextsIconsAndFrames) {
    OpenStore();
    ShowCards();
    ASSERT_EQ(Store().currentCards.size(), 3u);
    const auto logged = Lines("\"store_card\"");
    // One line per slot, in slot order, which lets the loop pair line i with card i.
    ASSERT_EQ(logged.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        StoreCardView& card = Slot(i);
        ASSERT_NE(card.cardModel, nullptr);
        const CardModel& model = *card.cardModel;
        EXPECT_EQ(card.gameObject().name(), "StoreCard" + std::to_string(i));
        EXPECT_EQ(card.cardTitleText->text, model.name);
        EXPECT_EQ(card.cardPriceText->text, std::to_string(model.price));
        EXPECT_EQ(card.cardRarityText->text, RarityTypeName(model.rarityType));
        EXPECT_EQ(card.cardIconImage->sprite, model.title) << "the icon is found by the card's title";
        EXPECT_EQ(card.cardRarityImage->sprite, RarityTypeName(model.rarityType));
        // Only the price decides: a card at 18 or less is active, a dearer one is shown locked.
        EXPECT_EQ(card.isActive, model.price <= kFirstWavePay) << model.name;
        const std::string& line = logged[static_cast<std::size_t>(i)];
        EXPECT_NE(line.find("\"slot\":" + std::to_string(i)), std::string::npos) << line;
        EXPECT_NE(line.find("\"title\":\"" + model.title + "\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"price\":" + std::to_string(model.price)), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("\"rarity\":\"") + RarityTypeName(model.rarityType) + "\""), std::string::npos);
        EXPECT_NE(line.find(std::string("\"active\":") + (card.isActive ? "true" : "false")), std::string::npos);
    }
    EXPECT_FALSE(play.Find<GameController>().isPlayingLevel) << "the store pauses the level";
}

// The last kill's coins are paid after the store opens: a card priced at the
// whole wave's pay must still be for sale.
TEST_F(StoreScreenTest, ACardPricedAtExactlyTheCoinsIsForSale) {
    OpenStore({Card("meleeGear", kFirstWavePay)});
    ShowCards();
    ASSERT_EQ(Coins(), kFirstWavePay);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsOpen(i)) << i;
    // Buying the middle card takes 18 - 18 = 0 coins, so its neighbours at the same price must
    // lock although they were not touched.
    Click("StoreCard1", kAllSpawned + 1.0);
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(IsLocked(0));
    EXPECT_TRUE(IsLocked(2));
}

// Three slots of one card: each purchase locks what the coins left no longer cover.
struct PurchaseCase {
    const char* label;
    int price;
    // A click may hit a card that an earlier purchase has locked, so this can be longer than
    // `bought`.
    std::vector<int> clicks;  // slots, in order
    int coinsAfter;
    std::vector<bool> lockedAfter;  // per slot
    int bought;
};

// Found by GoogleTest when it prints a parameter, so a failing case is named by its label and not
// dumped as raw bytes.
void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface adds the parameter to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in a second copy of that base.
class StorePurchases : public StoreScreenTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(StorePurchases, EachPurchaseLocksOnlyTheCardsTheCoinsNoLongerCover) {
    const PurchaseCase& c = GetParam();
    OpenStore({Card("rangeGear", c.price)});
    ShowCards();
    const std::size_t before = RingSize();
    std::string script;
    double at = kAllSpawned + 1.0;
    // Puts the clicks in one script, 0.2 s apart. For {2, 0, 1} they fall at 8.0, 8.2 and 8.4 s,
    // and `at` ends at 8.6 s, past the last of them.
    for (int slot : c.clicks) {
        script += "at " + std::to_string(at) + " click StoreCard" + std::to_string(slot) + "\n";
        at += 0.2;
    }
    RunScript(script);
    play.run.RunUntil(at);
    EXPECT_EQ(Coins(), c.coinsAfter);
    for (int i = 0; i < 3; ++i) {
        const bool locked = c.lockedAfter[static_cast<std::size_t>(i)];
        EXPECT_TRUE(locked ? IsLocked(i) : IsOpen(i)) << "slot " << i;
    }
    EXPECT_EQ(Lines("\"card_bought\"").size(), static_cast<std::size_t>(c.bought));
    EXPECT_EQ(Lines(R"("clip":"cardSelected")").size(), static_cast<std::size_t>(c.bought));
    // These cards have a value of 1, so a sale adds exactly one gear to the ring.
    EXPECT_EQ(RingSize(), before + static_cast<std::size_t>(c.bought));
}

// The coins start at 18. At price 9 the first sale leaves 9, enough for one more, and the third
// click finds a locked card. At price 10 the 8 left cover nothing. At price 4 the 14 left keep the
// other two open, but the bought slot locks all the same.
INSTANTIATE_TEST_SUITE_P(
    Store, StorePurchases,
    ::testing::Values(PurchaseCase{"AllThree", 6, {0, 1, 2}, 0, {true, true, true}, 3},
                      PurchaseCase{"TheSecondLocksTheThird", 9, {2, 0, 1}, 0, {true, true, true}, 2},
                      PurchaseCase{"WhatIsLeftCoversNobody", 10, {1, 0}, 8, {true, true, true}, 1},
                      PurchaseCase{"WhatIsLeftCoversTheOthers", 4, {0}, 14, {true, false, false}, 1},
                      PurchaseCase{"TooDearFromTheStart", 19, {0, 1}, kFirstWavePay, {true, true, true}, 0}),
    test::LabelName());

TEST_F(StoreScreenTest, BuyingPaysThePriceSoundsAndInsertsTheCardsGears) {
    OpenStore({Card("teslaGear", 7, 2.7f, RarityType::Rare)});
    ShowCards();
    const std::size_t before = RingSize();
    // A price of 7 leaves 18 - 7 = 11 coins, the figure that the sale line and the HUD event must
    // both carry.
    Click("StoreCard2", kAllSpawned + 1.0);
    EXPECT_EQ(Coins(), kFirstWavePay - 7);
    const auto bought = Lines("\"card_bought\"");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_NE(bought[0].find(R"("slot":2,"title":"teslaGear","price":7,"coins":11)"), std::string::npos) << bought[0];
    EXPECT_EQ(Lines(R"("clip":"cardSelected")").size(), 1u);
    // The card's value sets how many gears go in, with the fraction dropped: 2.7 gives two, not
    // three.
    EXPECT_EQ(RingSize(), before + 2) << "the integer part of 2.7";
    const auto inserted = Lines("\"gear_inserted\"");
    ASSERT_EQ(inserted.size(), 2u);
    for (const std::string& line : inserted) EXPECT_NE(line.find(R"("title":"teslaGear")"), std::string::npos);
    EXPECT_NE(Lines(R"("OnCoinsUpdateEventHandler","coins":11)").size(), 0u) << "the HUD hears of it";
    EXPECT_TRUE(IsLocked(2)) << "a card is bought once";
    EXPECT_TRUE(IsOpen(0));
    // The bought card greys out.
    play.run.RunUntil(kAllSpawned + 1.6);
    // Read once the tint has had time to settle: half brightness on the sold card, full on one
    // that can still be bought.
    EXPECT_NEAR(Slot(2).cardRarityImage->color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(Slot(0).cardRarityImage->color.r, 1.0f, 1e-3f);
}

TEST_F(StoreScreenTest, ALockedCardTakesNoClick) {
    // One coin above the wave's pay, so the three slots are locked from the start.
    OpenStore({Card("areaGear", kFirstWavePay + 1)});
    ShowCards();
    const std::size_t before = RingSize();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsLocked(i)) << i;
    Click("StoreCard0", kAllSpawned + 1.0);
    // A direct call does not pass through the button, so the card itself has to refuse. The checks
    // below cover both attempts: coins, ring, sale line, sound and event must be as if nothing had
    // happened.
    Slot(1).OnCardButtonPressed();  // not even when called straight
    EXPECT_EQ(Coins(), kFirstWavePay);
    EXPECT_EQ(RingSize(), before);
    EXPECT_TRUE(Lines("\"card_bought\"").empty());
    EXPECT_TRUE(Lines("cardSelected").empty());
    EXPECT_TRUE(Lines("OnGearCardActivationEventHandler").empty());
}

TEST_F(StoreScreenTest, DonePressedTwiceStartsOneWaveAndTheClosingStoreSellsNothing) {
    OpenStore({Card("meleeGear", 5)});
    ShowCards();
    // The first wave has already logged its start, so the test compares with this count and not
    // with zero.
    const std::size_t wavesBefore = Lines("OnWaveStartEventHandler").size();
    // The store starts closing at 9 s. The second Done and the card click both arrive while it is
    // still sliding away and would find its buttons on screen.
    RunScript("at 9 click DoneButton\nat 9.1 click DoneButton\nat 9.2 click StoreCard0\n");
    play.run.RunUntil(9.3);
    // A third press, made without the button. It has to come before about 9.4 s, when the store is
    // removed and the lookup would fail.
    Store().OnDoneButtonPressed();  // however the press arrives
    EXPECT_EQ(Lines("OnWaveStartEventHandler").size(), wavesBefore + 1);
    // Waves count from zero, so 1 is the second wave; a press counted twice would have moved on to
    // 2.
    EXPECT_EQ(play.Find<LevelController>().currentLevelWave, 1);
    EXPECT_TRUE(play.Find<GameController>().isPlayingLevel);
    EXPECT_TRUE(Lines("\"card_bought\"").empty());
    EXPECT_EQ(Coins(), kFirstWavePay) << "unspent coins stay with the level";
    EXPECT_EQ(Lines("\"screen_closed\"").size(), 1u);
    // Gone 0.4 s after the press, and its cards no longer hear purchases.
    play.run.RunUntil(9.45);
    EXPECT_EQ(FindObjectOfType<GearCardsStoreView>(play.run.scene()), nullptr);
    EXPECT_EQ(FindObjectOfType<StoreCardView>(play.run.scene()), nullptr);
    // Cards subscribe to this event to learn of purchases. One left behind would be called after
    // its object is gone.
    EXPECT_EQ(play.Find<GameController>().OnGearCardActivationEventHandler.SubscriberCount(), 0u);
}

TEST_F(StoreScreenTest, CardsPopInThenTheirIconsAndTheDoneButtonSlidesIn) {
    // OpenStore would run some frames past the opening, too late to see the start of the pop-in.
    // The loop after this line stops on the opening frame, and its time limit keeps it from
    // running forever if the store does not open.
    RunScript("at " + std::to_string(kAllSpawned) + " damage-all 1000\n");
    while (Lines("\"screen_opened\"").empty() && play.run.engine.clock().time < kAllSpawned + 1.0) play.run.Step();
    play.run.Step();  // the store starts
    ASSERT_EQ(Store().currentCards.size(), 3u);
    RectTransform& done = *Store().doneButton->gameObject().GetComponent<RectTransform>();
    // The button rests at x = 0, so a start beyond 400 puts it well to the right.
    EXPECT_GT(done.anchoredPosition.x, 400.0f) << "from the right";
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(Slot(i).transform().localScale().x, 0.5f) << i << ": a frame into its pop-in";
        EXPECT_NEAR(Slot(i).cardIconImage->transform().localScale().x, 0.25f, 1e-4f) << i;
    }
    // Between the two stages: cards have reached full size by 0.6 s, while their icons, which
    // start later, are still short of it.
    play.run.RunUntil(kAllSpawned + 0.6);  // the cards are in; their icons are growing
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Slot(i).transform().localScale().x, 1.0f, 1e-4f) << i;
        EXPECT_LT(Slot(i).cardIconImage->transform().localScale().x, 0.99f) << i;
    }
    play.run.RunUntil(kAllSpawned + 1.2);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Slot(i).cardIconImage->transform().localScale().x, 1.0f, 1e-4f) << i;
    EXPECT_NEAR(done.anchoredPosition.x, 0.0f, 1e-3f);
    // The three cards sit side by side, apart.
    EXPECT_LT(Slot(0).gameObject().GetComponent<RectTransform>()->anchoredPosition.x,
              Slot(1).gameObject().GetComponent<RectTransform>()->anchoredPosition.x);
    EXPECT_LT(Slot(1).gameObject().GetComponent<RectTransform>()->anchoredPosition.x,
              Slot(2).gameObject().GetComponent<RectTransform>()->anchoredPosition.x);
}

TEST_F(StoreScreenTest, ACardShownStartsAsADotWithItsIconAQuarterSize) {
    OpenStore();
    ShowCards();
    StoreCardView& card = Slot(0);
    // Setting the view again on a card that has already popped in must put it back to the starting
    // scales, 1/999 for the card and a quarter for its icon. No frame is stepped, so the animation
    // has not yet moved them.
    card.SetView(Card("rangeGear", 1), "rangeGear", "Common");
    EXPECT_NEAR(card.transform().localScale().x, 1.0f / 999.0f, 1e-6f);
    EXPECT_NEAR(card.cardIconImage->transform().localScale().x, 0.25f, 1e-6f);
}

// The coming wave, by kind: an icon of its body and the expected count.
TEST_F(StoreScreenTest, ShowsTheComingWaveWithAnIconAndACountPerKind) {
    OpenStore();
    // Checks the handle itself before it is dereferenced on the next line.
    ASSERT_NE(Store().wavePreview.Get(), nullptr);
    WavePreviewView& preview = *Store().wavePreview;
    const LevelController& level = play.Find<LevelController>();
    // The counter already points at the coming wave while the store is open, so the preview and
    // waves[1] describe the same one.
    ASSERT_EQ(level.currentLevelWave, 1);
    ASSERT_EQ(level.currentLevel->waves[1].unitsAmount, 16) << "the shipped second wave: sixteen grunts";
    ASSERT_EQ(preview.entries.size(), 1u);
    EXPECT_EQ(preview.entries[0]->iconImage->sprite, "EnemyGrunt");
    // The text is the multiplication sign U+00D7 followed by the count, not the letter x.
    EXPECT_EQ(preview.entries[0]->countText->text, "\u00d716");
    const auto logged = Lines("\"wave_preview\"");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(R"("wave":1,"units":"grunt:16")"), std::string::npos) << logged[0];

    // Shown again for a mixed wave, the row is replaced and centred.
    WaveModel mixed;
    mixed.unitsAmount = 11;
    // Weights of 6 and 3 out of 9 share eleven units as 7.33 and 3.67, shown as 7 and 4, which
    // still add up to 11. The brute's weight is zero, so it gets no entry at all.
    mixed.unitsWeights = {{"grunt", 6.0f}, {"runner", 3.0f}, {"brute", 0.0f}};
    preview.Show(mixed, 4);
    play.run.Step();  // the old row's objects go at the end of the frame
    ASSERT_EQ(preview.entries.size(), 2u);
    // Two entries are centred on the row, half a spacing to either side of zero.
    const struct {
        const char* icon;
        const char* count;
        float x;
    } expected[] = {{"EnemyGrunt", "\u00d77", -preview.entrySpacing / 2.0f},
                    {"EnemyRunner", "\u00d74", preview.entrySpacing / 2.0f}};
    for (std::size_t i = 0; i < 2; ++i) {
        const WaveEntryView& entry = *preview.entries[i];
        EXPECT_EQ(entry.iconImage->sprite, expected[i].icon) << i;
        EXPECT_EQ(entry.countText->text, expected[i].count) << i;
        EXPECT_FLOAT_EQ(entry.gameObject().GetComponent<RectTransform>()->anchoredPosition.x, expected[i].x) << i;
    }
    // Counts the child objects as well as the list, since old entries could drop out of `entries`
    // and still be drawn.
    EXPECT_EQ(preview.transform().childCount(), 2u) << "the first row is gone";
    EXPECT_NE(Lines("\"wave_preview\"").back().find(R"("wave":4,"units":"grunt:7 runner:4")"), std::string::npos);
}

// Counting ahead must not draw: the fight's random stream, and so the log, stay as they were.
TEST_F(StoreScreenTest, PreviewingAWaveDrawsNothingFromTheRandomStream) {
    OpenStore();
    WaveModel wave;
    // Five units over two equal weights come to 2.5 apiece, so the odd unit has to be given to one
    // kind without a random draw.
    wave.unitsAmount = 5;
    wave.unitsWeights = {{"grunt", 1.0f}, {"runner", 1.0f}};
    // A copy of the generator, taken before the preview. The comparison below draws from copies
    // only and leaves the engine's own stream where it was.
    Random untouched = play.run.engine.random();
    Store().wavePreview->Show(wave, 1);
    Random after = play.run.engine.random();
    // Two generators in the same state give the same numbers; a single draw made by Show would put
    // them out of step.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after.NextU64(), untouched.NextU64());
}

// The comparison is case-sensitive and takes no near match: "RangeGear" finds nothing although
// "rangeGear" is in the list, just like a name that is absent.
TEST_F(StoreScreenTest, IconLookupIsByExactName) {
    const std::vector<std::string> names = {"meleeGear", "rangeGear"};
    EXPECT_EQ(GearCardsStoreView::GetIconByTitle(names, "rangeGear"), "rangeGear");
    EXPECT_EQ(GearCardsStoreView::GetIconByTitle(names, "RangeGear"), "");
    EXPECT_EQ(GearCardsStoreView::GetIconByTitle(names, "ghostGear"), "");
}

}  // namespace
}  // namespace gw
