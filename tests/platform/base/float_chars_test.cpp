// Floating-point text: the portable printf/strtod forms match the standard library's exactly.
#include "platform/base/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace gw {
namespace {

// Compares two ways of writing floating-point numbers, Portable through AppendFloatPortable and
// Standard through std::to_chars, and expects identical text. The comparison runs over chosen edge
// values, random bit patterns and numbers of the size the game uses. Parsing is checked the same
// way: each word goes through ParseFloatPortable and std::from_chars, and both must agree with the
// table. The random tests use fixed seeds.
template <class T>
std::string Standard(T value, FloatForm form) {
    // The result code is not looked at, so the buffer must fit the longest text. In fixed form
    // -5e-324 takes 327 characters: the sign, "0.", 323 zeros and the 5.
    char buffer[400];
    // Without a format argument to_chars picks the shorter of fixed and scientific; the fixed form
    // has to be asked for.
    const auto result = form == FloatForm::Fixed
                            ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                            : std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    return std::string(buffer, result.ptr);
}

template <class T>
std::string Portable(T value, FloatForm form) {
    std::string out;
    AppendFloatPortable(out, value, form);
    return out;
}

// Round numbers, the ends of the ranges, values either side of where fixed and scientific trade places.
const std::vector<double> kEdges = {0.0,     -0.0,    1.0,     -1.0,     0.1,      0.5,    2.5,    100.0,  1e-5,
                                    1e-4,    1234.5,  1e15,    1e16,     1e17,     1e21,   1e22,   1e-7,   123456789.0,
                                    3.14159, 1.0 / 3, 2.0 / 3, 16777216, 16777217, 9.5e-8, 5e-324, 1.7e308};

TEST(FloatChars, PortableTextMatchesTheStandardOnEdgeValues) {
    for (const double d : kEdges) {
        for (const FloatForm form : {FloatForm::Shortest, FloatForm::Fixed}) {
            EXPECT_EQ(Portable(d, form), Standard(d, form)) << d;
            // Narrowing gives different edge cases, not just repeats: 16777217 is exact as a
            // double but becomes 16777216 as a float, and 5e-324 becomes 0.
            const auto f = static_cast<float>(d);
            EXPECT_EQ(Portable(f, form), Standard(f, form)) << f;
        }
    }
    // The float type's own limits, including its smallest subnormal, which the list of doubles
    // does not contain.
    for (const float f : {std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(Portable(f, FloatForm::Shortest), Standard(f, FloatForm::Shortest)) << f;
    }
}

TEST(FloatChars, PortableTextMatchesTheStandardOnRandomBitPatterns) {
    std::mt19937_64 random(18);
    for (int i = 0; i < 20000; ++i) {
        // Random bits spread the values over the whole range of exponents, where a uniform
        // distribution would hardly ever give tiny numbers.
        const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        const auto d = std::bit_cast<double>(random());
        // NaN patterns are left out, so nothing is promised here about how a NaN is written.
        if (std::isnan(f) || std::isnan(d)) continue;
        // ASSERT stops at the first mismatch instead of reporting up to 20000 of them.
        ASSERT_EQ(Portable(f, FloatForm::Shortest), Standard(f, FloatForm::Shortest)) << f;
        ASSERT_EQ(Portable(d, FloatForm::Shortest), Standard(d, FloatForm::Shortest)) << d;
        ASSERT_EQ(Portable(f, FloatForm::Fixed), Standard(f, FloatForm::Fixed)) << f;
    }
}

TEST(FloatChars, PortableTextMatchesTheStandardOnGameSizedNumbers) {
    // Positions, times and damage: a few decimals around the units the game uses.
    std::mt19937 random(7);
    // The standard fixes the output of mt19937 but not of this distribution, so the numbers drawn
    // may differ between standard libraries.
    std::uniform_real_distribution<float> spread(-200.0f, 200.0f);
    for (int i = 0; i < 20000; ++i) {
        const float f = spread(random);
        ASSERT_EQ(Portable(f, FloatForm::Shortest), Standard(f, FloatForm::Shortest)) << f;
        ASSERT_EQ(Portable(f, FloatForm::Fixed), Standard(f, FloatForm::Fixed)) << f;
    }
}

struct ParseCase {
    const char* word;
    std::errc expected;
};

TEST(FloatChars, PortableParsingAcceptsAndRefusesWhatFromCharsDoes) {
    const ParseCase cases[] = {
        {"1.5", std::errc{}},
        {"-2e3", std::errc{}},
        {"0", std::errc{}},
        {"-0", std::errc{}},
        {".5", std::errc{}},
        {"5.", std::errc{}},
        {"inf", std::errc{}},
        {"1e-3", std::errc{}},
        {"", std::errc::invalid_argument},
        {"-", std::errc::invalid_argument},
        {"+1", std::errc::invalid_argument},
        {"--1", std::errc::invalid_argument},
        {" 1", std::errc::invalid_argument},
        {"1 ", std::errc::invalid_argument},
        {"0x10", std::errc::invalid_argument},
        {"-0x10", std::errc::invalid_argument},
        {"1.5s", std::errc::invalid_argument},
        {"abc", std::errc::invalid_argument},
        {"1e999", std::errc::result_out_of_range},
    };
    for (const ParseCase& c : cases) {
        // Neither word in the table means -7, so a parser that reports success without storing a
        // number is caught by the comparison below.
        double portable = -7.0;
        EXPECT_EQ(ParseFloatPortable(c.word, portable), c.expected) << "'" << c.word << "'";
        double standard = -7.0;
        const auto [ptr, ec] = std::from_chars(c.word, c.word + std::char_traits<char>::length(c.word), standard);
        // from_chars is content with a prefix: "1.5s" gives 1.5 and stops at the s. Requiring the
        // pointer to reach the end turns that into invalid_argument, the whole-word rule the
        // portable parser follows. An error from from_chars itself comes first, as with "1e999".
        const std::errc whole = ec != std::errc{}                                        ? ec
                                : ptr == c.word + std::char_traits<char>::length(c.word) ? std::errc{}
                                                                                         : std::errc::invalid_argument;
        EXPECT_EQ(whole, c.expected) << "'" << c.word << "' (the standard's own reading)";
        // The numbers are compared only for accepted words; a refused word promises nothing about
        // the output.
        if (c.expected == std::errc{}) {
            EXPECT_EQ(portable, standard) << c.word;
        }
    }
    float single = 0.0f;
    EXPECT_EQ(ParseFloatPortable("0.1", single), std::errc{});
    EXPECT_EQ(single, 0.1f);
    // 1e39 fits a double but lies above the largest float, about 3.4e38, so the range has to be
    // judged for the target type.
    EXPECT_EQ(ParseFloatPortable("1e39", single), std::errc::result_out_of_range);
}

}  // namespace
}  // namespace gw
