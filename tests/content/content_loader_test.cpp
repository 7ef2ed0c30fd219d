// The shipped content loads, and broken content names the file, entry and field.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/content_loader.h"
#include "levels/wave_model.h"
#include "store/card_model.h"
#include "support/temp_dir.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

// Loads the shipped data folder through the same LoadGameContent call that the broken-folder test
// at the end uses, then checks the parts the other content depends on: the main gear's place, the
// number of levels and a full set of cards. The size checks with GE are lower bounds, so adding
// gears or enemies doesn't break them, while the level count is exact.
TEST(ContentLoader, ShippedContentLoads) {
    std::string error;
    const auto content = LoadGameContent(std::string(GW_TEST_CONTENT_DIR) + "/data", error);
    // This has to be a fatal check, because the lines below dereference content. On failure the
    // loader's message is printed, which names the file and field at fault.
    ASSERT_TRUE(content) << error;
    // Index 0 is reserved for the main gear. The card loop below starts at 1 because of this, and
    // a card for the main gear is rejected by the loader.
    EXPECT_EQ(content->gears.front()->title, "mainGear");
    EXPECT_GE(content->gears.size(), 7u);
    EXPECT_GE(content->enemies.size(), 3u);
    EXPECT_EQ(content->levels.size(), 10u);
    EXPECT_GE(content->stress.ring.size(), 30u) << "the stress ring is a crowd of gears";
    // Attacks are looked up by title, and gears and enemies share that one table. The sizes add up
    // only if each unit has its own entry, so a title used by both a gear and an enemy would make
    // this fail.
    EXPECT_EQ(content->attacks.size(), content->gears.size() + content->enemies.size());
    // A card per buyable gear kind and rarity.
    std::set<std::pair<std::string, RarityType>> offered;
    // The set drops a repeated pair of title and rarity. If two cards offered the same gear at the
    // same rarity, the set would end up smaller than the card list and the next check would fail.
    for (const auto& card : content->cards) offered.insert({card->title, card->rarityType});
    EXPECT_EQ(offered.size(), content->cards.size()) << "no kind and rarity twice";
    // Starts at 1 to skip the main gear, which can't be bought. Each remaining gear needs three
    // cards, so seven gears in total would need at least 6 * 3 = 18 cards.
    for (std::size_t i = 1; i < content->gears.size(); ++i) {
        for (RarityType rarity : {RarityType::Common, RarityType::Rare, RarityType::Legend}) {
            EXPECT_TRUE(offered.count({content->gears[i]->title, rarity}))
                << content->gears[i]->title << " " << RarityTypeName(rarity);
        }
    }
}

// What the first wave of the first level pays against what the cards cost:
// some card is affordable after it, and not every card is.
TEST(ContentLoader, CardPricesFitWhatTheFirstWavePays) {
    std::string error;
    const auto content = LoadGameContent(std::string(GW_TEST_CONTENT_DIR) + "/data", error);
    ASSERT_TRUE(content) << error;
    // Levels are keyed by scene number, so at(1) is the first level, while waves is an ordinary
    // list that starts at 0.
    const WaveModel& wave = content->levels.at(1)->waves.at(0);
    // Starts above any possible reward, since the loader accepts at most 1000000 coins per unit.
    // The first match therefore replaces it. The loader also rejects a wave that names an unknown
    // enemy, so each entry finds its enemy.
    int cheapestEnemy = 1 << 30;
    for (const WeightedUnit& entry : wave.unitsWeights) {
        // An entry holds only a title and a weight, so the coins have to be looked up among the
        // enemies. The weights are ignored here, because the test wants the worst draw and not the
        // average one.
        for (const auto& enemy : content->enemies) {
            if (enemy->title == entry.unitTitle) cheapestEnemy = std::min(cheapestEnemy, enemy->coinsToGive);
        }
    }
    // This is the least the wave can pay: every spawn turns out to be the cheapest enemy. With 3
    // units worth 3 coins each it would be 9, and any other mix pays the same or more.
    const int pay = wave.unitsAmount * cheapestEnemy;
    int cheapest = 1 << 30;
    int dearest = 0;
    // One pass finds both ends of the price range. Prices run from 1 to 1000000, so 1 << 30 and 0
    // lie outside it and are replaced by the first card.
    for (const auto& card : content->cards) {
        cheapest = std::min(cheapest, card->price);
        dearest = std::max(dearest, card->price);
    }
    // The two checks hold the prices from both sides. If the wave pays 9, the cheapest card may
    // cost at most 4, and the dearest must cost at least 10.
    EXPECT_LE(cheapest * 2, pay) << "two of the cheapest cards after the first wave";
    EXPECT_GT(dearest, pay) << "the rarest cards are saved up for";
}

