// The first built-in policy: buy the dearest card the coins cover, then the next, until none fits.
#pragma once

#include "content/bot/bot_policy.h"

namespace gw {

// Dearer cards carry more or rarer gears, so spending on them first buys the
// most ring for the coins. Ties go to the lower slot. It never rearranges the ring.
class DearestFirstPolicy : public BotPolicy {
public:
    const char* name() const override { return "dearest-first"; }
    std::vector<int> ChooseCards(std::span<const StoreOffer> offers, int coins, const RingView& ring,
                                 Random& random) override;
};

}  // namespace gw
