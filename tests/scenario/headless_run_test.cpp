// Runs the gearward binary headless and reads its event log.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// The status stays -1 when the pipe can't be opened or the shell doesn't exit normally. The tests
// expect 0, 1 or 2, so such a run fails its check instead of passing for a real result.
struct RunResult {
    int status = -1;
    std::string out;
};

std::string Binary() { return GW_BINARY_PATH; }

// Runs the binary (or `program`); `out` is its standard output, or its standard error when `stderrOnly`.
RunResult RunProgram(const std::string& args, bool stderrOnly, const std::string& program = Binary()) {
    RunResult result;
    // The order of the redirections matters. "2>&1" first points standard error at the pipe, then
    // ">/dev/null" drops standard output; the other way round, both would end in /dev/null. The
    // shell parses `args` as it stands, so callers may pass quotes and shell syntax, as the full
    // disk test does.
    const std::string command = program + " " + args + (stderrOnly ? " 2>&1 >/dev/null" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
    // The pipe has been read to its end by now, so a program with a long log isn't left blocked on
    // a full pipe. pclose then waits for the shell and returns a raw wait status, which has to be
    // unpacked before it can be compared with an exit code.
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

RunResult RunGearward(const std::string& args) { return RunProgram(args, false); }
RunResult RunWithStderr(const std::string& args) { return RunProgram(args, true); }

// A closing newline adds no empty element, so `lines.back()` is the last event of a log and
// `lines[size - 2]` the one before it. Empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A scratch folder that lives as long as the object. Paths handed out by its methods are plain
// strings, so the object must outlive the runs that use them.
class TempDir {
public:
    TempDir() {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // apart several folders made within one process.
        path_ = std::filesystem::temp_directory_path() /
                ("gw_scenario_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code, remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the test process.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    // With empty `text` no file is made and just the path comes back. Tests use that both for
    // inputs that must be missing and for outputs the game is to create. Otherwise the temporary
    // stream closes at the end of its statement, so the content is on file before the path reaches
    // a command. A subfolder within `name` must already exist.
    std::string File(const std::string& name, const std::string& text = {}) const {
        const auto p = path_ / name;
        if (!text.empty()) std::ofstream(p) << text;
        return p.string();
    }
    std::string Folder(const std::string& name) const {
        std::filesystem::create_directories(path_ / name);
        return (path_ / name).string();
    }
    // A plain blocking open of a FIFO for reading waits for a writer, and no test supplies one.
    // The game therefore has to turn it down by its file type, or the run would hang.
    std::string Fifo(const std::string& name) const {
        ::mkfifo((path_ / name).c_str(), 0600);
        return (path_ / name).string();
    }
    // Binary mode keeps the bytes as they are for exact comparison. A file that can't be opened
    // reads as an empty string.
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

// The expected frames follow from 60 steps a second: scene 1 at 2 s is frame 2 * 60 = 120, and the
// end at 3 s is frame 180. The first two lines and the last are pinned by position, while the
// scene change is searched for because other events may come before it.
TEST(HeadlessRun, LoadsTheLoadingSceneThenScene1AtTwoSecondsAndEnds) {
    const RunResult run = RunGearward("--headless --seed 5 --max-seconds 3 --log -");
    ASSERT_EQ(run.status, 0);
    const auto lines = Lines(run.out);
    // The assertion leaves the test here if the log is too short, before the code below indexes
    // into it.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), R"({"t":0,"frame":0,"event":"run_started","seed":5,"mode":"headless"})");
    EXPECT_EQ(lines[1], R"({"t":0,"frame":0,"event":"scene_loaded","index":0,"name":"Loading"})");
    EXPECT_NE(run.out.find(R"({"t":2,"frame":120,"event":"scene_loaded","index":1,"name":"Level1"})"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(lines.back(), R"({"t":3,"frame":180,"event":"run_ended","reason":"max-seconds"})");
}

// This holds only while nothing that differs between runs, such as wall clock time or a process
// id, gets into the headless log.
TEST(HeadlessRun, SameSeedGivesAByteIdenticalLog) {
    const RunResult a = RunGearward("--headless --seed 42 --max-seconds 4 --log -");
    const RunResult b = RunGearward("--headless --seed 42 --max-seconds 4 --log -");
    ASSERT_EQ(a.status, 0);
    // Two empty logs would also compare equal, so emptiness is ruled out first.
    EXPECT_FALSE(a.out.empty());
    EXPECT_EQ(a.out, b.out);
}

TEST(HeadlessRun, SeedIsPrintedEvenWhenNotGiven) {
    const RunResult run = RunWithStderr("--headless --max-seconds 0.1");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("seed "), std::string::npos) << run.out;
}

// No --max-seconds is given, so the script's quit is what must end the run. At 60 frames a second,
// 0.5 s is frame 30. The script's first line also checks that a "#" line is accepted.
TEST(HeadlessRun, ScriptQuitEndsTheRun) {
    TempDir dir;
    const std::string script = dir.File("quit.txt", "# stop early\nat 0.5 quit\n");
    const RunResult run = RunGearward("--headless --seed 1 --script " + script + " --log -");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(Lines(run.out).back(), R"({"t":0.5,"frame":30,"event":"run_ended","reason":"quit"})");
}

const std::string kReplayHead = "gearward-replay 1\nseed 1\nscene 0\nfps 60\nspeed 1\nphysics perception\n";

// Status 2 stands for input the game refuses, as opposed to the status 1 that other tests expect
// for content it can't load and a log it can't write. Each message must also name the option, file
// or line at fault.
TEST(HeadlessRun, BadInputStopsWithStatus2AndSaysWhatIsWrong) {
    TempDir dir;
    const std::string hugeReplay = dir.File("huge.replay", kReplayHead);
    // 64 * 1024 * 1024 is 67,108,864 bytes, so the file is one byte past that size. Its opening
    // lines are a valid head, so the complaint expected below is about the file and not about one
    // of its lines.
    std::filesystem::resize_file(hugeReplay, 64 * 1024 * 1024 + 1);  // sparse: no disk to speak of
    const std::string badScript = dir.File("bad.txt", "at 1 quit\nat 2 jump\n");
    // `mustMention` is a piece of standard error, not the whole of it. Files are made while the
    // table is built, so all of them exist before the first run. /dev/zero has no end, so a reader
    // that didn't check the file type would go on reading. The replay with scene 77 is well formed
    // and must fail on the scene itself, with the message of the --scene option.
    struct Case {
        std::string args;
        std::string mustMention;
    } cases[] = {
        {"--headless --fps abc", "--fps"},
        {"--headless --frobnicate", "--frobnicate"},
        {"--headless --scene 77 --max-seconds 1", "--scene"},
        {"--headless --script " + badScript, "line 2"},
        {"--headless --script " + dir.File("missing.txt"), "--script"},
        {"--headless --script /dev/zero", "--script: cannot read /dev/zero: is not a regular file"},
        {"--headless --script " + dir.Folder("scripts"), "is a folder"},
        {"--headless --script " + dir.Fifo("fifo"), "is not a regular file"},
        {"--headless --log /nonexistent/dir/log.jsonl", "--log"},
        {"--headless --replay " + dir.File("missing.replay"), "--replay: cannot read"},
        {"--headless --replay /dev/zero", "--replay: cannot read /dev/zero: is not a regular file"},
        {"--headless --replay " + hugeReplay, "huge.replay: file is "},
        {"--headless --replay " + dir.File("bad.replay", "gearward-replay 1\nseed 1\nscene 0\nfps 60\nspeed 3\n"),
         "bad.replay: line 5: speed must be 1, 2 or 4, got '3'"},
        {"--headless --replay " + dir.File("cut.replay", kReplayHead + "0 key space\n"),
         "cut.replay: line 8: no end line: the recording was cut short"},
        {"--headless --replay " + dir.File("noscene.replay",
                                           "gearward-replay 1\nseed 1\nscene 77\nfps 60\nspeed 1\n"
                                           "physics perception\nend 0 quit\n"),
         "--scene: no scene number 77"},
    };
    // The checks in the loop don't stop it, so one failing case still lets the rest run; the
    // arguments in the message tell which case it was.
    for (const Case& c : cases) {
        const RunResult run = RunWithStderr(c.args);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.out;
        EXPECT_NE(run.out.find(c.mustMention), std::string::npos) << c.args << "\n" << run.out;
    }
}

// The order of the steps counts: the copied game runs first with no content beside it, then with
// good content, then with --content pointing elsewhere while the good content is still in place.
TEST(HeadlessRun, ContentIsFoundBesideTheExecutableOrWhereContentPoints) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path game = dir.path() / "game";
    fs::create_directories(game);
    fs::copy_file(Binary(), game / "gearward");
    const std::string copied = (game / "gearward").string();
    const std::string args = "--headless --seed 3 --max-seconds 0.5";

    RunResult run = RunProgram(args, true, copied);
    EXPECT_EQ(run.status, 1) << "a copied game without its content";
    EXPECT_NE(run.out.find("cannot find the game's content at '" + (game / "content").string() + "'"),
              std::string::npos)
        << run.out;

    // The parent has to exist first, because a recursive copy creates the target folder itself but
    // not the folders above it.
    fs::create_directories(game / "content");
    fs::copy(fs::path(GW_TEST_CONTENT_DIR) / "data", game / "content" / "data", fs::copy_options::recursive);
    run = RunProgram(args, true, copied);
    EXPECT_EQ(run.status, 0) << run.out;

    const fs::path broken = dir.path() / "broken";
    fs::copy(game / "content", broken, fs::copy_options::recursive);
    // Opening the stream truncates the copied file, leaving JSON that breaks off in the middle.
    // The intact content still lies beside the executable, so a failure here also shows that
    // --content wins over it.
    std::ofstream(broken / "data" / "levels.json") << "{\"levels\": [";
    run = RunProgram(args + " --content " + broken.string(), true, copied);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("broken content"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("levels.json"), std::string::npos) << run.out;

    // `File` without text creates nothing, so this path doesn't exist. A missing folder named by
    // the option is bad input, status 2, whereas a missing default folder gave status 1 above.
    run = RunProgram(args + " --content " + dir.File("nowhere"), true, copied);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("--content"), std::string::npos) << run.out;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

// /dev/full can be opened, but writes to it fail for lack of space. The failure thus comes while
// the log is being written and gives status 1, unlike the log path in a missing folder, which is
// refused with status 2. The message must appear once, however many events fail to be written.
TEST(HeadlessRun, AnEventLogThatCannotBeWrittenFailsTheRun) {
    const RunResult run = RunWithStderr("--headless --seed 1 --max-seconds 1 --log /dev/full");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(Count(run.out, "gearward: --log: cannot write the event log to '/dev/full': No space left on device"), 1u)
        << run.out;
}

// The record as saved, with the sound switched off: the play scene applies the
// switch at its start, which saves.
constexpr const char* kSavedProgress =
    R"({"softCurrencyAmount":500,"hardCurrencyAmount":0,"currentlevelIndex":5,"currentlevelCoins":0,)"
    R"("currentlevelEnergy":0,"isMusicOn":true,"isSoundOn":false,"isVibroOn":true,"isStartTutorialWasShown":true})";

// The limit and the ignored signal both survive `exec`, so they apply to the game itself. The
// limit concerns regular files; the log goes to the pipe through "--log -" and still arrives
// whole. The run lasts 4 s because the play scene, whose start triggers the save, loads after the
// loading scene's 2 s.
TEST(HeadlessRun, AFullDiskKeepsTheOldSaveAndThePlayGoesOn) {
    TempDir dir;
    // The folder must be made before the file, since opening a stream for writing doesn't create
    // folders.
    const std::string data = dir.Folder("data");
    dir.File("data/GameModel", kSavedProgress);
    // Root writes through folder permissions, so a file size limit stands in for
    // the full disk; its signal is ignored so that writes fail instead.
    const RunResult run = RunProgram("-c 'ulimit -f 0; trap \"\" XFSZ; exec " + Binary() +
                                         " --headless --seed 1 --max-seconds 4 --log - --data-dir " + data + "'",
                                     false, "/bin/sh");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(Count(run.out, R"(Save failed: )"), 1u) << run.out;
    EXPECT_EQ(Count(run.out, "save_written"), 0u) << run.out;
    EXPECT_NE(run.out.find(R"({"t":4,"frame":240,"event":"run_ended","reason":"max-seconds"})"), std::string::npos)
        << run.out;
    // Byte equality shows that a failed save leaves the old file alone; truncating it in place
    // before writing would lose the player's progress.
    EXPECT_EQ(dir.Read("data/GameModel"), kSavedProgress);
}

// Enemies come in from outside the view and take a gear as their target when they
// reach the ring; the gears that search take enemies as theirs.
TEST(HeadlessRun, EveryEnemyThatReachesTheRingTargetsAGearAndGearsTargetEnemies) {
    TempDir dir;
    // The first wave waits for the tutorial.
    const std::string script = dir.File("tutorial.txt", "at 1 click TutorialCloseButton\n");
    const RunResult run = RunGearward("--headless --scene 1 --seed 1 --max-seconds 45 --script " + script + " --log -");
    ASSERT_EQ(run.status, 0);
    // These sets are filled from the whole log before anything is judged by them, so it doesn't
    // matter whether a unit's spawn is logged before or after another unit's targeting.
    std::set<int> enemies;
    std::set<int> died;
    std::map<int, std::set<int>> targets;  // unit id -> every target it took
    for (const std::string& text : Lines(run.out)) {
        const nlohmann::json line = nlohmann::json::parse(text);
        if (line["event"] == "unit_died") died.insert(line["id"].get<int>());
        if (line["event"] == "unit_spawned") {
            enemies.insert(line["id"].get<int>());
            // The view spans 0 to 1 on both axes, so one coordinate outside that range is enough:
            // (0.5, 1.2) is outside, (0.5, 0.9) is not.
            const float vx = line["vx"], vy = line["vy"];
            EXPECT_TRUE(vx < 0.0f || vx > 1.0f || vy < 0.0f || vy > 1.0f) << text;
        } else if (line["event"] == "target_changed" && !line["target"].is_null()) {
            // Changes to a null target were skipped by the condition above, as they name no unit
            // to check.
            targets[line["id"].get<int>()].insert(line["target"].get<int>());
        }
    }
    // Without a minimum, a log with no enemies would pass the loops below without checking
    // anything.
    ASSERT_GE(enemies.size(), 5u);
    std::size_t searchingGears = 0;
    for (const auto& [id, taken] : targets) {
        // A unit with no `unit_spawned` event is taken to be a gear.
        const bool isEnemy = enemies.contains(id);
        searchingGears += isEnemy ? 0 : 1;
        // The two flags must differ: an enemy's target must not be an enemy, and a gear's target
        // must be one.
        for (int target : taken) EXPECT_NE(enemies.contains(target), isEnemy) << id << " took " << target;
    }
    // Walking in from the farthest edge takes about 20 s: by 45 s every enemy has
    // reached the ring or been shot down on the way.
    std::size_t reached = 0;
    for (int enemy : enemies) {
        if (targets.contains(enemy)) ++reached;
        EXPECT_TRUE(targets.contains(enemy) || died.contains(enemy)) << "enemy " << enemy << " never saw a gear";
    }
    // The loop above would also accept a run in which all enemies died on the way, so at least one
    // must have taken a target.
    EXPECT_GE(reached, 1u);
    EXPECT_GE(searchingGears, 2u);
}

// The built-in player plays level 1 to its end through the store's buttons:
// every store it meets it leaves by its done button, and the run ends on the result.
TEST(HeadlessRun, TheBotPlaysALevelToItsResult) {
    const RunResult run = RunGearward("--headless --bot --scene 1 --seed 1 --max-seconds 600 --log -");
    // A failure prints just the first 2000 characters, as the log of a whole level is long.
    ASSERT_EQ(run.status, 0) << run.out.substr(0, 2000);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 3u);
    const nlohmann::json last = nlohmann::json::parse(lines.back());
    // The result has to be the last line but one, directly before `run_ended`.
    const nlohmann::json result = nlohmann::json::parse(lines[lines.size() - 2]);
    ASSERT_EQ(result["event"], "level_result") << lines[lines.size() - 2];
    EXPECT_EQ(result["scene"], 1);
    // The level index starts at 0 while the loading scene takes scene 0, so scene 1 plays level 0.
    EXPECT_EQ(result["level"], 0);
    EXPECT_TRUE(result["result"] == "victory" || result["result"] == "defeat");
    EXPECT_EQ(last["event"], "run_ended");
    EXPECT_EQ(last["reason"], result["result"]);
    EXPECT_EQ(last["frame"], result["frame"]) << "the run ends in the frame of the result";
    int stores = 0;
    int waveStarts = 0;
    for (const std::string& text : lines) {
        const nlohmann::json line = nlohmann::json::parse(text);
        if (line["event"] == "screen_opened" && line["type"] == "GearCardsStore") ++stores;
        if (line["event"] == "OnWaveStartEventHandler") ++waveStarts;
    }
    // A defeat can come in any wave, so only a victory fixes the number of stores: 5 waves would
    // mean 4 stores.
    if (result["result"] == "victory") {
        EXPECT_EQ(result["wave"], result["waves"]);
        EXPECT_EQ(stores, result["waves"].get<int>() - 1) << "a store between every two waves";
    }
    // The first wave starts without a store, hence the one extra. This holds for a defeat too:
    // losing in wave 3 gives 2 stores and 3 starts.
    EXPECT_EQ(waveStarts, stores + 1) << "each store left by its done button starts one wave";
}

// Each policy plays level 2 (past the tutorial's level, with a store) the same way twice from
// one seed, and names itself in the result; the fresh data folders are alike.
TEST(HeadlessRun, EveryBotPolicyReplaysItsLevelByteForByteAndNamesItself) {
    for (const std::string policy : {"dearest-first", "random", "good"}) {
        std::string logs[2];
        for (std::string& log : logs) {
            // A new folder for each run keeps progress saved by the first from changing the
            // second.
            TempDir dir;
            const RunResult run =
                RunGearward("--headless --bot --bot-policy " + policy + " --scene 2 --seed 5 --data-dir " +
                            dir.Folder("data") + " --max-seconds 600 --log -");
            ASSERT_EQ(run.status, 0) << policy;
            log = run.out;
        }
        EXPECT_EQ(logs[0], logs[1]) << policy;
        const std::vector<std::string> lines = Lines(logs[0]);
        ASSERT_GE(lines.size(), 2u);
        const nlohmann::json result = nlohmann::json::parse(lines[lines.size() - 2]);
        EXPECT_EQ(result["event"], "level_result") << policy;
        EXPECT_EQ(result["policy"], policy);
    }
}

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A PNG begins with an 8-byte signature, then the header chunk's 4-byte length and 4-byte
    // type, so the width lies at byte 16 and the height at byte 20.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // A missing or short file gives a size of 0 by 0, which fails the caller's comparison.
    if (!in) return {0, 0};
    // The numbers are stored high byte first: 00 00 02 1C is 2 * 256 + 28 = 540.
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    return {be32(16), be32(20)};
}

// The log without the lines of one event, and with run_started's mode left out.
std::string Without(const std::string& log, const std::string& event) {
    std::string kept;
    for (const std::string& text : Lines(log)) {
        // Parsing and dumping puts the keys in sorted order, so results should be compared with
        // other results of this function and not with raw log text.
        nlohmann::json line = nlohmann::json::parse(text);
        if (line["event"] == event) continue;
        if (line["event"] == "run_started") line.erase("mode");
        kept += line.dump() + "\n";
    }
    return kept;
}

TEST(HeadlessRun, TheBotAtSpeed4PlaysTheSameGameAsAtSpeed1) {
    const RunResult one = RunGearward("--headless --bot --scene 1 --seed 1 --max-seconds 600 --log -");
    const RunResult four = RunGearward("--headless --bot --scene 1 --seed 1 --max-seconds 600 --speed 4 --log -");
    ASSERT_EQ(one.status, 0);
    ASSERT_EQ(four.status, 0);
    // This shows that the speed option took effect; otherwise two runs at speed 1 would match
    // trivially.
    EXPECT_EQ(Count(four.out, R"("event":"speed","factor":4)"), 1u);
    EXPECT_NE(one.out.find(R"("event":"level_result")"), std::string::npos);
    EXPECT_EQ(Without(four.out, "speed"), Without(one.out, "speed"));
}

// The press at 270 112 is the button the windowed test clicks at 270 848 from the top: in a window
// 960 high, 960 - 848 = 112, so a replay's y counts from the bottom. The key at frame 120 is
// logged under frame 119, at 119 / 60 = 1.9833333 s, and the end at 240 under frame 239.
TEST(HeadlessRun, AReplayPlaysItsInputsAtTheirFramesAndEndsWhereItsRunDid) {
    TempDir dir;
    // The tutorial's button, the x4 key, then a pause from the HUD's pause button.
    const std::string replay = dir.File("run.replay",
                                        "gearward-replay 1\nseed 3\nscene 1\nfps 60\nspeed 1\n"
                                        "physics perception\n30 press 270 112\n31 release 270 112\n"
                                        "120 key 4\n150 key space\n200 key space\nend 240 window-closed\n");
    const RunResult run = RunGearward("--headless --replay " + replay + " --log -");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    EXPECT_EQ(lines.front(), R"({"t":0,"frame":0,"event":"run_started","seed":3,"mode":"replay"})");
    // An input goes in after the step before its frame, so what it logs carries that step's time.
    EXPECT_NE(run.out.find(R"({"t":1.9833333,"frame":119,"event":"speed","factor":4})"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"({"t":2.4833333,"frame":149,"event":"paused","on":true})"), std::string::npos);
    EXPECT_NE(run.out.find(R"(,"frame":199,"event":"paused","on":false})"), std::string::npos);
    EXPECT_EQ(lines.back(), R"({"t":3.9833333,"frame":239,"event":"run_ended","reason":"window-closed"})");

    // A window closed in the same batch of events as a key took the key first.
    const RunResult closing = RunGearward("--headless --replay " +
                                          dir.File("closing.replay",
                                                   "gearward-replay 1\nseed 1\nscene 1\nfps 60\nspeed 1\n"
                                                   "physics perception\n0 key 4\nend 0 window-closed\n") +
                                          " --log -");
    const std::vector<std::string> last = Lines(closing.out);
    ASSERT_GE(last.size(), 2u);
    // At frame 0 no step has been taken yet, so the event keeps frame 0 instead of moving one
    // back.
    EXPECT_EQ(last[last.size() - 2], R"({"t":0,"frame":0,"event":"speed","factor":4})");
}

// A window under a private X server, a scripted pointer and keys, recorded; then the recording replayed headless.
TEST(WindowedRun, ARecordedRunReplaysHeadlessToTheSameLog) {
    // Both tools must be found, as the shell's "&&" gives a nonzero status if either is missing;
    // the test is then skipped, not failed.
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/install-deps.sh installs both)";
    }
    TempDir dir;
    const std::string replay = dir.File("run.replay");
    const std::string windowedLog = dir.File("windowed.jsonl");
    // Window pixels from the top left: the tutorial's button, the HUD's pause and x1, a drag across the ring.
    // No session bus under the private server: libdbus would leak the failed connection SDL tries.
    const std::string driver = dir.File(
        "drive.sh", "SDL_VIDEODRIVER=x11 DBUS_SESSION_BUS_ADDRESS=disabled: " + Binary() +
                        " --seed 3 --scene 1 --data-dir " + dir.Folder("recorded") + " --max-seconds 8 --record " +
                        replay + " --log " + windowedLog + " 2>" + dir.File("windowed.err") +
                        " &\n"
                        "game=$!\n"
                        "w=$(xdotool search --sync --name Gearward | head -1)\n"
                        "sleep 1.5; xdotool mousemove --window $w 270 848 click 1\n"
                        "sleep 0.5; xdotool key --window $w 4\n"
                        "sleep 1; xdotool mousemove --window $w 490 180 click 1\n"
                        "sleep 0.5; xdotool mousemove --window $w 337 180 click 1\n"
                        "sleep 0.3; xdotool mousemove --window $w 130 470 mousedown 1 mousemove --window $w 200 400 "
                        "mousemove --window $w 270 370 mouseup 1\n"
                        "wait $game\n");
    // "-a" lets xvfb-run pick a free server number, and the timeout ends a run that hangs. The
    // script's last command is `wait $game`, so the status that comes back is the game's own.
    const RunResult windowed = RunProgram("-a -s '-screen 0 1280x1024x24' sh " + driver, false, "timeout 120 xvfb-run");
    ASSERT_EQ(windowed.status, 0) << windowed.out << dir.Read("windowed.err");
    const std::string recorded = dir.Read("windowed.jsonl");
    ASSERT_NE(recorded.find(R"("event":"render_stats")"), std::string::npos) << "the window drew";
    // What the clicks hit depends on how fast the machine runs the window; that they were recorded does not.
    const std::string inputs = dir.Read("run.replay");
    // The spaces around each word match it as a whole field of a recorded line, and the newline
    // after the 4 marks the end of the key's name.
    for (const char* recordedInput : {" press ", " move ", " release ", " key 4\n"}) {
        EXPECT_NE(inputs.find(recordedInput), std::string::npos) << recordedInput << "\n" << inputs;
    }

    // The replay gets its own empty data folder, because progress saved during the recorded run
    // would give it a different start.
    const RunResult replayed =
        RunGearward("--headless --replay " + replay + " --data-dir " + dir.Folder("replayed") + " --log -");
    ASSERT_EQ(replayed.status, 0) << replayed.out;
    // Render statistics depend on drawing and wall clock time, so they are left out on both sides;
    // `Without` also drops the mode, which differs between the two runs.
    EXPECT_EQ(Without(replayed.out, "render_stats"), Without(recorded, "render_stats"));
}

TEST(WindowedRun, ScreenshotAtAGameTimeWritesThePortraitWindowAndEnds) {
    TempDir dir;
    const std::string shot = dir.File("shot.png");
    const RunResult run =
        RunGearward("--seed 2 --data-dir " + dir.File("data") + " --screenshot " + shot + " --at 1 --log -");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(PngSize(shot), std::make_pair(540, 960));
    EXPECT_NE(run.out.find(R"("event":"render_stats")"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"("reason":"screenshot")"), std::string::npos) << run.out;
}

// The rate the window really shows: frames that reached the swap over the wall time between two reports.
TEST(WindowedRun, RenderStatsCountThePresentedFramesOverTheWallTimeBetweenReports) {
    TempDir dir;
    const RunResult run = RunGearward("--seed 2 --data-dir " + dir.File("data") + " --max-seconds 3.5 --log -");
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<nlohmann::json> stats;
    for (const std::string& text : Lines(run.out)) {
        // Not const, so that a matching line can be moved into the list instead of copied.
        nlohmann::json line = nlohmann::json::parse(text);
        if (line["event"] == "render_stats") stats.push_back(std::move(line));
    }
    ASSERT_GE(stats.size(), 3u) << run.out;
    EXPECT_EQ(stats[0]["frames"], 0) << "nothing before the first report";
    EXPECT_EQ(stats[0]["fps"], 0.0);
    for (std::size_t i = 1; i < stats.size(); ++i) {
        const nlohmann::json& s = stats[i];
        const int frames = s["frames"].get<int>();
        const double seconds = s["seconds"].get<double>();
        EXPECT_GE(frames, 1) << s;
        // Reports come once a game second and game time follows the wall clock, at most a quarter second
        // of it per frame.
        EXPECT_GT(seconds, 0.5) << s;
        EXPECT_LT(seconds, 3.0) << s;
        // The tolerance is relative, to allow for rounding in the log: 120 frames in 2 s give 60
        // per second, with 0.006 allowed either way.
        EXPECT_NEAR(s["fps"].get<double>(), frames / seconds, 1e-4 * frames / seconds) << s;  // as printed
        EXPECT_GE(s["frameMs"].get<double>(), 0.0) << s;
        EXPECT_GE(s["mostDrawCalls"].get<int>(), s["drawCalls"].get<int>()) << s;
    }
}

// `env -u` removes both variables from the game's environment. Unlike the other windowed tests,
// this one passes no --data-dir, since that would supply a folder.
TEST(WindowedRun, WithoutAPerUserFolderItWarnsOnceThatProgressIsNotKept) {
    TempDir dir;
    const RunResult run = RunProgram(
        "-u HOME -u XDG_DATA_HOME " + Binary() + " --seed 2 --screenshot " + dir.File("shot.png") + " --at 0.1", true,
        "env");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Count(run.out, "no per-user data folder"), 1u) << run.out;
    EXPECT_EQ(Count(run.out, "kept in memory"), 1u) << run.out;
}

}  // namespace
