// Scripted input: what parses, what is rejected and why, and the order actions come out.
#include "platform/app/script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace gw {
namespace {

// The grammar these tests parse against: each action's name and the kind of each argument in
// order. Between them the entries use Int, Float, Word and no arguments.
const std::vector<ScriptActionSpec> kActions = {
    {"press-gear", {ScriptArg::Int}},
    {"drag-to", {ScriptArg::Float, ScriptArg::Float}},
    {"release", {}},
    {"click", {ScriptArg::Word}},
    {"quit", {}},
};

// Uses EXPECT because GoogleTest's ASSERT macros need a function that returns void. After a failed
// parse it returns an empty Script, so the caller does not read an empty optional.
Script MustParse(const std::string& text) {
    std::string error;
    std::optional<Script> script = Script::Parse(text, kActions, error);
    EXPECT_TRUE(script.has_value()) << error;
    return script ? std::move(*script) : Script();
}

std::vector<std::string> Names(const std::vector<ScriptAction>& actions) {
    std::vector<std::string> names;
    for (const ScriptAction& action : actions) names.push_back(action.name);
    return names;
}

TEST(ScriptParse, ReadsTimesNamesArgumentsAndLines) {
    Script script = MustParse(
        "# opening moves\n"
        "at 3.0 press-gear 2\n"
        "\n"
        "at 3.1 drag-to 1.5 -0.25\n"
        "at 3.5 release\n"
        "at 12.0 click doneButton\n"
        "at 20 quit\n");
    // A time later than any in the text takes all the actions in one call.
    const std::vector<ScriptAction> all = script.TakeDue(1e9);
    ASSERT_EQ(all.size(), 5u);

    EXPECT_DOUBLE_EQ(all[0].time, 3.0);
    EXPECT_EQ(all[0].name, "press-gear");
    EXPECT_EQ(all[0].IntArg(0), 2);
    EXPECT_EQ(all[0].line, 2);

    EXPECT_DOUBLE_EQ(all[1].time, 3.1);
    EXPECT_FLOAT_EQ(all[1].FloatArg(0), 1.5f);
    EXPECT_FLOAT_EQ(all[1].FloatArg(1), -0.25f);
    EXPECT_EQ(all[1].line, 4);

    EXPECT_TRUE(all[2].args.empty());
    EXPECT_EQ(all[3].WordArg(0), "doneButton");
    EXPECT_EQ(all[3].line, 6);
    EXPECT_DOUBLE_EQ(all[4].time, 20.0);
    EXPECT_EQ(all[4].line, 7);
}

struct GoodCase {
    const char* label;
    const char* text;
    // How many actions come out, which can be fewer than the lines in the text.
    std::size_t actions;
};

void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.label; }

class ScriptGoodTest : public testing::TestWithParam<GoodCase> {};