// A gear between two healers must still fall to the weakest enemy left alone
// with it (nothing else in reach): healing that outpaces every hit makes a
// wave that never ends. The ring steps twice per turn of the main gear.
TEST(ContentLoader, TwoHealersHealOneGearSlowerThanAnyEnemyHurtsIt) {
    std::string error;
    const auto content = LoadGameContent(std::string(GW_TEST_CONTENT_DIR) + "/data", error);
    ASSERT_TRUE(content) << error;
    const GameUnitModel& mainGear = *content->gears.front();
    // Movement speed is in degrees per second, so dividing by 360 gives turns per second, and each
    // turn makes two ring steps. A main gear at 90 makes 0.25 turns and thus 0.5 steps per second.
    const float stepsPerSecond = mainGear.movementSpeed / 360.0f * 2.0f;
    const auto healer = std::find_if(content->gears.begin(), content->gears.end(),
                                     [](const auto& gear) { return gear->title == "healerGear"; });
    // Checked before the iterator is dereferenced. If the healer were retitled in the data, the
    // test stops here instead of reading past the end of the list.
    ASSERT_NE(healer, content->gears.end());
    const GameUnitModel& heal = **healer;
    // The cooldown is a divisor in the next formula. A value of 0 would give infinity or NaN, and
    // the comparisons further down would then say nothing useful about the balance.
    ASSERT_GT(heal.cooldown, 0.0f);
    // Each ring step charges a healer by attackSpeed, and a full cooldown releases one heal of
    // size attack. With attack 1, attackSpeed 1, cooldown 2 and 0.5 steps per second, one healer
    // restores 0.25 health per second. The leading 2 stands for the healer on each side.
    const float healPerSecond = 2.0f * heal.attack * heal.attackSpeed / heal.cooldown * stepsPerSecond;
    for (const auto& enemy : content->enemies) {
        // An enemy's full cycle is its wind-up plus the pause after it, because for enemies
        // attackSpeed is a time in seconds. A delay of 0.5 and a pause of 1 make 1.5 seconds, so
        // an attack of 2 hurts by about 1.33 per second.
        const float cycle = content->attacks.at(enemy->title).delayBeforeAttack + enemy->attackSpeed;
        ASSERT_GT(cycle, 0.0f) << enemy->title;
        // Strictly greater, because equal rates would leave the gear's health standing still and
        // the fight would go on forever. Each enemy kind is tested alone, since the last one alive
        // may be of any kind.
        EXPECT_GT(enemy->attack / cycle, healPerSecond) << enemy->title << " against two healers";
    }
}

