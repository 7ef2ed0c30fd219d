// The analytics SDK: initialisation after the first frame, held events, log lines and the JSON-lines file.
#include "platform/analytics/analytics_sdk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/app/event_log.h"
#include "platform/base/clock.h"
#include "platform/base/data_folder.h"
#include "platform/base/log.h"
#include "support/event_lines.h"
#include "support/temp_dir.h"

namespace gw {
namespace {

using nlohmann::json;

EngineSettings Settings(const std::string& dataDir) {
    EngineSettings s;
    s.dataDir = dataDir;
    s.echoLog = false;
    return s;
}

// The file's lines, parsed.
std::vector<json> FileLines(const test::TempDir& dir) {
    // Walks from newline to newline, so an empty file gives an empty list. A blank or broken line
    // makes json::parse throw, which fails the test.
    std::vector<json> out;
    const std::string text = dir.Read("analytics.jsonl");
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        EXPECT_NE(end, std::string::npos) << "every line ends in a newline";
        // Needed because EXPECT_NE does not stop the function: npos + 1 wraps round to 0, and the
        // loop would start over from the top for ever.
        if (end == std::string::npos) break;
        out.push_back(json::parse(text.substr(begin, end - begin)));
        begin = end + 1;
    }
    return out;
}

// Each line must have a name, since operator[] on a const json object does not check for a missing
// key.
std::vector<std::string> Names(const std::vector<json>& lines) {
    std::vector<std::string> out;
    for (const json& line : lines) out.push_back(line["name"].get<std::string>());
    return out;
}

TEST(Analytics, InitialisesAtTheEndOfTheFirstFrameAndSaysSoOnce) {
    Engine engine(Settings(""));
    AnalyticsSdk& sdk = engine.analytics();
    int raised = 0;
    bool initializedWhenRaised = false;
    // The subscription is kept in a local for the length of the test. The callback samples
    // IsInitialized itself, because checking after Step could not show whether the flag was set
    // before or after the event was raised.
    const Subscription sub = sdk.OnInitialized().Subscribe([&] {
        ++raised;
        initializedWhenRaised = sdk.IsInitialized();
    });
    EXPECT_FALSE(sdk.IsInitialized());
    engine.Step(1.0 / 60.0);
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(initializedWhenRaised);
    // Further frames show that the event belongs to the first frame alone and is not raised at the
    // end of each one.
    engine.Step(1.0 / 60.0);
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(raised, 1);
}

TEST(Analytics, NotYetInitialisedDuringTheFirstFrame) {
    Engine engine(Settings(""));
    // Starts as true, the opposite of what is expected, so the test also fails if the probe never
    // runs.
    bool seenDuringFrame = true;
    // The action has to be registered before the script is parsed, as Parse is given the known
    // actions. Being due at 0, it runs inside the first frame, before the end-of-frame step that
    // initialises the SDK.
    engine.RegisterScriptAction({"probe", {}},
                                [&](const ScriptAction&) { seenDuringFrame = engine.analytics().IsInitialized(); });
    std::string error;
    std::optional<Script> script = Script::Parse("at 0 probe\n", engine.scriptActions(), error);
    ASSERT_TRUE(script) << error;
    engine.SetScript(std::move(*script));
    engine.Step(1.0 / 60.0);
    EXPECT_FALSE(seenDuringFrame);
    EXPECT_TRUE(engine.analytics().IsInitialized());
}

TEST(Analytics, EveryCallWritesItsLogLineAtOnce) {
    Engine engine(Settings(""));
    test::EventLines lines(engine);
    AnalyticsSdk& sdk = engine.analytics();
    sdk.LevelStarted(3);
    sdk.LevelFailed("base \"destroyed\"");
    // This step sits between the calls to show that log lines do not depend on initialisation: two
    // are written before it and one after. The third still carries frame 0, because the clock
    // moves on when the next frame begins, not when Step returns.
    engine.Step(1.0 / 60.0);
    sdk.LevelCompleted();
    const auto logged = lines.Of("analytics");
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0], json::parse(R"({"t":0,"frame":0,"event":"analytics","name":"level_started","level":3})"));
    EXPECT_EQ(
        logged[1],
        json::parse(R"({"t":0,"frame":0,"event":"analytics","name":"level_failed","reason":"base \"destroyed\""})"));
    EXPECT_EQ(logged[2], json::parse(R"({"t":0,"frame":0,"event":"analytics","name":"level_completed"})"));
}