TEST_P(ScriptGoodTest, Parses) {
    std::string error;
    std::optional<Script> script = Script::Parse(GetParam().text, kActions, error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(script->TakeDue(1e9).size(), GetParam().actions);
}

// A # starts a comment only as the first thing on a line after blanks; as an argument, #tag is an
// ordinary word. The last newline is optional, and CRLF endings leave no stray character on the
// last word. Integers may use the full 32-bit range, from -2147483648 to 2147483647.
const GoodCase kGoodCases[] = {
    {"empty", "", 0},
    {"only_comments_and_blanks", "# a\n\n   # indented\n\t\n", 0},
    {"no_final_newline", "at 1 quit", 1},
    {"crlf_line_ends", "at 1 release\r\nat 2 quit\r\n", 2},
    {"tabs_and_runs_of_spaces", "\tat   1\t\tdrag-to  1  2  \n", 1},
    {"whole_time", "at 0 quit\n", 1},
    {"exponent_time", "at 1e1 quit\n", 1},
    {"float_forms", "at 1 drag-to 1 -0.5\nat 1 drag-to 2e1 .5\n", 2},
    {"negative_int", "at 1 press-gear -3\n", 1},
    {"int_limits", "at 1 press-gear 2147483647\nat 1 press-gear -2147483648\n", 2},
    {"word_may_look_like_anything", "at 1 click 12.5\nat 1 click #tag\n", 2},
};
INSTANTIATE_TEST_SUITE_P(Texts, ScriptGoodTest, testing::ValuesIn(kGoodCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

struct BadCase {
    const char* label;
    const char* text;
    int line;            // every error must start "line N: "
    const char* error;   // the rest of it, exactly
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.label; }

class ScriptBadTest : public testing::TestWithParam<BadCase> {};

TEST_P(ScriptBadTest, NamesTheLineAndTheProblem) {
    const BadCase& c = GetParam();
    std::string error;
    EXPECT_FALSE(Script::Parse(c.text, kActions, error).has_value());
    EXPECT_EQ(error, "line " + std::to_string(c.line) + ": " + c.error);
}

// A # after an action is not a comment: "quit # done" counts "#" and "done" as two arguments.
// Numbers must use up the whole word, so 1.5x, 1,5 and 0x10 are rejected. 1e39 would fit a double
// but not a float, so it is out of range, as is 2147483648, one above the int limit. Bad times
// share one message whatever is wrong with them, and the message uses "argument" or "arguments" to
// suit the expected count. Parsing reports the earliest bad line.
const BadCase kBadCases[] = {
    {"unknown_action", "at 1 quit\n# x\nat 2 jump\n", 3, "unknown action 'jump'"},
    {"action_names_are_exact", "at 1 Quit\n", 1, "unknown action 'Quit'"},
    {"missing_at", "at 1 quit\npress-gear 2\n", 2, "expected 'at SECONDS ACTION'"},
    {"missing_action", "at 1\n", 1, "expected 'at SECONDS ACTION'"},
    {"lone_at", "  at\n", 1, "expected 'at SECONDS ACTION'"},
    {"comment_after_text", "at 1 quit # done\n", 1, "'quit' takes no arguments, got 2"},
    {"too_few_arguments", "\n\n\nat 1 drag-to 1.5\n", 4, "'drag-to' takes 2 arguments, got 1"},
    {"too_many_arguments", "at 1 press-gear 1 2\n", 1, "'press-gear' takes 1 argument, got 2"},
    {"float_not_a_number", "\n\n\n\nat 1 drag-to 1 abc\n", 5, "argument 2 of 'drag-to' is not a number: 'abc'"},
    {"float_trailing_junk", "at 1 drag-to 1.5x 0\n", 1, "argument 1 of 'drag-to' is not a number: '1.5x'"},
    {"float_comma_decimal", "at 1 drag-to 1,5 0\n", 1, "argument 1 of 'drag-to' is not a number: '1,5'"},
    {"float_nan", "at 1 drag-to nan 0\n", 1, "argument 1 of 'drag-to' is not a finite number: 'nan'"},
    {"float_infinity", "at 1 drag-to 0 -inf\n", 1, "argument 2 of 'drag-to' is not a finite number: '-inf'"},
    {"float_too_large", "at 1 drag-to 1e39 0\n", 1, "argument 1 of 'drag-to' is out of range: '1e39'"},
    {"int_fraction", "at 1 press-gear 1.5\n", 1, "argument 1 of 'press-gear' is not a whole number: '1.5'"},
    {"int_word", "at 1 press-gear two\n", 1, "argument 1 of 'press-gear' is not a whole number: 'two'"},
    {"int_hex", "at 1 press-gear 0x10\n", 1, "argument 1 of 'press-gear' is not a whole number: '0x10'"},
    {"int_too_large", "at 1 press-gear 2147483648\n", 1, "argument 1 of 'press-gear' is out of range: '2147483648'"},
    {"time_negative", "\n\n\n\n\nat -1 quit\n", 6, "time must be a finite number >= 0"},
    {"time_not_a_number", "at soon quit\n", 1, "time must be a finite number >= 0"},
    {"time_nan", "at nan quit\n", 1, "time must be a finite number >= 0"},
    {"time_infinite", "at inf quit\n", 1, "time must be a finite number >= 0"},
    {"time_overflows", "at 1e400 quit\n", 1, "time must be a finite number >= 0"},
    {"time_trailing_junk", "at 3s quit\n", 1, "time must be a finite number >= 0"},
    {"first_bad_line_wins", "at 1 jump\nat x quit\n", 1, "unknown action 'jump'"},
    {"crlf_counts_lines", "at 1 quit\r\nat 2 jump\r\n", 2, "unknown action 'jump'"},
};
INSTANTIATE_TEST_SUITE_P(Texts, ScriptBadTest, testing::ValuesIn(kBadCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST(ScriptTakeDue, SortsByTimeKeepingFileOrderAmongEqualTimes) {
    Script script = MustParse(
        "at 2 click b\n"
        "at 1 click a\n"
        "at 2 click c\n"
        "at 0.5 click first\n"
        "at 2 click d\n");
    EXPECT_EQ(Names(script.TakeDue(0.4)), std::vector<std::string>{});
    // An action is due when its time equals the one given: 1.0 takes both the 0.5 action and the
    // one at 1, earliest first, although the file lists them the other way round.
    std::vector<ScriptAction> first = script.TakeDue(1.0);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].WordArg(0), "first");
    EXPECT_EQ(first[1].WordArg(0), "a");

    // b, c and d share time 2 and must come out in file order.
    std::vector<ScriptAction> rest = script.TakeDue(2.0);
    ASSERT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest[0].WordArg(0), "b");
    EXPECT_EQ(rest[1].WordArg(0), "c");
    EXPECT_EQ(rest[2].WordArg(0), "d");
    EXPECT_TRUE(script.Empty());
}

TEST(ScriptTakeDue, ManyEqualTimesKeepFileOrder) {
    // Enough lines that an unstable sort would shuffle them.
    std::string text;
    for (int i = 0; i < 60; ++i) {
        // The remainder cycles through 0, 1 and 2, which mixes the times through the file and puts
        // 20 actions at each. The argument i records the file order.
        text += "at " + std::to_string((i * 7) % 3) + " press-gear " + std::to_string(i) + "\n";
    }
    Script script = MustParse(text);
    const std::vector<ScriptAction> all = script.TakeDue(2.0);
    ASSERT_EQ(all.size(), 60u);
    for (std::size_t i = 1; i < all.size(); ++i) {
        ASSERT_LE(all[i - 1].time, all[i].time) << i;
        // Among equal times, rising arguments and line numbers show that file order survived the
        // sort.
        if (all[i - 1].time == all[i].time) {
            EXPECT_LT(all[i - 1].IntArg(0), all[i].IntArg(0)) << i;
            EXPECT_LT(all[i - 1].line, all[i].line) << i;
        }
    }
}

TEST(ScriptTakeDue, EachActionIsTakenOnce) {
    Script script = MustParse("at 1 release\nat 2 quit\n");
    EXPECT_FALSE(script.Empty());
    EXPECT_EQ(Names(script.TakeDue(1.0)), std::vector<std::string>{"release"});
    // Asking again for the same time gives nothing, since the first call removed the action.
    EXPECT_TRUE(script.TakeDue(1.0).empty());
    EXPECT_FALSE(script.Empty());
    EXPECT_EQ(Names(script.TakeDue(5.0)), std::vector<std::string>{"quit"});
    EXPECT_TRUE(script.Empty());
    EXPECT_TRUE(script.TakeDue(100.0).empty());
}

TEST(ScriptTakeDue, FrameTimesJustShortOfTheActionStillCount) {
    // Ten steps of 0.1 add up to slightly less than 1.
    double time = 0.0;
    for (int i = 0; i < 10; ++i) time += 0.1;
    ASSERT_LT(time, 1.0);

    Script script = MustParse("at 1 quit\n");
    // The clock may be short by a rounding error but not by a visible amount: 1e-6 early is too
    // early, while the summed time, short by about 1e-16, must count. Without that tolerance the
    // action would wait for the next frame.
    EXPECT_TRUE(script.TakeDue(1.0 - 1e-6).empty());
    EXPECT_EQ(Names(script.TakeDue(time)), std::vector<std::string>{"quit"});
}

// A default Script and one parsed from comments alone must both be empty, and taking from an empty
// one is allowed.
TEST(ScriptTakeDue, EmptyScriptHasNothingToTake) {
    Script none;
    EXPECT_TRUE(none.Empty());
    EXPECT_TRUE(none.TakeDue(1e9).empty());
    EXPECT_TRUE(MustParse("# nothing\n").Empty());
}

}  // namespace
}  // namespace gw
