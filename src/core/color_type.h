// The colours of floating texts.
#pragma once

#include <cstdint>

namespace gw {

enum class ColorType : std::int32_t { Green = 0, Red = 1, Blue = 2, White = 3, Yellow = 4 };

}  // namespace gw