TEST(Analytics, HeldEventsReachTheFileInOrderWhenInitialisationEnds) {
    test::TempDir dir;
    Engine engine(Settings(dir.path()));
    AnalyticsSdk& sdk = engine.analytics();
    // A subscriber that sends at once must come after what was held.
    const Subscription sub = sdk.OnInitialized().Subscribe([&] { sdk.LevelStarted(2); });
    sdk.LevelStarted(1);
    sdk.LevelFailed("timeout");
    EXPECT_FALSE(dir.Exists("analytics.jsonl")) << "nothing is sent before initialisation";
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(Names(FileLines(dir)), (std::vector<std::string>{"level_started", "level_failed", "level_started"}));

    // From inside frame 1, as game code would call it; sent at once now.
    engine.RegisterScriptAction({"complete", {}}, [&](const ScriptAction&) { sdk.LevelCompleted(); });
    std::string error;
    // Frame 0 is at time 0 and frame 1 at 1/60 = 0.0167 s, so an action due at 0.01 misses the
    // first and runs in the second.
    std::optional<Script> script = Script::Parse("at 0.01 complete\n", engine.scriptActions(), error);
    ASSERT_TRUE(script) << error;
    engine.SetScript(std::move(*script));
    engine.Step(1.0 / 60.0);
    const std::vector<json> lines = FileLines(dir);
    // Two held events, one from the subscriber and one from the script. The held ones keep the
    // time and frame of the call, not of the moment they were written.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], json::parse(R"({"name":"level_started","t":0,"frame":0,"level":1})"));
    EXPECT_EQ(lines[1], json::parse(R"({"name":"level_failed","t":0,"frame":0,"reason":"timeout"})"));
    EXPECT_EQ(lines[2]["level"], 2);
    EXPECT_EQ(lines[3]["name"], "level_completed");
    EXPECT_EQ(lines[3]["frame"], 1);
    EXPECT_DOUBLE_EQ(lines[3]["t"].get<double>(), 1.0 / 60.0);
    EXPECT_FALSE(lines[3].contains("utc")) << "headless files must repeat exactly";
}

TEST(Analytics, AppendsToWhatEarlierRunsWrote) {
    test::TempDir dir;
    dir.Write("analytics.jsonl", "{\"name\":\"level_started\",\"level\":9}\n");
    for (int level = 1; level <= 2; ++level) {
        // Each pass makes and destroys its own engine, standing in for two separate runs. The step
        // comes before the call so that the event goes straight to the file instead of being held.
        Engine engine(Settings(dir.path()));
        engine.Step(1.0 / 60.0);
        engine.analytics().LevelStarted(level);
    }
    const std::vector<json> lines = FileLines(dir);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["level"], 9);
    EXPECT_EQ(lines[1]["level"], 1);
    EXPECT_EQ(lines[2]["level"], 2);
}

TEST(Analytics, CreatesAMissingDataFolder) {
    test::TempDir dir;
    // Neither nested nor data exists yet, so more than one level of folder has to be created.
    Engine engine(Settings(dir.File("nested/data")));
    engine.Step(1.0 / 60.0);
    engine.analytics().LevelCompleted();
    EXPECT_TRUE(dir.Exists("nested/data/analytics.jsonl"));
}

TEST(Analytics, InMemoryDataFolderWritesNoFile) {
    const std::filesystem::path stray = std::filesystem::current_path() / "analytics.jsonl";
    // A file left there earlier would make the check at the end meaningless, so the test stops at
    // once if it finds one.
    ASSERT_FALSE(std::filesystem::exists(stray));
    Engine engine(Settings(""));
    test::EventLines lines(engine);
    // One call before initialisation and one after, so both the held and the direct route are
    // covered.
    engine.analytics().LevelStarted(1);
    engine.Step(1.0 / 60.0);
    engine.analytics().LevelCompleted();
    EXPECT_FALSE(std::filesystem::exists(stray));
    EXPECT_EQ(lines.Of("analytics").size(), 2u);
}

TEST(Analytics, UnwritableFileWarnsOnceAndKeepsLogging) {
    test::TempDir dir;
    dir.Write("blocker", "a file where the data folder should be");
    // A regular file stands where the folder should be, so neither the folder nor a file within it
    // can be created, whatever the user's permissions.
    Engine engine(Settings(dir.File("blocker")));
    test::EventLines lines(engine);
    engine.Step(1.0 / 60.0);
    engine.analytics().LevelStarted(1);
    engine.analytics().LevelStarted(2);
    // Two failed sends give a single warning, while both events still get their log lines: losing
    // the file does not silence the event log.
    const auto warnings = lines.Of("log");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0]["level"], "warning");
    EXPECT_NE(warnings[0]["text"].get<std::string>().find("analytics.jsonl"), std::string::npos);
    EXPECT_EQ(lines.Of("analytics").size(), 2u);
}

TEST(Analytics, WindowedLinesCarryTheWallTime) {
    test::TempDir dir;
    EventLog events;
    Log log(events);
    DataFolder data(dir.path());
    Clock clock;
    // Built by hand from its parts instead of through Engine, with false choosing the windowed
    // behaviour. The sdk is declared last, so it is destroyed before the log, folder and clock it
    // was given.
    const std::unique_ptr<AnalyticsSdk> sdk = CreateAnalytics(false, events, log, data, clock);
    // Ends the initialisation, as the engine's first frame would; without it the event would be
    // held and the file would have no line.
    sdk->EndFrame();
    sdk->LevelStarted(1);
    const std::vector<json> lines = FileLines(dir);
    ASSERT_EQ(lines.size(), 1u);
    // The empty default turns a missing field into a failed length check with the line printed,
    // rather than an exception.
    const std::string utc = lines[0].value("utc", "");
    // 2024-05-01T12:34:56Z
    ASSERT_EQ(utc.size(), 20u) << lines[0];
    // The date takes ten characters, indices 0 to 9, so the T is at 10; only the shape is checked,
    // as the time itself differs on each run.
    EXPECT_EQ(utc[10], 'T');
    EXPECT_EQ(utc.back(), 'Z');
}

}  // namespace
}  // namespace gw
