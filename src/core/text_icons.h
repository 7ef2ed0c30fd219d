// The icons floating texts and labels carry, as the text markup that shows them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace gw::text_icon {

// Indices into the sprite sheet's text icons; the sheet names them in this order.
inline constexpr const char* kEnergy = "<sprite index=0>";
inline constexpr const char* kCoin = "<sprite index=1>";
inline constexpr const char* kHeart = "<sprite index=2>";
inline constexpr const char* kDamage = "<sprite index=3>";

// Enough for any icon, the sign and an amount: the buffers gains are written into, and floating labels'
// text from the start.
inline constexpr std::size_t kGainRoom = 40;

// "<icon>+<amount>", written into `out` and cut short rather than overrun:
// floating texts come with every kill and heal, so they are made off the heap.
template <std::size_t N>
std::string_view Gain(char (&out)[N], std::string_view icon, std::string_view amount) {
    std::size_t used = 0;
    for (const std::string_view part : {icon, std::string_view("+"), amount}) {
        const std::size_t taken = std::min(part.size(), N - used);
        std::copy_n(part.data(), taken, out + used);
        used += taken;
    }
    return {out, used};
}

}  // namespace gw::text_icon
