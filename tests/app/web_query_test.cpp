// The page address's parameters: what they set, and the links that are refused.
#include "web_query.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace gw {
namespace {

// One accepted address and the settings it must lead to. Fields an address leaves out still have
// to be listed with their defaults, such as scene 0 and no seed.
struct GoodQuery {
    const char* label;
    std::string query;
    std::optional<std::uint64_t> seed;
    int scene;
    bool bot;
    std::optional<double> maxSeconds;
    std::string scriptText;
};

// Shows the label in test output, which keeps the script of 65536 characters out of it.
void PrintTo(const GoodQuery& c, std::ostream* out) { *out << c.label; }

class WebQueryGoodTest : public testing::TestWithParam<GoodQuery> {};

// Checks the options one by one, and the script through its own text field.
TEST_P(WebQueryGoodTest, SetsTheOptions) {
    const GoodQuery& c = GetParam();
    const WebQueryResult result = ParseWebQuery(c.query);
    ASSERT_TRUE(result.launch.has_value()) << result.error;
    const CommandLine& o = result.launch->options;
    EXPECT_EQ(o.seed, c.seed);
    EXPECT_EQ(o.scene, c.scene);
    EXPECT_EQ(o.bot, c.bot);
    EXPECT_EQ(o.maxSeconds, c.maxSeconds);
    EXPECT_EQ(result.launch->scriptText, c.scriptText);
    // Nothing in the address reaches a path or the log's destination.
    EXPECT_TRUE(o.dataDir.empty());
    // A script from the address travels as text in scriptText, so the path that names a script
    // file must stay empty even for the script cases.
    EXPECT_TRUE(o.scriptPath.empty());
    EXPECT_TRUE(o.logPath.empty());
}

// Splitting at '&' comes before decoding, so %26 ends up inside a value and does not start a new
// parameter. A plain '+' and %20 both become a space, %0A and %0a a newline, and %2B a real plus.
// Empty pieces between ampersands are skipped. The longest script uses '#', one byte that needs no
// decoding, to land exactly on the limit.
const GoodQuery kGoodQueries[] = {
    {"empty", "", std::nullopt, 0, false, std::nullopt, ""},
    {"only_the_mark", "?", std::nullopt, 0, false, std::nullopt, ""},
    {"seed_and_scene", "?seed=3&scene=1", 3, 1, false, std::nullopt, ""},
    {"without_the_mark", "scene=11&seed=18446744073709551615", 18446744073709551615ull, 11, false, std::nullopt, ""},
    {"stray_ampersands", "?&seed=7&&", 7, 0, false, std::nullopt, ""},
    {"bot_bare_and_time", "?bot&max-seconds=2.5", std::nullopt, 0, true, 2.5, ""},
    {"bot_one", "?bot=1", std::nullopt, 0, true, std::nullopt, ""},
    {"script_percent_and_plus", "?script=at+1+drag-gear%200%201%0Aat%202%20quit%0a", std::nullopt, 0, false,
     std::nullopt, "at 1 drag-gear 0 1\nat 2 quit\n"},
    {"script_keeps_an_encoded_plus_and_ampersand", "?script=%2B%26%3d", std::nullopt, 0, false, std::nullopt, "+&="},
    {"script_at_the_limit", "?script=" + std::string(kMaxWebScriptBytes, '#'), std::nullopt, 0, false, std::nullopt,
     std::string(kMaxWebScriptBytes, '#')},
};
// Labels serve as test names, so they must stay unique within the table.
INSTANTIATE_TEST_SUITE_P(Links, WebQueryGoodTest, testing::ValuesIn(kGoodQueries),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// One refused address. The message is compared in full, so rewording an error means updating its
// row.
struct BadQuery {
    const char* label;
    std::string query;
    const char* error;  // the whole message
};

void PrintTo(const BadQuery& c, std::ostream* out) { *out << c.label; }

class WebQueryBadTest : public testing::TestWithParam<BadQuery> {};

// A refused address yields no launch at all, not one with the good parameters kept.
TEST_P(WebQueryBadTest, NamesTheParameterAndTheProblem) {
    const WebQueryResult result = ParseWebQuery(GetParam().query);
    EXPECT_FALSE(result.launch.has_value());
    EXPECT_EQ(result.error, GetParam().error);
}

// Names are decoded before duplicates are looked for: "se%65d" becomes "seed" and counts as given
// twice. A broken escape is reported with the raw piece, since it cannot be decoded. The two size
// messages contain their limits as digits, so changing either constant means editing them: 65536 +
// 1 gives 65537, and 262144 + 1 ampersands give 262145, with the leading '?' not counted.
const BadQuery kBadQueries[] = {
    {"seed_word", "?seed=abc", "seed: expected an unsigned 64-bit integer, got 'abc'"},
    {"seed_negative", "?seed=-3", "seed: expected an unsigned 64-bit integer, got '-3'"},
    {"seed_too_large", "?seed=18446744073709551616",
     "seed: expected an unsigned 64-bit integer, got '18446744073709551616'"},
    {"seed_empty", "?seed=", "seed: missing value"},
    {"scene_negative", "?scene=-1", "scene: expected an integer >= 0, got '-1'"},
    {"scene_dashes", "?scene=--5", "scene: expected an integer >= 0, got '--5'"},
    {"time_not_finite", "?max-seconds=inf", "max-seconds: expected a finite number > 0, got 'inf'"},
    {"bot_with_a_value", "?bot=yes", "bot: takes no value or 1, got 'yes'"},
    {"twice", "?seed=1&seed=2", "seed: given more than once"},
    {"twice_once_encoded", "?seed=1&se%65d=2", "seed: given more than once"},
    {"script_twice", "?script=at+1+quit&script=at+2+quit", "script: given more than once"},
    {"unknown", "?data-dir=/etc", "unknown parameter 'data-dir' (seed, scene, script, bot or max-seconds)"},
    {"an_option_by_name", "?--log=x", "unknown parameter '--log' (seed, scene, script, bot or max-seconds)"},
    {"bad_escape", "?script=at%2", "'script=at%2': a '%' not followed by two hex digits"},
    {"bad_escape_digits", "?seed=%zz", "'seed=%zz': a '%' not followed by two hex digits"},
    {"script_empty", "?script=", "script: missing value"},
    {"script_over_the_limit", "?script=" + std::string(kMaxWebScriptBytes + 1, '#'),
     "script: 65537 bytes, more than the 65536 allowed"},
    {"address_over_the_limit", "?" + std::string(kMaxWebQueryBytes + 1, '&'),
     "the page address's parameters are 262145 bytes, more than the 262144 allowed"},
};
// Reuses the prefix Links, which is allowed because the suite's name differs.
INSTANTIATE_TEST_SUITE_P(Links, WebQueryBadTest, testing::ValuesIn(kBadQueries),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

}  // namespace
}  // namespace gw
