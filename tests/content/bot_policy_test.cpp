#include <gtest/gtest.h>

#include <vector>

#include "content/bot/dearest_first_policy.h"
#include "platform/base/random.h"

namespace gw {
namespace {

struct PolicyCase {
    const char* label;
    std::vector<int> prices;     // slot i costs prices[i]
    int coins;
    std::vector<int> bought;
};

TEST(DearestFirstPolicy, BuysTheDearestCardsTheCoinsCoverInTurn) {
    const PolicyCase cases[] = {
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
    for (const PolicyCase& c : cases) {
        std::vector<StoreOffer> offers;
        for (std::size_t i = 0; i < c.prices.size(); ++i) {
            offers.push_back({static_cast<int>(i), "gear", "Common", c.prices[i], c.prices[i] <= c.coins});
        }
        EXPECT_EQ(policy.ChooseCards(offers, c.coins, random), c.bought) << c.label;
    }
}

}  // namespace
}  // namespace gw
