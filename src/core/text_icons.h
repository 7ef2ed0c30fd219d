// The icons floating texts and labels carry, as the text markup that shows them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace gw::text_icon {

// Indices into the sprite sheet's text icons; the sheet names them in this order.
inline constexpr const char* kEnergy = "<sprite index=0>";
inline constexpr const char* kCoin = "<sprite index=1>";
inline constexpr const char* kHeart = "<sprite index=2>";
inline constexpr const char* kDamage = "<sprite index=3>";

// "<icon>+<amount>", written into `out` and cut short rather than overrun:
// floating texts come with every kill and heal, so they are made off the heap.
template <std::size_t N>
std::string_view Gain(char (&out)[N], const char* icon, std::string_view amount) {
    const int written = std::snprintf(out, N, "%s+%.*s", icon, static_cast<int>(amount.size()), amount.data());
    return {out, written < 0 ? 0 : std::min(static_cast<std::size_t>(written), N - 1)};
}

}  // namespace gw::text_icon
