// A whole word read as a number, the way std::from_chars reads it: never the locale, nothing left over.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "platform/base/float_chars.h"

namespace gw {

// invalid_argument unless all of the word is the number; result_out_of_range when it does not fit.
template <class T>
std::errc ParseWhole(std::string_view word, T& value) {
    if constexpr (std::is_floating_point_v<T>) {
        return ParseFloat(word, value);
    } else {
        const char* last = word.data() + word.size();
        const auto [ptr, ec] = std::from_chars(word.data(), last, value);
        if (ec != std::errc{}) return ec;
        return ptr == last ? std::errc{} : std::errc::invalid_argument;
    }
}

template <class T>
bool ReadWhole(std::string_view word, T& value) {
    return ParseWhole(word, value) == std::errc{};
}

}  // namespace gw
