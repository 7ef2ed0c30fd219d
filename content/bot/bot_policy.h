// How a built-in player decides: which store cards to buy and how to lay out the ring. One policy per file beside it.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace gw {

class Random;

// What a gear kind does for the ring, from its attack kind.
enum class GearRole { Main, Attacker, Healer, Multiplier, Energy };

// A card as the player sees it on the store screen.
struct StoreOffer {
    int slot = 0;
    std::string title;
    std::string rarity;
    int price = 0;
    bool isActive = false;  // not locked: the coins cover it
    GearRole role = GearRole::Attacker;
    int gears = 1;       // how many gears the card adds
    float power = 0.0f;  // one gear's damage (or healing, or boost factor) per ring step
};

// A ring gear as the player sees it: kind, strength and wear.
struct RingGear {
    GearRole role = GearRole::Attacker;
    float power = 0.0f;
    float hpFraction = 1.0f;  // current / max hit points
};

// The ring in slot order; slot 0 is the main gear's at the start of a level.
struct RingView {
    std::vector<RingGear> gears;
};

// One drag: the gear in slot `from` dropped on the gear in slot `to`, swapping them.
struct SlotSwap {
    int from = 0;
    int to = 0;
    bool operator==(const SlotSwap&) const = default;
};

class BotPolicy {
public:
    virtual ~BotPolicy() = default;
    virtual const char* name() const = 0;
    // The slots to buy, in order; the bot skips any that is locked by then.
    virtual std::vector<int> ChooseCards(std::span<const StoreOffer> offers, int coins, const RingView& ring,
                                         Random& random) = 0;
    // Swaps to make, in order, each on the ring as the ones before it left it. The bot
    // makes the first, lets the ring settle and asks again; none leaves the ring as it is.
    virtual std::vector<SlotSwap> ChooseSwaps(const RingView&) { return {}; }
};

}  // namespace gw
