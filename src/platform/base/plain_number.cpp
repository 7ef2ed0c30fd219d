// Plain decimal text for numbers shown in the game.
#include "platform/base/plain_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/base/float_chars.h"

namespace gw {

// Prints whole values through an integer, and leaves fractions, infinities, NaN and huge values to
// AppendFloat.
std::string PlainNumber(float value) {
    char buffer[64];
    // The bound stays below 2^63, about 9.22e18, so the cast cannot overflow.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e18f) {
        const auto whole = static_cast<std::int64_t>(value);
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole);
        return std::string(buffer, result.ptr);
    }
    std::string text;
    AppendFloat(text, value, FloatForm::Fixed);
    return text;
}

}  // namespace gw