// A small valid set of units: the main gear, one gear each for melee, range, area, tesla and
// multiplier, and one enemy. The tests edit it by exact text, so the spacing, the order of the
// fields and the values are part of the fixture. Some fragments are unique on purpose of this:
// "maxHP":10 occurs only in the grunt. Changing a value here can move an edit to another unit or
// leave it without a match.
constexpr const char* kUnits = R"({"gears":[
  {"title":"mainGear","maxHP":60,"attack":0,"attackSpeed":0,"attackRate":0,"attackDuration":0,"cooldown":0,"range":0,"movementSpeed":90,"coinsToGive":0,"energyToGive":0,"attackKind":"none"},
  {"title":"a","maxHP":1,"attack":1,"attackSpeed":1,"attackRate":0,"attackDuration":1,"cooldown":1,"range":0,"movementSpeed":0,"coinsToGive":0,"energyToGive":0,"attackKind":"melee"},
  {"title":"b","maxHP":1,"attack":1,"attackSpeed":1,"attackRate":0,"attackDuration":1,"cooldown":1,"range":0,"movementSpeed":0,"coinsToGive":0,"energyToGive":0,"attackKind":"range"},
  {"title":"c","maxHP":1,"attack":1,"attackSpeed":1,"attackRate":0,"attackDuration":1,"cooldown":1,"range":0,"movementSpeed":0,"coinsToGive":0,"energyToGive":0,"attackKind":"area"},
  {"title":"d","maxHP":1,"attack":1,"attackSpeed":1,"attackRate":0,"attackDuration":1,"cooldown":1,"range":0,"movementSpeed":0,"coinsToGive":0,"energyToGive":0,"attackKind":"tesla"},
  {"title":"e","maxHP":1,"attack":2,"attackSpeed":0,"attackRate":0,"attackDuration":0,"cooldown":0,"range":0,"movementSpeed":0,"coinsToGive":0,"energyToGive":0,"attackKind":"multiplier"}],
 "enemies":[
  {"title":"grunt","maxHP":10,"attack":2,"attackSpeed":1,"attackRate":1,"attackDuration":0,"cooldown":0,"range":1,"movementSpeed":1,"coinsToGive":3,"energyToGive":2,"attackKind":"melee","delayBeforeAttack":0.5}]})";

// Builds a levels file with the ten scenes the loader requires. Only scene 1 gets the caller's
// wave and the others get a harmless filler, so an error in firstWave is reported at
// levels[0].waves[0].
std::string Levels(const std::string& firstWave) {
    std::string text = R"({"levels":[)";
    // Scenes count from 1 but the entries in the file count from 0, so scene 10 is levels[9] in
    // the expected messages.
    for (int scene = 1; scene <= 10; ++scene) {
        // The comma goes before each scene except the first, since JSON allows no trailing comma.
        if (scene > 1) text += ",";
        text +=
            R"({"scene":)" + std::to_string(scene) + R"(,"waves":[)" +
            (scene == 1
                 ? firstWave
                 : R"({"unitsAmount":1,"charachterCreationRate":1,"unitsWeights":[{"unitTitle":"grunt","weight":1}]})") +
            "]}";
    }
    return text + "]}";
}

// A small valid catalogue with two cards, for the plain gear a and the multiplier e. Their values,
// weights and prices all differ, so that a text edit of one card can't hit the other by mistake.
constexpr const char* kCards = R"({"cards":[
  {"title":"a","name":"A","cardValue":1,"rarityType":"Common","weight":3,"price":5},
  {"title":"e","name":"E x2","cardValue":2.7,"rarityType":"Legend","weight":1,"price":20}]})";

