// Event log lines: layout, number text, string escaping and the file behind it.
#include "platform/app/event_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace gw {
namespace {

std::string FieldText(const EventLog::Value& value) {
    std::string out;
    value.AppendTo(out);
    return out;
}

// Whole times print without a decimal point, there are no spaces between parts, and an empty field
// list leaves no trailing comma.
TEST(EventLogFormat, LineLayoutIsFixedAndCompact) {
    EXPECT_EQ(EventLog::FormatLine(2.0, 120, "scene_loaded", {{"index", 1}, {"name", "Level1"}}),
              R"({"t":2,"frame":120,"event":"scene_loaded","index":1,"name":"Level1"})");
    EXPECT_EQ(EventLog::FormatLine(0.0, 0, "start", {}), R"({"t":0,"frame":0,"event":"start"})");
}

TEST(EventLogFormat, FieldsKeepTheOrderGiven) {
    EXPECT_EQ(EventLog::FormatLine(1.0, 1, "e", {{"z", 1}, {"a", 2}, {"m", 3}}),
              R"({"t":1,"frame":1,"event":"e","z":1,"a":2,"m":3})");
}

// C++ ranks the built-in conversion from pointer to bool above a conversion to std::string, so
// without a constructor of its own "abc" would be stored as true.
TEST(EventLogFormat, ValueKindsFollowTheArgumentType) {
    // A literal must not fall into the bool constructor.
    EXPECT_EQ(EventLog::Value("abc").kind(), EventLog::Value::Kind::Text);
    EXPECT_EQ(EventLog::Value(std::string("abc")).kind(), EventLog::Value::Kind::Text);
    EXPECT_EQ(EventLog::Value(3).kind(), EventLog::Value::Kind::Int);
    EXPECT_EQ(EventLog::Value(std::size_t{3}).kind(), EventLog::Value::Kind::UInt);
    EXPECT_EQ(EventLog::Value(1.5f).kind(), EventLog::Value::Kind::Number);
    EXPECT_EQ(EventLog::Value(1.5).kind(), EventLog::Value::Kind::Number);
    EXPECT_EQ(EventLog::Value(true).kind(), EventLog::Value::Kind::Bool);
    EXPECT_EQ(EventLog::FormatLine(0.0, 0, "e", {{"text", "abc"}, {"index", 3}, {"x", 1.5f}, {"ok", true}}),
              R"({"t":0,"frame":0,"event":"e","text":"abc","index":3,"x":1.5,"ok":true})");
}

struct ValueCase {
    const char* label;
    EventLog::Value value;
    const char* json;
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.label; }

class EventLogValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(EventLogValueTest, WritesJsonText) { EXPECT_EQ(FieldText(GetParam().value), GetParam().json); }

// Doubles are written with float precision where they fit, so 1.0 / 3.0 and 1.0f / 3.0f give the
// same text; 1e300 does not fit a float and keeps its double form. JSON has no NaN or infinity,
// hence null. The largest uint64 would come out as -1 if it passed through a signed integer.
const ValueCase kValueCases[] = {
    {"false", false, "false"},
    {"negative_int", -42, "-42"},
    {"int64_min", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    {"uint64_max", std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
    {"whole_double", 3.0, "3"},
    // Shortest float text, not the double's 0.10000000000000001 or 0.3333333333333333.
    {"tenth_double", 0.1, "0.1"},
    {"third_double", 1.0 / 3.0, "0.33333334"},
    {"third_float", 1.0f / 3.0f, "0.33333334"},
    {"negative_zero", -0.0f, "-0"},
    {"large_float", 1e20f, "1e+20"},
    {"small_float", 1.5e-7f, "1.5e-07"},
    {"beyond_float_range", 1e300, "1e+300"},
    {"nan", std::numeric_limits<double>::quiet_NaN(), "null"},
    {"infinity", std::numeric_limits<float>::infinity(), "null"},
    {"minus_infinity", -std::numeric_limits<double>::infinity(), "null"},
    {"empty_text", "", R"("")"},
};
// The label becomes part of the test's name, so labels must be unique and use letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Values, EventLogValueTest, testing::ValuesIn(kValueCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// Time follows the same number rules as a field: 7.0 / 60.0 becomes 0.11666667 and NaN becomes
// null. The frame stays an integer, since a float could not hold the largest int64 exactly.
TEST(EventLogFormat, TimeIsShortestFloatText) {
    EXPECT_EQ(EventLog::FormatLine(0.1, 6, "e", {}), R"({"t":0.1,"frame":6,"event":"e"})");
    EXPECT_EQ(EventLog::FormatLine(7.0 / 60.0, 7, "e", {}), R"({"t":0.11666667,"frame":7,"event":"e"})");
    EXPECT_EQ(EventLog::FormatLine(std::numeric_limits<double>::quiet_NaN(), 1, "e", {}),
              R"({"t":null,"frame":1,"event":"e"})");
    EXPECT_EQ(EventLog::FormatLine(1.0, std::numeric_limits<std::int64_t>::max(), "e", {}),
              R"({"t":1,"frame":9223372036854775807,"event":"e"})");
}

struct EscapeCase {
    const char* label;
    // A std::string with an explicit length, because the "nul" case holds a zero byte that would
    // end a C string.
    std::string text;
    const char* json;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.label; }

class EventLogEscapeTest : public testing::TestWithParam<EscapeCase> {};

// The same text is used as a value, an event name and a key. The expected json already includes
// its quotes, so "plain" builds {"t":0,"frame":0,"event":"abc","abc":1}.
TEST_P(EventLogEscapeTest, EscapesValuesKeysAndEventNames) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(FieldText(c.text), c.json);
    const std::string json = c.json;
    EXPECT_EQ(EventLog::FormatLine(0.0, 0, c.text, {{c.text, 1}}),
              R"({"t":0,"frame":0,"event":)" + json + "," + json + ":1}");
}

const EscapeCase kEscapeCases[] = {
    {"plain", "abc", R"("abc")"},
    {"quote", "say \"hi\"", R"("say \"hi\"")"},
    {"backslash", "a\\b", R"("a\\b")"},
    {"slash_untouched", "a/b", R"("a/b")"},
    {"newline_tab_return", "a\nb\tc\r", R"("a\u000ab\u0009c\u000d")"},
    {"low_controls", std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
    {"nul", std::string("a\0b", 3), R"("a\u0000b")"},
    {"delete_passes", "\x7f", "\"\x7f\""},
    {"two_byte_utf8", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
    {"three_byte_utf8", "\xe2\x86\x92", "\"\xe2\x86\x92\""},
    {"four_byte_utf8", "\xf0\x9f\x8e\xaf", "\"\xf0\x9f\x8e\xaf\""},
    {"highest_code_point", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
    {"stray_continuation", "a\x80z", R"("a\ufffdz")"},
    {"latin1_byte", "caf\xe9", R"("caf\ufffd")"},
    {"truncated_at_end", "\xe2\x86", R"("\ufffd\ufffd")"},
    {"overlong_slash", "\xc0\xaf", R"("\ufffd\ufffd")"},
    {"overlong_three_byte", "\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},
    {"surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
    {"beyond_code_points", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
};
INSTANTIATE_TEST_SUITE_P(Strings, EventLogEscapeTest, testing::ValuesIn(kEscapeCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

class EventLogFileTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time out of each other's
        // folder, which TearDown deletes whole.
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("gw_event_log_") + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const char* name) const { return (dir_ / name).string(); }

    // A file that cannot be opened gives an empty list, so a missing file shows up as missing
    // lines.
    static std::vector<std::string> ReadLines(const std::string& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path dir_;
};

// There is nothing to compare here: the test passes if these calls on a closed log do no harm.
TEST_F(EventLogFileTest, ClosedLogIgnoresWrites) {
    EventLog log;
    EXPECT_FALSE(log.IsOpen());
    log.SetFrame(1.0, 1);
    log.Write("ignored", {{"a", 1}});
    log.Flush();
}

TEST_F(EventLogFileTest, WritesOneLinePerEventStampedWithTheCurrentFrame) {
    const std::string path = Path("events.jsonl");
    {
        EventLog log;
        std::string error;
        ASSERT_TRUE(log.Open(path, error)) << error;
        EXPECT_TRUE(log.IsOpen());
        log.Write("boot");
        // The stamp holds until the next SetFrame, so both of the following events carry 0.5 and
        // 30.
        log.SetFrame(0.5, 30);
        log.Write("wave_started", {{"wave", 1}});
        log.Write("enemy_spawned", {{"kind", "spinner"}});
        log.SetFrame(1.0, 60);
        log.Write("quit");
    }
    EXPECT_EQ(ReadLines(path), (std::vector<std::string>{
                                   R"({"t":0,"frame":0,"event":"boot"})",
                                   R"({"t":0.5,"frame":30,"event":"wave_started","wave":1})",
                                   R"({"t":0.5,"frame":30,"event":"enemy_spawned","kind":"spinner"})",
                                   R"({"t":1,"frame":60,"event":"quit"})",
                               }));
}

TEST_F(EventLogFileTest, FlushMakesLinesVisibleWhileStillOpen) {
    const std::string path = Path("live.jsonl");
    EventLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path, error)) << error;
    log.Write("first");
    log.Flush();
    // Read through a separate stream while log is still open, so the line must have left its
    // buffer.
    EXPECT_EQ(ReadLines(path), std::vector<std::string>{R"({"t":0,"frame":0,"event":"first"})"});
}

TEST_F(EventLogFileTest, ReopeningStartsTheNewFileAndFinishesTheOld) {
    const std::string first = Path("first.jsonl");
    const std::string second = Path("second.jsonl");
    EventLog log;
    std::string error;
    ASSERT_TRUE(log.Open(first, error)) << error;
    log.Write("a");
    ASSERT_TRUE(log.Open(second, error)) << error;
    log.Write("b");
    log.Flush();
    // The first file was not flushed by the test; opening the second must have written out its
    // line.
    EXPECT_EQ(ReadLines(first), std::vector<std::string>{R"({"t":0,"frame":0,"event":"a"})"});
    EXPECT_EQ(ReadLines(second), std::vector<std::string>{R"({"t":0,"frame":0,"event":"b"})"});
}

// Open does not create the missing folder. It reports the path together with the system's reason,
// and the log stays closed.
TEST_F(EventLogFileTest, OpenFailureNamesThePathAndTheReason) {
    const std::string path = Path("missing_folder/events.jsonl");
    EventLog log;
    std::string error;
    EXPECT_FALSE(log.Open(path, error));
    EXPECT_FALSE(log.IsOpen());
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    log.Write("ignored");
}

// On Linux /dev/full opens normally but fails each write with "No space left on device". The line
// waits in the buffer, so the error appears at Flush and not at Write.
TEST_F(EventLogFileTest, AFailedWriteIsRememberedAndStopsTheLog) {
    EventLog log;
    std::string error;
    ASSERT_TRUE(log.Open("/dev/full", error)) << error;
    log.Write("first");
    EXPECT_EQ(log.writeError(), "") << "still buffered";
    log.Flush();
    EXPECT_EQ(log.writeError(), "cannot write the event log to '/dev/full': No space left on device");
    // This is 131072 characters. The error text must still be that of the first failure.
    log.Write(std::string(1 << 17, 'x'));  // past the buffer: would reach the file at once
    log.Flush();
    EXPECT_EQ(log.writeError(), "cannot write the event log to '/dev/full': No space left on device");

    const std::string path = Path("events.jsonl");
    ASSERT_TRUE(log.Open(path, error)) << error;
    EXPECT_EQ(log.writeError(), "") << "a new file starts clean";
}

TEST_F(EventLogFileTest, DashWritesToStandardOutput) {
    // Capture starts before the log opens, and the scope below ends the log so that its line is
    // written before the capture is read.
    testing::internal::CaptureStdout();
    {
        EventLog log;
        std::string error;
        EXPECT_TRUE(log.Open("-", error)) << error;
        EXPECT_TRUE(log.IsOpen());
        log.SetFrame(2.0, 120);
        log.Write("scene_loaded", {{"index", 1}});
    }
    // Standard output must outlive the log that wrote to it.
    const bool stdoutStillOpen = ::fcntl(STDOUT_FILENO, F_GETFD) != -1;
    // The descriptor was tested above, before this call, because ending the capture puts the
    // original output back on it and would hide that the log had closed it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "{\"t\":2,\"frame\":120,\"event\":\"scene_loaded\",\"index\":1}\n");
    EXPECT_TRUE(stdoutStillOpen);
}

}  // namespace
}  // namespace gw
