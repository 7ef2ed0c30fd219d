// Floating-point text: the standard library's where it has it, printf and strtod where not.
#include "platform/base/float_chars.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace gw {
namespace {

// The C library reads and writes '.' as long as the game never calls setlocale, which it does not.
template <class T>
T ReadBack(const char* text) {
    // The text must be read back at the value's own precision. "1e-01" read as a float equals
    // 0.1f, but read as a double it differs from 0.1f widened, and the digit search would go on
    // for longer than needed.
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

// Finds the shortest digits that read back to the same value, then builds both a fixed and a
// scientific text from them and appends the one that the form or the length calls for.
template <class T>
void AppendPortable(std::string& out, T value, FloatForm form) {
    // NaN and infinity leave early, since the code below expects printf's digits and an 'e'.
    if (std::isnan(value)) {
        out += std::signbit(value) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    // The fewest significant digits that read back; printf rounds them correctly, so
    // they are also the nearest such digits, as to_chars picks.
    std::array<char, 400> text{};  // a whole double can have 309 digits
    // 9 digits for float and 17 for double always read back, so the loop need not test the last
    // count.
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    int digitCount = 1;
    for (; digitCount < kMaxDigits; ++digitCount) {
        // "%.*e" counts digits after the point, hence one less. 0.25 fails as "2e-01" and succeeds
        // as "2.5e-01", so digitCount ends at 2.
        std::snprintf(text.data(), text.size(), "%.*e", digitCount - 1, static_cast<double>(value));
        if (ReadBack<T>(text.data()) == value) break;
    }
    // Needed when the loop ran out, as the buffer then still holds the text with one digit fewer.
    std::snprintf(text.data(), text.size(), "%.*e", digitCount - 1, static_cast<double>(value));
    // "-d.ddde+XX" into its sign, digits and exponent.
    const char* p = text.data();
    // The sign is taken from the text and not by comparing with zero, so negative zero keeps its
    // '-'.
    const bool negative = *p == '-';
    if (negative) ++p;
    std::string digits;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits += *p;
    }
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());

    std::string fixed;
    // All digits lie left of the point: 1500 has digits "15" and exponent 3, and 3 >= 2 - 1.
    if (exponent >= n - 1) {
        // A whole number: of the texts that are this long, to_chars takes the exact value.
        std::snprintf(text.data(), text.size(), "%.0f", std::fabs(static_cast<double>(value)));
        fixed = text.data();
    } else if (exponent >= 0) {
        // The point falls inside the digits: 12.5 has digits "125" and exponent 1, which gives
        // "12" and "5".
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        // Below one, zeros fill the gap: 0.0025 has digits "25" and exponent -3, so two zeros go
        // before them.
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    scientific += exponent < 0 ? "e-" : "e+";
    // The exponent has at least two digits, as in "1.5e+03".
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);

    if (negative) out += '-';
    // A tie goes to fixed: 10000 and "1e+04" are both five long, so it stays "10000", while 100000
    // becomes "1e+05". Both texts lack the sign, so it does not affect the choice.
    out += form == FloatForm::Fixed || fixed.size() <= scientific.size() ? fixed : scientific;
}

// Accepts a word only if the number takes up all of it, and sets value only on success.
template <class T>
std::errc ParsePortable(std::string_view word, T& value) {
    // strtod takes more than from_chars: spaces, a '+', hex; refuse those first.
    const std::string_view body = word.starts_with('-') ? word.substr(1) : word;
    if (body.empty() || body[0] == '+' || body[0] == '-' || std::isspace(static_cast<unsigned char>(body[0])) ||
        (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X'))) {
        return std::errc::invalid_argument;
    }
    // strtod needs a terminated string, which a string_view does not promise.
    const std::string text(word);
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // be taken for a new one.
    errno = 0;
    const T parsed = [&] {
        if constexpr (std::is_same_v<T, float>) {
            return std::strtof(text.c_str(), &end);
        } else {
            return std::strtod(text.c_str(), &end);
        }
    }();
    if (end == text.c_str()) return std::errc::invalid_argument;
    // Tested before trailing text, the same order in which ParseStandard reports the two errors.
    if (errno == ERANGE) return std::errc::result_out_of_range;
    if (end != text.c_str() + text.size()) return std::errc::invalid_argument;
    value = parsed;
    return std::errc{};
}

#if defined(__cpp_lib_to_chars)
template <class T>
void AppendStandard(std::string& out, T value, FloatForm form) {
    std::array<char, 400> buffer{};  // fixed doubles can be long
    // Without a format, to_chars picks the shorter of fixed and scientific, and fixed on a tie;
    // AppendPortable follows the same rule.
    const auto result = form == FloatForm::Fixed ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                                 std::chars_format::fixed)
                                                 : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

template <class T>
std::errc ParseStandard(std::string_view word, T& value) {
    const char* last = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), last, value);
    if (ec != std::errc{}) return ec;
    // from_chars is content to stop early, so "1.5x" would pass as 1.5 without this check.
    return ptr == last ? std::errc{} : std::errc::invalid_argument;
}
#endif

}  // namespace

// The portable versions are built in either case, so they can be called even where the standard
// ones exist.
void AppendFloatPortable(std::string& out, float value, FloatForm form) { AppendPortable(out, value, form); }
void AppendFloatPortable(std::string& out, double value, FloatForm form) { AppendPortable(out, value, form); }
std::errc ParseFloatPortable(std::string_view word, double& value) { return ParsePortable(word, value); }
std::errc ParseFloatPortable(std::string_view word, float& value) { return ParsePortable(word, value); }

#if defined(__cpp_lib_to_chars)
void AppendFloat(std::string& out, float value, FloatForm form) { AppendStandard(out, value, form); }
void AppendFloat(std::string& out, double value, FloatForm form) { AppendStandard(out, value, form); }
std::errc ParseFloat(std::string_view word, double& value) { return ParseStandard(word, value); }
std::errc ParseFloat(std::string_view word, float& value) { return ParseStandard(word, value); }
#else
// Without library support for floating-point to_chars, the same entry points use the portable
// code, so callers need no condition of their own.
void AppendFloat(std::string& out, float value, FloatForm form) { AppendPortable(out, value, form); }
void AppendFloat(std::string& out, double value, FloatForm form) { AppendPortable(out, value, form); }
std::errc ParseFloat(std::string_view word, double& value) { return ParsePortable(word, value); }
std::errc ParseFloat(std::string_view word, float& value) { return ParsePortable(word, value); }
#endif

}  // namespace gw
