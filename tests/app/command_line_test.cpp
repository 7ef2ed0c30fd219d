// The gearward command line: accepted forms, rejected ones and the help text.
#include "command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace gw {

// Readable failures when two parsed command lines differ.
void PrintTo(const CommandLine& o, std::ostream* out) {
    // An empty optional prints as "none", which keeps an unset seed apart from a seed of 0.
    // Doubles go through std::to_string and so show six decimals: 2.5 prints as 2.500000.
    const auto opt = [](const auto& value) { return value ? std::to_string(*value) : std::string("none"); };
    *out << "{headless=" << o.headless << " fps=" << o.fps << " seed=" << opt(o.seed) << " dataDir='" << o.dataDir
         << "' scene=" << o.scene << " scriptPath='" << o.scriptPath << "' bot=" << o.bot
         << " maxSeconds=" << opt(o.maxSeconds) << " logPath='" << o.logPath << "' screenshotPath='" << o.screenshotPath
         << "' screenshotAt=" << opt(o.screenshotAt) << " physics=" << NameOf(o.physics) << " help=" << o.help << "}";
}

namespace {

// Starts from a default CommandLine and applies one change, so a case spells out only the fields
// that differ from the defaults. The parameter is a plain function pointer, so the lambdas passed
// in cannot capture anything.
CommandLine With(void (*change)(CommandLine&)) {
    CommandLine options;
    change(options);
    return options;
}

// Pins the defaults themselves, which the table below takes for granted: its expected values all
// start from a default CommandLine, so a changed default would shift both sides of those
// comparisons together.
TEST(CommandLineParse, NoArgumentsGivesTheDefaults) {
    const CommandLineResult result = ParseCommandLine({});
    // An assertion rather than an expectation, because the next line dereferences the optional; a
    // refused command line ends the test here and prints the parser's message.
    ASSERT_TRUE(result.options.has_value()) << result.error;
    const CommandLine& o = *result.options;
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.fps, 60);
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_EQ(o.scene, 0);
    EXPECT_FALSE(o.maxSeconds.has_value());
    EXPECT_TRUE(o.logPath.empty());
    EXPECT_FALSE(o.help);
}

// One accepted command line. The label becomes part of the test's name, so it must be unique in
// its table and hold only letters, digits and underscores.
struct GoodCase {
    const char* label;
    std::vector<std::string> args;
    CommandLine expected;
};

// GoogleTest finds this overload by argument type and prints the label for a parameter instead of
// its raw bytes.
void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.label; }

class CommandLineGoodTest : public testing::TestWithParam<GoodCase> {};

// Compares the whole parsed result with the expected one, not just the fields a case mentions, and
// wants the error text empty on success.
TEST_P(CommandLineGoodTest, Parses) {
    const CommandLineResult result = ParseCommandLine(GetParam().args);
    ASSERT_TRUE(result.options.has_value()) << result.error;
    EXPECT_TRUE(result.error.empty());
    EXPECT_EQ(*result.options, GetParam().expected);
}

