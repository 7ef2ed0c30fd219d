// Greedy buying by price.
#include "content/bot/dearest_first_policy.h"

#include <algorithm>

namespace gw {

// Sorts pointers to the offers by falling price, then walks them once and takes what the remaining
// coins cover.
std::vector<int> DearestFirstPolicy::ChooseCards(std::span<const StoreOffer> offers, int coins, const RingView&,
                                                 Random&) {
    std::vector<const StoreOffer*> byPrice;
    for (const StoreOffer& offer : offers) byPrice.push_back(&offer);
    std::stable_sort(byPrice.begin(), byPrice.end(),
                     [](const StoreOffer* a, const StoreOffer* b) { return a->price > b->price; });
    std::vector<int> slots;
    for (const StoreOffer* offer : byPrice) {
        // A card too dear is passed over, not a stop: 10 coins against prices 7, 5 and 3 buy the 7
        // and the 3.
        if (offer->price > coins) continue;
        slots.push_back(offer->slot);
        coins -= offer->price;
    }
    return slots;
}

}  // namespace gw
