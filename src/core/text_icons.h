// The icons floating texts and labels carry, as the text markup that shows them.
#pragma once

namespace gw::text_icon {

// Indices into the sprite sheet's text icons; the sheet names them in this order.
inline constexpr const char* kEnergy = "<sprite index=0>";
inline constexpr const char* kCoin = "<sprite index=1>";
inline constexpr const char* kHeart = "<sprite index=2>";
inline constexpr const char* kDamage = "<sprite index=3>";

}  // namespace gw::text_icon