// Between them the cases cover both spellings, "--name value" and "--name=value", the ends of the
// numeric ranges and the combinations that are allowed. The last one shows that --help is honoured
// even beside a bad number and a stray word, and that nothing else is then set.
const GoodCase kGoodCases[] = {
    {"headless_run",
     {"--headless", "--fps", "30", "--seed", "42", "--data-dir", "/tmp/gw", "--scene", "2", "--script", "a.txt",
      "--max-seconds", "90", "--log", "-"},
     With([](CommandLine& o) {
         // This case uses the separated form throughout. The "-" after --log is taken as its value
         // although it starts with a dash.
         o.headless = true;
         o.fps = 30;
         o.seed = 42;
         o.dataDir = "/tmp/gw";
         o.scene = 2;
         o.scriptPath = "a.txt";
         o.maxSeconds = 90.0;
         o.logPath = "-";
     })},
    {"equals_form",
     {"--fps=1000", "--seed=0", "--scene=0", "--max-seconds=0.5", "--log=events.jsonl", "--data-dir=a=b"},
     With([](CommandLine& o) {
         // Only the first '=' splits name from value, so --data-dir=a=b yields "a=b". The
         // --scene=0 argument needs no line here since 0 is the default, while --seed=0 does: a
         // seed of 0 is a set seed, not an absent one.
         o.fps = 1000;
         o.seed = 0;
         o.maxSeconds = 0.5;
         o.logPath = "events.jsonl";
         o.dataDir = "a=b";
     })},
    {"bot", {"--headless", "--bot"}, With([](CommandLine& o) { o.headless = o.bot = true; })},
    {"lowest_fps", {"--fps", "1"}, With([](CommandLine& o) { o.fps = 1; })},
    {"largest_seed", {"--seed", "18446744073709551615"}, With([](CommandLine& o) {
         // The largest value 64 unsigned bits can hold. One more, ending in 616, is among the
         // refused cases below.
         o.seed = 18446744073709551615ull;
     })},
    {"screenshot", {"--screenshot", "shot.png", "--at", "0"}, With([](CommandLine& o) {
         // Time 0 is valid for --at, whereas --max-seconds must be above 0. The optional then
         // holds 0.0, which differs from being empty.
         o.screenshotPath = "shot.png";
         o.screenshotAt = 0.0;
     })},
    {"screenshot_at_first", {"--at=2.5", "--screenshot=shot.png"}, With([](CommandLine& o) {
         // The pair is checked only as a whole, so --at may come before the --screenshot it
         // belongs to.
         o.screenshotPath = "shot.png";
         o.screenshotAt = 2.5;
     })},
    {"value_may_start_with_one_dash", {"--script=--odd", "--log", "-x"}, With([](CommandLine& o) {
         // After '=' a value may start with two dashes. In the separated form one dash is
         // accepted, but a following word with two is read as the next option, as
         // fps_followed_by_option below shows.
         o.scriptPath = "--odd";
         o.logPath = "-x";
     })},
    {"physics_bullet", {"--physics", "bullet"}, With([](CommandLine& o) { o.physics = PhysicsBackendKind::Bullet; })},
    {"physics_perception", {"--physics=perception"}, With([](CommandLine& o) {
         o.physics = PhysicsBackendKind::Perception;
     })},
    {"speed_4", {"--headless", "--speed", "4"}, With([](CommandLine& o) {
         o.headless = true;
         o.speed = 4;
     })},
    {"record", {"--record", "run.replay", "--seed", "7"}, With([](CommandLine& o) {
         // Recording accepts a seed; replaying refuses one, because the replay carries its own.
         o.recordPath = "run.replay";
         o.seed = 7;
     })},
    {"replay", {"--headless", "--replay=run.replay", "--log", "-"}, With([](CommandLine& o) {
         // A replay runs only together with --headless, and the log's destination may still be
         // chosen for it.
         o.headless = true;
         o.replayPath = "run.replay";
         o.logPath = "-";
     })},
    {"help", {"--help"}, With([](CommandLine& o) { o.help = true; })},
    {"help_wins_over_mistakes", {"--fps", "abc", "--help", "stray"}, With([](CommandLine& o) { o.help = true; })},
};
// The generator turns each label into the test's suffix, as in
// Args/CommandLineGoodTest.Parses/bot, so one case can be picked by a filter.
INSTANTIATE_TEST_SUITE_P(Args, CommandLineGoodTest, testing::ValuesIn(kGoodCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// One refused command line. The names field is searched for inside the message; exact is either
// the whole message or null where the wording is not pinned.
struct BadCase {
    const char* label;
    std::vector<std::string> args;
    const char* names;  // every error must mention this
    const char* exact;  // and, when given, read exactly this
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.label; }

class CommandLineBadTest : public testing::TestWithParam<BadCase> {};

// A refusal must leave the options empty and put the culprit in the message, so a caller cannot go
// on with half-parsed settings.
TEST_P(CommandLineBadTest, NamesTheOptionAndTheProblem) {
    const BadCase& c = GetParam();
    const CommandLineResult result = ParseCommandLine(c.args);
    EXPECT_FALSE(result.options.has_value());
    EXPECT_NE(result.error.find(c.names), std::string::npos) << result.error;
    // A null exact means that only the mention checked above counts.
    if (c.exact != nullptr) {
        EXPECT_EQ(result.error, c.exact);
    }
}

// Numbers are tried just outside their limits: fps at 0 and 1001, the seed at -1 and at 2 to the
// power 64. A value such as -1 has a single dash, so it reaches the range check and is quoted in
// the message, while "--fps --headless" stops earlier with "missing value". The later rows pair
// options that each parse alone but contradict one another.
const BadCase kBadCases[] = {
    {"fps_word", {"--fps", "abc"}, "--fps", "--fps: expected an integer from 1 to 1000, got 'abc'"},
    {"fps_zero", {"--fps=0"}, "--fps", "--fps: expected an integer from 1 to 1000, got '0'"},
    {"fps_too_high", {"--fps", "1001"}, "--fps", nullptr},
    {"fps_fraction", {"--fps", "59.9"}, "--fps", nullptr},
    {"fps_beyond_int", {"--fps", "99999999999"}, "--fps", nullptr},
    {"fps_missing", {"--headless", "--fps"}, "--fps", "--fps: missing value"},
    {"fps_followed_by_option", {"--fps", "--headless"}, "--fps", "--fps: missing value"},
    {"empty_equals_value", {"--log="}, "--log", "--log: missing value"},
    {"seed_negative", {"--seed", "-1"}, "--seed", "--seed: expected an unsigned 64-bit integer, got '-1'"},
    {"seed_too_large", {"--seed", "18446744073709551616"}, "--seed", nullptr},
    {"seed_hex", {"--seed", "0x10"}, "--seed", nullptr},
    {"scene_negative", {"--scene", "-1"}, "--scene", "--scene: expected an integer >= 0, got '-1'"},
    {"scene_word", {"--scene", "Level1"}, "--scene", nullptr},
    {"max_seconds_zero",
     {"--max-seconds", "0"},
     "--max-seconds",
     "--max-seconds: expected a finite number > 0, got '0'"},
    {"max_seconds_negative", {"--max-seconds", "-5"}, "--max-seconds", nullptr},
    {"max_seconds_infinite", {"--max-seconds", "inf"}, "--max-seconds", nullptr},
    {"max_seconds_nan", {"--max-seconds=nan"}, "--max-seconds", nullptr},
    {"max_seconds_junk", {"--max-seconds", "10s"}, "--max-seconds", nullptr},
    {"at_negative", {"--screenshot", "a.png", "--at", "-1"}, "--at", "--at: expected a finite number >= 0, got '-1'"},
    {"physics_unknown", {"--physics", "grid"}, "--physics", "--physics: expected perception or bullet, got 'grid'"},
    {"physics_capitalised", {"--physics", "Bullet"}, "--physics", nullptr},
    {"unknown_option", {"--fsp", "30"}, "--fsp", "unknown option '--fsp'"},
    {"unknown_option_with_value", {"--fsp=30"}, "--fsp", "unknown option '--fsp'"},
    {"single_dash_option", {"-h"}, "-h", "unknown option '-h'"},
    {"positional", {"--headless", "level.txt"}, "level.txt", "unexpected argument 'level.txt'"},
    {"lone_dash", {"-"}, "'-'", nullptr},
    {"flag_with_value", {"--headless=yes"}, "--headless", "--headless: takes no value"},
    {"given_twice", {"--fps", "30", "--fps", "60"}, "--fps", "--fps: given more than once"},
    {"screenshot_without_at", {"--screenshot", "a.png"}, "--screenshot", "--screenshot needs --at"},
    {"at_without_screenshot", {"--at", "1"}, "--at", "--at needs --screenshot"},
    {"screenshot_headless",
     {"--headless", "--screenshot", "a.png", "--at", "1"},
     "--screenshot",
     "--screenshot is for windowed mode and cannot be used with --headless"},
    {"speed_3", {"--speed", "3"}, "--speed", "--speed: expected 1, 2 or 4, got '3'"},
    {"speed_0", {"--speed=0"}, "--speed", nullptr},
    {"record_headless",
     {"--headless", "--record", "a"},
     "--record",
     "--record is for windowed mode and cannot be used with --headless"},
    {"record_with_bot", {"--record", "a", "--bot"}, "--bot", "--record cannot be used with --bot"},
    {"record_with_script", {"--script", "s.txt", "--record", "a"}, "--script", nullptr},
    {"replay_windowed", {"--replay", "a"}, "--replay", "--replay needs --headless"},
    {"replay_with_seed",
     {"--headless", "--replay", "a", "--seed", "1"},
     "--seed",
     "--replay cannot be used with --seed: the replay brings its own settings and input"},
    {"replay_with_speed", {"--headless", "--speed", "2", "--replay", "a"}, "--speed", nullptr},
    {"replay_with_max_seconds", {"--headless", "--replay", "a", "--max-seconds", "3"}, "--max-seconds", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Args, CommandLineBadTest, testing::ValuesIn(kBadCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// Keeps the help text and the parser in step: an option named here must appear in the usage and be
// known to ParseCommandLine.
TEST(CommandLineUsage, ListsEveryOption) {
    const std::string usage = CommandLineUsage();
    for (const char* option :
         {"--headless", "--fps", "--seed", "--data-dir", "--scene", "--script", "--bot", "--max-seconds", "--log",
          "--screenshot", "--at", "--physics", "--speed", "--record", "--replay", "--help"}) {
        // The appended "=x" need not be a valid value. With --fps=x the parser complains about the
        // integer and with --headless=x about the value, and both pass; only the text "unknown
        // option" fails the check.
        EXPECT_NE(usage.find(option), std::string::npos) << option;
        // Each listed option must also be one the parser knows.
        EXPECT_EQ(ParseCommandLine({std::string(option) + "=x"}).error.find("unknown option"), std::string::npos)
            << option;
    }
}

}  // namespace
}  // namespace gw