// Changes only the first occurrence. If the fragment isn't there, find returns npos and
// std::string::replace throws std::out_of_range, so an edit that no longer fits the fixture fails
// the test instead of quietly testing valid content. First means first in the whole text:
// "attack":2, is found in gear e, which stands before the grunt.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Each case takes the valid fixtures, breaks one of them with a text edit and expects the parser
// to refuse it with a message that leads to the spot. A new case should spoil just one thing, or
// the parser may report another problem first. Where a rule depends on two fields, as with an
// enemy's wind-up and pause, both are changed together.
TEST(ContentLoader, BrokenContentNamesWhereItIs) {
    // Uses an amount of 3 where the filler waves in Levels use 1. That makes this text unique in
    // the levels file, which the case without waves needs to cut it out of scene 1.
    const std::string goodWave =
        R"({"unitsAmount":3,"charachterCreationRate":1,"unitsWeights":[{"unitTitle":"grunt","weight":1}]})";
    // Proves that the untouched fixtures load. Without it, a mistake in the fixtures could make
    // the cases below fail to parse for a reason that has nothing to do with their edit. The
    // lambda keeps its error text apart from that of the cases.
    ASSERT_TRUE([&] {
        std::string e;
        return ParseGameContent(kUnits, Levels(goodWave), kCards, e).has_value();
    }());
    // One row of the table. The first three texts are complete files and not fragments, so a row
    // can break any of them and pass the other two unchanged.
    struct Case {
        const char* label;
        std::string units;
        std::string levels;
        // A part of the expected message, searched for anywhere in the error. Rows give the path
        // to the entry where it matters and leave it out where the field and the rule are enough.
        const char* message;
        // Comes last and has a default, so rows about units or levels can leave it out and get the
        // valid catalogue. Rows about cards pass their edited text as a fifth value.
        std::string cards = kCards;
    } cases[] = {
        {"bad json", "{", Levels(goodWave), "units.json: not valid JSON"},
        {"missing field", Replace(kUnits, R"("maxHP":60,)", ""), Levels(goodWave),
         R"(units.json: gears[0] "mainGear": field "maxHP": missing)"},
        {"wrong type", Replace(kUnits, R"("maxHP":10)", R"("maxHP":"ten")"), Levels(goodWave),
         R"(units.json: enemies[0] "grunt": field "maxHP": expected a number, got "ten")"},
        {"zero hp", Replace(kUnits, R"("maxHP":10)", R"("maxHP":0)"), Levels(goodWave),
         R"(enemies[0] "grunt": field "maxHP": expected a number > 0)"},
        {"fractional coins", Replace(kUnits, R"("coinsToGive":3)", R"("coinsToGive":2.5)"), Levels(goodWave),
         R"(field "coinsToGive": expected a whole number)"},
        {"main gear not first", Replace(kUnits, R"("title":"mainGear")", R"("title":"other")"), Levels(goodWave),
         R"(gears[0]: field "title": the first gear must be "mainGear")"},
        {"duplicate title", Replace(kUnits, R"("title":"e")", R"("title":"a")"), Levels(goodWave),
         R"(gears[5]: field "title": "a" is used twice)"},
        {"unknown enemy", kUnits, Levels(Replace(goodWave, "grunt", "ghost")),
         R"(levels.json: levels[0].waves[0].unitsWeights[0]: field "unitTitle": no enemy in units.json is titled "ghost")"},
        {"empty wave", kUnits, Levels(Replace(goodWave, R"("unitsAmount":3)", R"("unitsAmount":0)")),
         R"(levels[0].waves[0]: field "unitsAmount": expected a whole number from 1 to 10000, got 0)"},
        {"zero weight", kUnits, Levels(Replace(goodWave, R"("weight":1)", R"("weight":0)")),
         R"(field "weight": expected a number > 0)"},
        {"no waves", kUnits, Replace(Levels(goodWave), "[" + goodWave + "]", "[]"),
         R"(levels[0]: field "waves": expected at least 1 entries, got 0)"},
        {"missing scene", kUnits, Replace(Levels(goodWave), R"("scene":10)", R"("scene":9)"),
         R"(levels[9]: field "scene": scene 9 has two levels)"},
        // Values that pass as doubles but are stored as 0 in a float.
        {"weight zero as float", kUnits, Levels(Replace(goodWave, R"("weight":1)", R"("weight":1e-50)")),
         R"(field "weight": expected a number > 0 and <= 1e+06, got 1e-50)"},
        {"hp zero as float", Replace(kUnits, R"("maxHP":10)", R"("maxHP":1e-50)"), Levels(goodWave),
         R"(enemies[0] "grunt": field "maxHP": expected a number > 0)"},
        {"creation rate zero as float", kUnits,
         Levels(Replace(goodWave, R"("charachterCreationRate":1)", R"("charachterCreationRate":1e-50)")),
         R"(field "charachterCreationRate": expected a number > 0)"},
        // Rewards and stats far out of any sane range.
        {"coins that overflow a sum", Replace(kUnits, R"("coinsToGive":3)", R"("coinsToGive":2147483647)"),
         Levels(goodWave), R"(field "coinsToGive": expected a whole number from 0 to 1000000, got 2147483647)"},
        {"energy beyond 64 bits", Replace(kUnits, R"("energyToGive":2)", R"("energyToGive":18446744073709551615)"),
         Levels(goodWave), R"(field "energyToGive": expected a whole number from 0 to 1000000)"},
        {"huge attack", Replace(kUnits, R"("attack":2,)", R"("attack":1e30,)"), Levels(goodWave),
         R"(field "attack": expected a number >= 0 and <= 1e+06, got 1e+30)"},
        {"scene out of range", kUnits, Replace(Levels(goodWave), R"("scene":10)", R"("scene":11)"),
         R"(levels[9]: field "scene": expected a whole number from 1 to 10, got 11)"},
        // Messages quote a bounded excerpt, whatever the value.
        {"long string", Replace(kUnits, R"("maxHP":10)", R"("maxHP":")" + std::string(1 << 20, 'x') + '"'),
         Levels(goodWave), R"(field "maxHP": expected a number, got "xxxxxxxxxx)"},
        {"nested value", Replace(kUnits, R"("maxHP":10)", R"("maxHP":[[1,2],{"a":3}])"), Levels(goodWave),
         R"(field "maxHP": expected a number, got an array)"},
        {"deep nesting",
         Replace(kUnits, R"("maxHP":10)", R"("maxHP":)" + std::string(100000, '[') + std::string(100000, ']')),
         Levels(goodWave), "units.json: nested more than 64 levels deep"},
        // Attacks that cannot work: each would attack every frame, never, or divide by zero.
        {"unknown attack kind", Replace(kUnits, R"("attackKind":"melee","delay)", R"("attackKind":"kick","delay)"),
         Levels(goodWave), R"(enemies[0] "grunt": field "attackKind": expected one of none, melee, range)"},
        {"no attack kind", Replace(kUnits, R"(,"attackKind":"range")", ""), Levels(goodWave),
         R"(gears[2] "b": field "attackKind": missing)"},
        {"an enemy that heals", Replace(kUnits, R"("attackKind":"melee","delay)", R"("attackKind":"healer","delay)"),
         Levels(goodWave), R"(enemies[0] "grunt": field "attackKind": an enemy's attack must be "melee" or "range")"},
        {"an enemy without a pause",
         Replace(Replace(kUnits, R"("delayBeforeAttack":0.5)", R"("delayBeforeAttack":0)"),
                 R"("attackSpeed":1,"attackRate":1)", R"("attackSpeed":0,"attackRate":1)"),
         Levels(goodWave), R"(enemies[0] "grunt": field "attackSpeed": an enemy needs a pause between attacks)"},
        {"an enemy that stands still",
         Replace(kUnits, R"("movementSpeed":1,"coinsToGive":3)", R"("movementSpeed":0,"coinsToGive":3)"),
         Levels(goodWave),
         R"(enemies[0] "grunt": field "movementSpeed": an enemy that does not walk never reaches the ring)"},
        {"a main gear that boosts", Replace(kUnits, R"("attackKind":"none")", R"("attackKind":"multiplier")"),
         Levels(goodWave), R"(gears[0] "mainGear": field "attackKind": the main gear cannot be a multiplier)"},
        {"another gear that does nothing", Replace(kUnits, R"("attackKind":"range")", R"("attackKind":"none")"),
         Levels(goodWave), R"(gears[2] "b": field "attackKind": every unit but the main gear attacks)"},
        {"area without a duration",
         Replace(
             kUnits,
             R"("attackDuration":1,"cooldown":1,"range":0,"movementSpeed":0,"coinsToGive":0,"energyToGive":0,"attackKind":"area")",
             R"("attackDuration":0,"cooldown":1,"range":0,"movementSpeed":0,"coinsToGive":0,"energyToGive":0,"attackKind":"area")"),
         Levels(goodWave), R"(gears[3] "c": field "attackDuration": an area or tesla attack spreads its damage)"},
        {"a gear never charged",
         Replace(kUnits, R"("title":"a","maxHP":1,"attack":1,"attackSpeed":1)",
                 R"("title":"a","maxHP":1,"attack":1,"attackSpeed":0)"),
         Levels(goodWave), R"(gears[1] "a": field "attackSpeed": a gear's ring steps charge it)"},
        {"a gear without a cooldown",
         Replace(
             kUnits,
             R"("attackDuration":1,"cooldown":1,"range":0,"movementSpeed":0,"coinsToGive":0,"energyToGive":0,"attackKind":"tesla")",
             R"("attackDuration":1,"cooldown":0,"range":0,"movementSpeed":0,"coinsToGive":0,"energyToGive":0,"attackKind":"tesla")"),
         Levels(goodWave), R"(gears[4] "d": field "cooldown": a gear with no cooldown would attack every frame)"},
        {"a multiplier that boosts by nothing",
         Replace(kUnits, R"("title":"e","maxHP":1,"attack":2)", R"("title":"e","maxHP":1,"attack":0)"),
         Levels(goodWave), R"(gears[5] "e": field "attack": a multiplier's attack is its boost factor)"},
        {"a negative wind-up", Replace(kUnits, R"("delayBeforeAttack":0.5)", R"("delayBeforeAttack":-1)"),
         Levels(goodWave), R"(enemies[0] "grunt": field "delayBeforeAttack": expected a number >= 0)"},
        {"brackets inside strings do not nest", Replace(kUnits, R"("title":"grunt")", R"("title":"[[[[")"),
         Levels(goodWave), R"(no enemy in units.json is titled "grunt")"},
        // Cards the store could not sell or that would sell nothing.
        {"bad card json", kUnits, Levels(goodWave), "cards.json: not valid JSON", R"({"cards":[)"},
        {"no cards", kUnits, Levels(goodWave), R"(cards.json: field "cards": expected at least 1 entries, got 0)",
         R"({"cards":[]})"},
        {"a card for the main gear", kUnits, Levels(goodWave),
         R"(cards.json: cards[0] "mainGear": field "title": the main gear cannot be bought)",
         Replace(kCards, R"("title":"a")", R"("title":"mainGear")")},
        {"a card for an enemy", kUnits, Levels(goodWave),
         R"(cards.json: cards[1] "grunt": field "title": no gear in units.json is titled "grunt")",
         Replace(kCards, R"("title":"e")", R"("title":"grunt")")},
        {"a card without a name", kUnits, Levels(goodWave),
         R"(cards[0] "a": field "name": expected a non-empty string, got "")",
         Replace(kCards, R"("name":"A")", R"("name":"")")},
        {"a value below one gear", kUnits, Levels(goodWave),
         R"(cards[1] "e": field "cardValue": expected a number >= 1 and <= 1e+06, got 0.9)",
         Replace(kCards, R"("cardValue":2.7)", R"("cardValue":0.9)")},
        // Finite as a double, infinite once stored in the card's float.
        {"a value that is not finite", kUnits, Levels(goodWave),
         R"(cards[1] "e": field "cardValue": expected a number >= 1 and <= 1e+06, got 1e+39)",
         Replace(kCards, R"("cardValue":2.7)", R"("cardValue":1e39)")},
        {"a value of more gears than a ring holds", kUnits, Levels(goodWave),
         R"(cards[1] "e": field "cardValue": expected at most 12 gears, got 13)",
         Replace(kCards, R"("cardValue":2.7)", R"("cardValue":13)")},
        {"an unknown rarity", kUnits, Levels(goodWave),
         R"(cards[0] "a": field "rarityType": expected one of Common, Rare, Legend, got "Epic")",
         Replace(kCards, R"("rarityType":"Common")", R"("rarityType":"Epic")")},
        {"a rarity by number", kUnits, Levels(goodWave),
         R"(cards[0] "a": field "rarityType": expected a non-empty string, got 0)",
         Replace(kCards, R"("rarityType":"Common")", R"("rarityType":0)")},
        {"a card never drawn", kUnits, Levels(goodWave), R"(cards[0] "a": field "weight": expected a number > 0)",
         Replace(kCards, R"("weight":3)", R"("weight":0)")},
        {"a negative weight", kUnits, Levels(goodWave), R"(cards[0] "a": field "weight": expected a number > 0)",
         Replace(kCards, R"("weight":3)", R"("weight":-2)")},
        {"a free card", kUnits, Levels(goodWave),
         R"(cards[0] "a": field "price": expected a whole number from 1 to 1000000, got 0)",
         Replace(kCards, R"("price":5)", R"("price":0)")},
        {"a price beyond any purse", kUnits, Levels(goodWave),
         R"(cards[1] "e": field "price": expected a whole number from 1 to 1000000, got 2147483648)",
         Replace(kCards, R"("price":20)", R"("price":2147483648)")},
        {"a fractional price", kUnits, Levels(goodWave),
         R"(cards[0] "a": field "price": expected a whole number, got 5.5)",
         Replace(kCards, R"("price":5)", R"("price":5.5)")},
    };
    for (const Case& c : cases) {
        std::string error;
        // The checks in this loop are not fatal, so one run reports every failing row, and the
        // label tells which row it was.
        EXPECT_FALSE(ParseGameContent(c.units, c.levels, c.cards, error)) << c.label;
        // Prints at most 300 characters of the error. Some rows feed in a string of 1 << 20
        // characters or 200000 brackets, and a message that quoted them in full would flood the
        // test output.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.label << "\n  got: " << error.substr(0, 300);
        // Holds the messages to a bounded length for all rows, including those with the huge
        // values, where a parser that echoed its input would exceed 300 at once.
        EXPECT_LT(error.size(), 300u) << c.label;
    }
}

// The stress scene's file: its ring by gear title and its waves, read against the units.
TEST(ContentLoader, StressContentNamesWhereItIsBroken) {
    // The same wave serves as scene 1 of the levels and as the stress wave, so the units it names
    // are known to be valid in both places.
    const std::string wave =
        R"({"unitsAmount":3,"charachterCreationRate":1,"unitsWeights":[{"unitTitle":"grunt","weight":1}]})";
    // The ring lists the gears besides the main gear, and a title may appear more than once. The
    // gear e occurs once in it, so edits of "e" always land on ring[1].
    const std::string good = R"({"ring":["a","e","a"],"waves":[)" + wave + "]}";
    std::string error;
    auto content = ParseGameContent(kUnits, Levels(wave), kCards, error);
    ASSERT_TRUE(content) << error;
    // Needs content that has already been parsed, because the titles in the ring and the waves are
    // checked against its units. The result is written into that content's stress member.
    ASSERT_TRUE(ParseStressContent(good, *content, error)) << error;
    // The order and the repeated title must both survive, since the list describes places on the
    // ring and not a set of kinds.
    EXPECT_EQ(content->stress.ring, (std::vector<std::string>{"a", "e", "a"}));
    ASSERT_TRUE(content->stress.level);
    EXPECT_EQ(content->stress.level->waves.at(0).unitsAmount, 3);

    std::string wideRing = R"({"ring":["a")";
    // One gear is already in the text and the loop adds 64 more, which makes 65, just one over the
    // limit of 64.
    for (int i = 1; i < 65; ++i) wideRing += R"(,"a")";
    wideRing += R"(],"waves":[)" + wave + "]}";
    const struct {
        const char* label;
        std::string text;
        const char* message;
    } cases[] = {
        {"not JSON", "{", "stress.json: not valid JSON"},
        {"no ring", R"({"waves":[)" + wave + "]}", R"(stress.json: field "ring": missing)"},
        {"an empty ring", R"({"ring":[],"waves":[)" + wave + "]}",
         R"(stress.json: field "ring": expected at least 1 entries, got 0)"},
        {"a ring wider than the camera frames", wideRing, R"(stress.json: field "ring": expected at most 64 gears)"},
        {"the main gear twice", Replace(good, R"("e")", R"("mainGear")"),
         R"(stress.json: ring[1]: no gear in units.json other than the main gear is titled "mainGear")"},
        {"an enemy on the ring", Replace(good, R"("e")", R"("grunt")"),
         R"(stress.json: ring[1]: no gear in units.json other than the main gear is titled "grunt")"},
        {"a title by number", Replace(good, R"("e")", "7"), "stress.json: ring[1]: expected a gear title, got 7"},
        {"no waves", R"({"ring":["a"],"waves":[]})", R"(stress.json: field "waves": expected at least 1 entries)"},
        {"an unknown enemy", Replace(good, R"("unitTitle":"grunt")", R"("unitTitle":"giant")"),
         R"(stress.json: waves[0].unitsWeights[0]: field "unitTitle": no enemy in units.json is titled "giant")"},
        {"enemies without a pause", Replace(good, R"("charachterCreationRate":1)", R"("charachterCreationRate":0)"),
         R"(stress.json: waves[0]: field "charachterCreationRate": expected a number > 0)"},
    };
    for (const auto& c : cases) {
        // Each row starts from newly parsed content, so nothing that an earlier parse wrote into
        // the stress member can affect the next row.
        auto fresh = ParseGameContent(kUnits, Levels(wave), kCards, error);
        ASSERT_TRUE(fresh) << error;
        EXPECT_FALSE(ParseStressContent(c.text, *fresh, error)) << c.label;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.label << "\n  got: " << error.substr(0, 300);
    }
}

// JSON writers may print a whole number as 3.0 or 1e2. Such a value counts as whole if it has no
// fractional part, while 2.5 coins or a price of 5.5 are refused in the cases above.
TEST(ContentLoader, WholeNumbersWrittenAsFloatsAreWholeNumbers) {
    const std::string wave =
        R"({"unitsAmount":3.0,"charachterCreationRate":1,"unitsWeights":[{"unitTitle":"grunt","weight":1}]})";
    std::string error;
    // Puts one such number into each of the three files: 1e2 coins in the units, an amount of 3.0
    // in the levels and a price of 5.0 in the cards.
    const auto content = ParseGameContent(Replace(kUnits, R"("coinsToGive":3)", R"("coinsToGive":1e2)"), Levels(wave),
                                          Replace(kCards, R"("price":5)", R"("price":5.0)"), error);
    ASSERT_TRUE(content) << error;
    // Checks the stored values and not just that parsing succeeded, so a number that was accepted
    // but read wrongly, such as 1e2 as 1, would show.
    EXPECT_EQ(content->cards[0]->price, 5);
    EXPECT_EQ(content->enemies[0]->coinsToGive, 100);
    EXPECT_EQ(content->levels.at(1)->waves[0].unitsAmount, 3);
}

// Adds the files one by one and checks which missing file is named each time. That also fixes the
// order in which they are reported: units first, and cards before stress when both are absent.
TEST(ContentLoader, MissingOrSpecialFilesAreReported) {
    std::string error;
    EXPECT_FALSE(LoadGameContent("/nonexistent", error));
    EXPECT_NE(error.find("/nonexistent/units.json: No such file"), std::string::npos) << error;
    EXPECT_FALSE(LoadGameContent("/dev/null", error));  // a device, not a folder of files
    // Only the path is compared here, because the reason given after it comes from the system and
    // differs from that of a missing file.
    EXPECT_NE(error.find("/dev/null/units.json: "), std::string::npos) << error;
    // The store's catalogue is as needed as the units and levels.
    test::TempDir dir;
    // The valid fixtures are reused as files, so from here on the only thing wrong with the folder
    // is what hasn't been written yet.
    dir.Write("units.json", kUnits);
    dir.Write(
        "levels.json",
        Levels(R"({"unitsAmount":3,"charachterCreationRate":1,"unitsWeights":[{"unitTitle":"grunt","weight":1}]})"));
    EXPECT_FALSE(LoadGameContent(dir.path(), error));
    EXPECT_NE(error.find(dir.path() + "/cards.json: No such file"), std::string::npos) << error;
    dir.Write("cards.json", kCards);
    EXPECT_FALSE(LoadGameContent(dir.path(), error));
    EXPECT_NE(error.find(dir.path() + "/stress.json: No such file"), std::string::npos) << error;
    // The smallest stress file the rules allow: one gear, one wave and one enemy, all with titles
    // that exist in the units written above.
    dir.Write(
        "stress.json",
        R"({"ring":["a"],"waves":[{"unitsAmount":1,"charachterCreationRate":1,"unitsWeights":[{"unitTitle":"grunt","weight":1}]}]})");
    // With all four files in place the same folder loads, which shows that the earlier failures
    // came from the missing files alone.
    EXPECT_TRUE(LoadGameContent(dir.path(), error)) << error;
}

}  // namespace
}  // namespace gw
