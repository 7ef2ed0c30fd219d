// How a built-in player decides: which store cards to buy. One policy per file beside it.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace gw {

class Random;

// A card as the player sees it on the store screen.
struct StoreOffer {
    int slot = 0;
    std::string title;
    std::string rarity;
    int price = 0;
    bool isActive = false;  // not locked: the coins cover it
};

class BotPolicy {
public:
    virtual ~BotPolicy() = default;
    virtual const char* name() const = 0;
    // The slots to buy, in order; the bot skips any that is locked by then.
    virtual std::vector<int> ChooseCards(std::span<const StoreOffer> offers, int coins, Random& random) = 0;
};

}  // namespace gw
