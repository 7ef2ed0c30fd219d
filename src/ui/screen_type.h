// The kinds of overlay screen.
#pragma once

#include <cstdint>

namespace gw {

enum class ScreenType : std::int32_t {
    Victory = 0,
    Defeat = 1,
    Level = 2,
    Shop = 3,
    Loading = 4,
    PopUp = 5,
    GearCardsStore = 6,
    UpgradeCardsStore = 7,
    Settings = 8,
};

const char* ScreenTypeName(ScreenType type);

}  // namespace gw
