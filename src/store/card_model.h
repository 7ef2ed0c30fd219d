// A gear card: the gear kind it adds, how many, its price, rarity and draw weight.
#pragma once

#include <string>

#include "store/rarity_type.h"

namespace gw {

struct CardModel {
    std::string title;       // a gear kind's title, and its icon's sprite name
    std::string name;        // shown on the card
    float cardValue = 1.0f;  // gears added: the integer part
    RarityType rarityType = RarityType::Common;
    float weight = 1.0f;
    int price = 0;  // in the level's coins

    // The integer part of cardValue, 0 for values that are not finite or below 1.
    int GearCount() const;
};

}  // namespace gw
