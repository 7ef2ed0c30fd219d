// Buying by coin flips.
#include "content/bot/random_policy.h"

#include <utility>

#include "platform/base/random.h"

namespace gw {

// Shuffles pointers to the offers, then walks them once, flipping for each card the remaining
// coins cover.
std::vector<int> RandomPolicy::ChooseCards(std::span<const StoreOffer> offers, int coins, const RingView&,
                                           Random& random) {
    std::vector<const StoreOffer*> order;
    for (const StoreOffer& offer : offers) order.push_back(&offer);
    for (std::size_t i = order.size(); i > 1; --i) {
        // The shuffle relies on Range leaving out its upper bound: pick must stay below i.
        const int pick = random.Range(0, static_cast<int>(i));
        std::swap(order[i - 1], order[static_cast<std::size_t>(pick)]);
    }
    std::vector<int> slots;
    for (const StoreOffer* offer : order) {
        // The price test comes first, so a card out of reach uses up no draw; swapping the tests
        // would change what a seed replays.
        if (offer->price > coins || random.Value() >= kBuyChance) continue;
        slots.push_back(offer->slot);
        coins -= offer->price;
    }
    return slots;
}

}  // namespace gw
