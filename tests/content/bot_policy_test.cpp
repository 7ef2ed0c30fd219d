/*
 * Checks the bot's buying and gear-swapping policies on plain data, with no engine or scene. Small
 * builders turn prices into store offers and a string of letters into a ring, and a reverse lookup
 * turns a ring back into letters so layouts compare as text. The table-driven tests hand these to
 * a policy and compare the slots it returns, in order. The random policy is instead judged on
 * rules and counts over many seeds. The good policy's swaps are applied to the ring one by one
 * before the result is read. The last test covers looking policies up by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "content/bot/bot.h"
#include "content/bot/dearest_first_policy.h"
#include "content/bot/good_policy.h"
#include "content/bot/random_policy.h"
#include "platform/base/random.h"

namespace gw {
namespace {

// Cards of one kind each, prices[i] in slot i.
std::vector<StoreOffer> Offers(const std::vector<int>& prices, int coins) {
    std::vector<StoreOffer> offers;
    for (std::size_t i = 0; i < prices.size(); ++i) {
        // Affordability is judged for each card alone against the whole purse, not against what is
        // left after other purchases. With prices 8, 29, 14 and 40 coins all three are marked
        // affordable, though 29 and 14 together cost 43, so a policy has to keep its own running
        // total.
        offers.push_back({static_cast<int>(i), "gear", "Common", prices[i], prices[i] <= coins});
    }
    return offers;
}

// A ring written one letter a gear: M main gear (power 4), A strong attacker (8), a weak one (2),
// w a strong attacker worn down to a fifth of its hit points, H healer (2.5), X multiplier (1.5), E energy.
RingGear Gear(char letter) {
    switch (letter) {
        case 'M':
            return {GearRole::Main, 4.0f, 1.0f};
        case 'A':
            return {GearRole::Attacker, 8.0f, 1.0f};
        case 'a':
            return {GearRole::Attacker, 2.0f, 1.0f};
        case 'w':
            return {GearRole::Attacker, 8.0f, 0.2f};
        case 'H':
            return {GearRole::Healer, 2.5f, 1.0f};
        case 'X':
            return {GearRole::Multiplier, 1.5f, 1.0f};
        // Any letter without a case of its own also lands here, so a mistyped ring silently gains
        // an energy gear.
        default:
            return {GearRole::Energy, 0.0f, 1.0f};
    }
}

RingView Ring(const std::string& letters) {
    RingView ring;
    // A letter's index in the string becomes the gear's slot, which is what the from and to of the
    // expected swaps refer to.
    for (const char letter : letters) ring.gears.push_back(Gear(letter));
    return ring;
}

char Letter(const RingGear& gear) {
    for (const char letter : std::string("MAawHXE")) {
        const RingGear known = Gear(letter);
        // Exact float comparison works because both sides come from the same literals and swapping
        // only moves the values. All three fields are needed: A and a differ only in power, A and
        // w only in hit points.
        if (known.role == gear.role && known.power == gear.power && known.hpFraction == gear.hpFraction) return letter;
    }
    // No expected layout contains this mark, so a gear that matches no letter makes the comparison
    // fail.
    return '?';
}

TEST(DearestFirstPolicy, BuysTheDearestCardsTheCoinsCoverInTurn) {
    struct Case {
        const char* label;
        std::vector<int> prices;  // slot i costs prices[i]
        int coins;
        std::vector<int> bought;
    };
    // For prices 8, 29, 14 and 40 coins, 29 goes first and leaves 11, which is too little for 14
    // but enough for 8, hence slots 1 then 0. For 50, 12, 9 and 20 coins, 12 leaves 8, so the 9
    // stays on the shelf.
    const Case cases[] = {
        {"nothing affordable", {20, 25, 30}, 18, {}},
        {"the dearest, then what the rest still covers", {8, 29, 14}, 40, {1, 0}},
        {"exactly the coins", {18, 5, 30}, 18, {0}},
        {"all three", {5, 6, 7}, 100, {2, 1, 0}},
        {"a tie goes to the lower slot", {10, 10, 10}, 25, {0, 1}},
        {"the dearest it can pay, not the dearest shown", {50, 12, 9}, 20, {1}},
        {"no coins", {1, 2, 3}, 0, {}},
    };
    DearestFirstPolicy policy;
    Random random(1);
    for (const Case& c : cases) {
        EXPECT_EQ(policy.ChooseCards(Offers(c.prices, c.coins), c.coins, RingView{}, random), c.bought) << c.label;
        EXPECT_TRUE(policy.ChooseSwaps(Ring("MAXa")).empty()) << "it never drags";
    }
}

// Over many draws: within the coins, each card at most once, every affordable card
// sometimes bought and sometimes passed over, in more than one order, and a seed replays its draws.
TEST(RandomPolicy, BuysAffordableCardsAtRandomWithinTheCoinsAndReplaysPerSeed) {
    struct Case {
        const char* label;
        std::vector<int> prices;
        int coins;
    };
    const Case cases[] = {
        {"all affordable", {5, 6, 7}, 100},
        {"one at a time", {10, 10, 10}, 12},
        {"one out of reach", {8, 40, 9}, 20},
        {"none affordable", {30, 31, 32}, 10},
    };
    RandomPolicy policy;
    for (const Case& c : cases) {
        const std::vector<StoreOffer> offers = Offers(c.prices, c.coins);
        std::vector<int> timesBought(c.prices.size(), 0);
        // Holds whole purchase sequences, so slots 0 then 2 and 2 then 0 count as two entries.
        std::set<std::vector<int>> orders;
        constexpr int kDraws = 200;
        // Fixed seeds make the counts below the same on every run, so the test cannot fail by
        // chance.
        for (int seed = 1; seed <= kDraws; ++seed) {
            Random random(static_cast<std::uint64_t>(seed));
            const std::vector<int> bought = policy.ChooseCards(offers, c.coins, RingView{}, random);
            // A second generator with the same seed must give the same purchase from the same
            // policy object, which would also expose state carried from one call to the next.
            Random again(static_cast<std::uint64_t>(seed));
            EXPECT_EQ(policy.ChooseCards(offers, c.coins, RingView{}, again), bought) << c.label << " seed " << seed;
            int spent = 0;
            for (const int slot : bought) {
                // The range is asserted before the slot is used as an index, since a bad one would
                // read outside the vectors.
                ASSERT_GE(slot, 0);
                ASSERT_LT(slot, static_cast<int>(c.prices.size()));
                spent += c.prices[static_cast<std::size_t>(slot)];
                ++timesBought[static_cast<std::size_t>(slot)];
            }
            EXPECT_LE(spent, c.coins) << c.label << " seed " << seed;
            EXPECT_EQ(std::set<int>(bought.begin(), bought.end()).size(), bought.size()) << c.label;
            // Single-card purchases are left out, or buying slot 0 once and slot 1 another time
            // would pass for two orders.
            if (bought.size() > 1) orders.insert(bought);
        }
        for (std::size_t slot = 0; slot < c.prices.size(); ++slot) {
            if (c.prices[slot] > c.coins) {
                EXPECT_EQ(timesBought[slot], 0) << c.label << " slot " << slot;
                continue;
            }
            EXPECT_GT(timesBought[slot], 0) << c.label << " slot " << slot << " is sometimes bought";
            EXPECT_LT(timesBought[slot], kDraws) << c.label << " slot " << slot << " is sometimes passed over";
        }
        // Only the purses of 100 and 20 coins get here. With 12 coins for cards at 10, or 10 coins
        // for cards from 30 up, no two cards can be bought together and the set stays empty.
        if (c.coins >= 18) {
            EXPECT_GT(orders.size(), 1u) << c.label << ": in more than one order";
        }
    }
}

TEST(GoodPolicy, BuysToAPlanAndKeepsTheCoinsWhenOnlyPoorCardsAreShown) {
    struct Offer {
        GearRole role;
        float power;
        int gears;
        int price;
    };
    const Offer melee{GearRole::Attacker, 6.0f, 1, 8};
    // Three gears of power 6 for 19 coins give about 0.95 power a coin, against 0.75 for the
    // single one at 8 and 0.4 for the ranged one.
    const Offer meleeX3{GearRole::Attacker, 6.0f, 3, 19};
    const Offer range{GearRole::Attacker, 4.0f, 1, 10};
    const Offer healer{GearRole::Healer, 2.5f, 1, 12};
    const Offer multiplier{GearRole::Multiplier, 1.5f, 1, 16};
    const Offer energy{GearRole::Energy, 0.0f, 1, 10};
    struct Case {
        const char* label;
        const char* ring;
        std::vector<Offer> offers;
        int coins;
        std::vector<int> bought;
    };
    // Expected lists are in buying order, and leftover coins need not be spent: in the first case
    // the attacker at 8 leaves 12, exactly the healer's price, yet only slot 1 is bought. In the
    // case of kept coins, 15 would pay for the energy gear or the healer, but not for the triple
    // at 19, and nothing is bought.
    const Case cases[] = {
        {"an attacker first on a thin ring", "MA", {healer, melee, multiplier}, 20, {1}},
        {"a weak attacker before a healer on a thin ring", "MA", {range, healer, energy}, 12, {0}},
        {"a healer before a weak attacker once the ring is full", "MAAAA", {range, healer, energy}, 12, {1}},
        {"a multiplier once there are strong attackers", "MAAAAAA", {multiplier, range}, 16, {0}},
        {"no multiplier with nothing to boost", "MA", {multiplier, range}, 16, {1}},
        {"the best value per coin first, then on down", "MA", {range, melee, melee}, 30, {1, 2, 0}},
        {"an energy gear as a spare body for a bare ring", "M", {energy}, 10, {0}},
        {"coins kept for a better card than the poor ones it can pay", "MAAAAHH", {energy, healer, meleeX3}, 15, {}},
        {"nothing affordable", "MA", {meleeX3, multiplier}, 12, {}},
    };
    GoodPolicy policy;
    Random random(1);
    for (const Case& c : cases) {
        std::vector<StoreOffer> offers;
        for (std::size_t i = 0; i < c.offers.size(); ++i) {
            const Offer& o = c.offers[i];
            // The order changes here: the local struct holds power before gears, while the store
            // offer takes gears before power.
            offers.push_back(
                {static_cast<int>(i), "gear", "Common", o.price, o.price <= c.coins, o.role, o.gears, o.power});
        }
        EXPECT_EQ(policy.ChooseCards(offers, c.coins, Ring(c.ring), random), c.bought) << c.label;
    }
}

// Each case's swaps, made in turn, must leave the ring as expected; the first one picks up the gear placed.
TEST(GoodPolicy, SwapsMultipliersBesideStrongAttackersAndHealersBesideWornGearsNeverMovingTheMainGear) {
    struct Case {
        const char* label;
        const char* ring;
        const char* after;
        SlotSwap first;  // unused when nothing moves
    };
    // Slot numbers in a swap refer to the ring as earlier swaps left it. In the first case, 1 with
    // 7 gives MaaaaAAX, and exchanging 7 with 6 then gives MaaaaAXA. In the last case, 1 with 0
    // gives XaaaMA, and exchanging 0 with 5 gives AaaaMX, where the multiplier in the last slot
    // meets the strong attacker in slot 0 because the ring closes on itself.
    const Case cases[] = {
        {"a multiplier goes between the strong attackers", "MXaaaAAa", "MaaaaAXA", {1, 7}},
        {"a healer goes beside the worn gear, by the main gear", "MAAwAHAA", "MAHwAAAA", {5, 2}},
        {"a multiplier already between strong attackers stays", "MAXAaaaa", "MAXAaaaa", {}},
        {"a ring without support gears stays", "MAaAaw", "MAaAaw", {}},
        {"one gear besides the main gear has nowhere to go", "MX", "MX", {}},
        {"the main gear stays where it is, the rest moves round it", "aXaaMA", "AaaaMX", {1, 0}},
    };
    GoodPolicy policy;
    for (const Case& c : cases) {
        RingView ring = Ring(c.ring);
        const std::vector<SlotSwap> swaps = policy.ChooseSwaps(ring);
        EXPECT_LE(swaps.size(), static_cast<std::size_t>(GoodPolicy::kMaxSwaps)) << c.label;
        const int n = static_cast<int>(ring.gears.size());
        for (const SlotSwap& s : swaps) {
            ASSERT_TRUE(s.from >= 0 && s.from < n && s.to >= 0 && s.to < n && s.from != s.to) << c.label;
            // Roles are read from the ring as it stands just before this swap, so the main gear is
            // caught at any step, even if a later swap would put it back.
            EXPECT_NE(ring.gears[static_cast<std::size_t>(s.from)].role, GearRole::Main) << c.label;
            EXPECT_NE(ring.gears[static_cast<std::size_t>(s.to)].role, GearRole::Main) << c.label;
            std::swap(ring.gears[static_cast<std::size_t>(s.from)], ring.gears[static_cast<std::size_t>(s.to)]);
        }
        std::string after;
        for (const RingGear& gear : ring.gears) after += Letter(gear);
        EXPECT_EQ(after, c.after) << c.label;
        // The guard keeps front() off an empty list; if a swap was due and none came, the layout
        // check above has already failed.
        if (std::string(c.ring) != c.after && !swaps.empty()) {
            EXPECT_EQ(swaps.front(), c.first) << c.label;
        }
        // Asking again on the finished ring must give nothing, otherwise the bot would go on
        // dragging gears that are already in place.
        EXPECT_TRUE(policy.ChooseSwaps(ring).empty()) << c.label << ": once laid out it stays";
    }
}

TEST(BotPolicies, EveryNameMakesThePolicyOfThatNameAndNoOtherNameMakesOne) {
    for (const std::string_view name : BotPolicyNames()) {
        const auto policy = MakeBotPolicy(name);
        // Asserted rather than expected, because the next line dereferences the policy.
        ASSERT_NE(policy, nullptr) << name;
        EXPECT_EQ(policy->name(), name);
    }
    // The order of the names matters, as the first one serves as the default.
    EXPECT_EQ(BotPolicyNames().front(), "dearest-first") << "the default";
    // Names must match exactly: a capital letter or an underscore in place of the hyphen yields
    // null, not a fallback to the default policy.
    for (const char* unknown : {"", "Good", "best", "dearest_first"}) EXPECT_EQ(MakeBotPolicy(unknown), nullptr);
}

}  // namespace
}  // namespace gw
