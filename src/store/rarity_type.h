// How rare a gear card is: shown as text and picks the card's frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gw {

enum class RarityType : std::int32_t {
    Common = 0,
    Rare = 1,
    Legend = 2,
};

// The name is also the frame sprite's name.
const char* RarityTypeName(RarityType rarity);
std::optional<RarityType> RarityTypeFromName(std::string_view name);

}  // namespace gw
