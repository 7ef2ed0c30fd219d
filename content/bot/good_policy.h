// A policy that plays well: it buys to a plan and keeps the ring laid out around its strongest gears.
#pragma once

#include "content/bot/bot_policy.h"

namespace gw {

// Buying: every card is worth what its gears add to the ring as it stands,
// per coin. Attackers first; a healer once several gears share the ring;
// multipliers once there are strong attackers to boost; energy gears only as
// spare bodies for a thin ring. Cards worth much less per coin than the best
// one shown are passed over, keeping the coins for a better draw.
//
// Layout: multipliers want the strongest attackers beside them, healers the
// main gear and the most worn gears. It proposes the single swaps that raise
// that score the most, never moving the main gear.
class GoodPolicy : public BotPolicy {
public:
    static constexpr float kSaveBelow = 0.5f;  // of the best value per coin shown
    static constexpr int kMaxSwaps = 6;

    const char* name() const override { return "good"; }
    std::vector<int> ChooseCards(std::span<const StoreOffer> offers, int coins, const RingView& ring,
                                 Random& random) override;
    std::vector<SlotSwap> ChooseSwaps(const RingView& ring) override;

    // What a gear of `role` and `power` adds to `ring`, in attack per ring step.
    static float GearValue(GearRole role, float power, const RingView& ring);
    // How well the layout serves its multipliers and healers.
    static float LayoutScore(const RingView& ring);
};

}  // namespace gw
