// The save under a game killed at any moment, and under two games saving into one folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/game_model.h"
#include "core/saving_system.h"
#include "platform/app/engine.h"
#include "platform/app/services.h"
#include "platform/app/event_log.h"
#include "platform/base/file_read.h"
#include "support/temp_dir.h"

namespace gw {
namespace {

using Saves = SavingSystem<GameModel>;
namespace fs = std::filesystem;

// Record n of writer w: every field follows from n and w, so a record mixed from
// two saves is told apart from a whole one; lengths vary so that sizes differ.
GameModel RecordNumber(int n, int writer = 0) {
    GameModel m;
    m.softCurrencyAmount = n;
    m.hardCurrencyAmount = writer;
    // The factor spreads neighbouring numbers far apart: 1 gives 7919, and 127 gives 1005713 %
    // 1000003 = 5710. The product is an int, so n has to stay at or below 271181.
    m.currentlevelIndex = (n * 7919) % 1000003;
    m.currentlevelCoins = -n;
    // Even records store n and odd ones the constant 7, so the length of the text changes from one
    // record to the next.
    m.currentlevelEnergy = n % 2 == 0 ? n : 7;
    m.isMusicOn = n % 2 == 0;
    m.isSoundOn = n % 3 == 0;
    m.isVibroOn = writer % 2 == 0;
    m.isStartTutorialWasShown = n % 5 == 0;
    return m;
}

// Nullopt unless the file is one whole record that some save wrote.
std::optional<GameModel> ReadWholeRecord(const std::string& path, std::string& problem) {
    FileReadError readError;
    // At most 65536 bytes are read, far more than one record takes.
    const std::optional<std::string> text = ReadRegularFile(path, 1 << 16, readError);
    if (!text) {
        problem = readError.message;
        return std::nullopt;
    }
    std::optional<GameModel> record = Saves::FromJson(*text, problem);
    // The record names its own n and writer, and the other seven fields are worked out again from
    // those two. A file with n from one save and coins from another parses well but fails here.
    if (record && *record != RecordNumber(record->softCurrencyAmount, record->hardCurrencyAmount)) {
        problem = "a record no save wrote: " + *text;
        return std::nullopt;
    }
    if (!record) problem += ": '" + *text + "'";
    return record;
}

// A headless engine saving into `dataDir`, in a child process that ends with the
// number of failed saves (or never, when `rounds` is 0). Says when it is ready.
pid_t StartSavingChild(const std::string& dataDir, const std::string& logPath, int first, int rounds, int writer,
                       int readyPipe) {
    // fork returns 0 in the child and the child's id, or -1 on failure, in the parent, so callers
    // check for a value above 0. The child leaves through _exit and never returns into the
    // parent's test code.
    const pid_t child = ::fork();
    if (child != 0) return child;
    EngineSettings settings;
    settings.dataDir = dataDir;
    settings.echoLog = false;
    int failures = 0;
    {
        // The engine lives in a block of its own, so it is destroyed before the log is read back
        // and searched.
        Engine engine(settings);
        std::string error;
        engine.eventLog().Open(logPath, error);
        // The byte is sent only once the engine and its log are set up, so the parent's random
        // delay falls into the saving loop and not into the start. A readyPipe of -1 means that
        // nobody waits.
        if (readyPipe >= 0) {
            const char ready = 1;
            if (::write(readyPipe, &ready, 1) != 1) ::_exit(100);
        }
        // With rounds 0 the loop runs until the process is killed; first 1 and rounds 300 save the
        // records 1 to 300.
        for (int n = first; rounds == 0 || n < first + rounds; ++n) {
            Saves::SaveJsonData(engine.services(), RecordNumber(n, writer));
            engine.eventLog().Flush();
        }
        engine.eventLog().Flush();
    }
    std::string log;
    FileReadError readError;
    if (auto text = ReadRegularFile(logPath, 1 << 26, readError)) log = *text;
    // Each \"Save failed\" in the log counts as one failure. The sum becomes the exit status,
    // which has room for only eight bits, so it is capped at 99 and stays apart from the 100 of a
    // failed pipe write.
    for (std::size_t at = log.find("Save failed"); at != std::string::npos; at = log.find("Save failed", at + 1)) {
        ++failures;
    }
    ::_exit(failures > 99 ? 99 : failures);
}

int KillCount() {
    const char* text = std::getenv("GW_SAVE_KILLS");
    // atoi gives 0 for text that is not a number, so an unset, unreadable, zero or negative value
    // ends up as 50 kills.
    const int count = text ? std::atoi(text) : 0;
    return count > 0 ? count : 50;
}

std::size_t FilesIn(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(SaveCrash, AGameKilledWhileSavingAlwaysLeavesAWholeOldOrNewRecord) {
    test::TempDir dir;
    const std::string data = dir.File("data");
    const std::string save = data + "/GameModel";
    EngineSettings settings;
    settings.dataDir = data;
    settings.echoLog = false;
    Engine parent(settings);
    // Record 0 is in place before the first child starts, so a child killed before its first save
    // still leaves a whole record to read.
    Saves::SaveJsonData(parent.services(), RecordNumber(0));

    // The fixed seed repeats the same row of delays on each run; where in a save the kill lands
    // still depends on timing.
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    const int kills = KillCount();
    int last = 0;
    int killedInsideASave = 0;
    for (int kill = 0; kill < kills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // The child starts one above the last record found, so the numbers only rise and an older
        // record can be recognised.
        const pid_t child = StartSavingChild(data, dir.File("child.jsonl"), last + 1, 0, 0, ready[1]);
        ASSERT_GT(child, 0);
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end by now, so a child that dies before it is ready
        // ends this read with 0 bytes instead of leaving the test waiting forever.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child started with rounds 0 has no normal end, so one that exited by itself, for
        // example with 100, fails here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill;

        std::string problem;
        const std::optional<GameModel> record = ReadWholeRecord(save, problem);
        ASSERT_TRUE(record) << "kill " << kill << ": " << problem;
        // Equal is allowed because the kill may come before the child's first finished save. With
        // last at 40 the child begins at 41: reading 40 or more is right, 39 is not.
        ASSERT_GE(record->softCurrencyAmount, last) << "kill " << kill << ": an older record came back";
        last = record->softCurrencyAmount;
        killedInsideASave += FilesIn(data) > 1 ? 1 : 0;  // its temporary file is still there
    }
    // The next save clears what the killed writers left behind.
    Saves::SaveJsonData(parent.services(), RecordNumber(last + 1));
    // Only GameModel itself may remain, however many temporary files the kills have left.
    EXPECT_EQ(FilesIn(data), 1u);
    RecordProperty("kills", kills);
    RecordProperty("killedInsideASave", killedInsideASave);
    std::printf("%d kills, %d of them inside a save (a temporary file left behind); last record %d\n", kills,
                killedInsideASave, last);
}

TEST(SaveCrash, TwoGamesSavingIntoOneFolderNeverLeaveABrokenFile) {
    test::TempDir dir;
    const std::string data = dir.File("data");
    const std::string save = data + "/GameModel";
    EngineSettings settings;
    settings.dataDir = data;
    settings.echoLog = false;
    Engine parent(settings);
    Saves::SaveJsonData(parent.services(), RecordNumber(0));

    constexpr int kRounds = 300;
    // Both children save the same numbers 1 to 300 and differ in the writer, so a file mixed from
    // the two does not match any RecordNumber.
    const pid_t a = StartSavingChild(data, dir.File("a.jsonl"), 1, kRounds, 1, -1);
    const pid_t b = StartSavingChild(data, dir.File("b.jsonl"), 1, kRounds, 2, -1);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int reads = 0;
    int statusA = -1;
    int statusB = -1;
    bool isAOver = false;
    bool isBOver = false;
    while (!isAOver || !isBOver) {
        std::string problem;
        // Record 0 was saved before the children started, so a whole record has to be there on
        // every read, also between two saves.
        EXPECT_TRUE(ReadWholeRecord(save, problem)) << "read " << reads << ": " << problem;
        ++reads;
        // WNOHANG returns 0 while the child still runs, so the loop goes on reading instead of
        // blocking. A child that has been collected is not waited for again, as that call would
        // fail and could not tell its status.
        if (!isAOver) isAOver = ::waitpid(a, &statusA, WNOHANG) == a;
        if (!isBOver) isBOver = ::waitpid(b, &statusB, WNOHANG) == b;
    }
    ASSERT_TRUE(WIFEXITED(statusA) && WIFEXITED(statusB));
    EXPECT_EQ(WEXITSTATUS(statusA), 0) << "failed saves in the first game";
    EXPECT_EQ(WEXITSTATUS(statusB), 0) << "failed saves in the second game";
    std::string problem;
    const std::optional<GameModel> last = ReadWholeRecord(save, problem);
    ASSERT_TRUE(last) << problem;
    // Each child ends with record 300, so whichever saves last, the number is 300; only the writer
    // may differ.
    EXPECT_EQ(last->softCurrencyAmount, kRounds) << "the last save of one of them";
    EXPECT_EQ(FilesIn(data), 1u) << "no temporary file left";
    EXPECT_GT(reads, 0);
}

}  // namespace
}  // namespace gw
