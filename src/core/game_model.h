// The saved player record.
#pragma once

#include <cstdint>

namespace gw {

// Field order is the key order of the save file.
struct GameModel {
    std::int32_t softCurrencyAmount = 0;
    std::int32_t hardCurrencyAmount = 0;
    std::int32_t currentlevelIndex = 0;
    std::int32_t currentlevelCoins = 0;
    std::int32_t currentlevelEnergy = 0;
    bool isMusicOn = true;
    bool isSoundOn = true;
    bool isVibroOn = true;
    bool isStartTutorialWasShown = false;

    friend bool operator==(const GameModel&, const GameModel&) = default;
};

}  // namespace gw
