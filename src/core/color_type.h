// The colours of floating texts.
#pragma once

#include <cstdint>

namespace gw {

// Lists the floating text colours and gives each the lower-case word that the event log records.
enum class ColorType : std::int32_t { Green = 0, Red = 1, Blue = 2, White = 3, Yellow = 4 };

constexpr const char* ColorTypeName(ColorType color) {
    switch (color) {
        case ColorType::Green: return "green";
        case ColorType::Red: return "red";
        case ColorType::Blue: return "blue";
        case ColorType::White: return "white";
        case ColorType::Yellow: return "yellow";
    }
    // Reached only by a value cast from outside the enumerators.
    return "unknown";
}

}  // namespace gw
