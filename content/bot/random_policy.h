// A policy that buys at random: the floor the other policies are measured against.
#pragma once

#include "content/bot/bot_policy.h"

namespace gw {

// Goes through the cards in a random order and buys each one the coins still
// cover with even odds. Every draw comes from the run's generator, so a seed
// replays the same purchases. It never rearranges the ring.
class RandomPolicy : public BotPolicy {
public:
    static constexpr float kBuyChance = 0.5f;

    const char* name() const override { return "random"; }
    std::vector<int> ChooseCards(std::span<const StoreOffer> offers, int coins, const RingView& ring,
                                 Random& random) override;
};

}  // namespace gw
