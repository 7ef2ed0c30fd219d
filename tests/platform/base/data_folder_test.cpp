// The data folder: round trips, crash-safe writes, error reports and the in-memory mode.
#include "platform/base/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

// Bare file names in whatever order the file system gives them, so callers that expect several
// entries sort first.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

class DataFolderOnDisk : public testing::Test {
protected:
    test::TempDir dir;
    // Built from dir.path(), so dir has to be declared above it.
    DataFolder folder{dir.path()};
    std::string error;
    FileReadError readError;
};

TEST_F(DataFolderOnDisk, WhatIsWrittenReadsBackByteForByte) {
    // Each part is something a careless path would change: line ends that text mode translates, a
    // NUL that cuts a C string short, and a byte that is not valid UTF-8. The NUL is added as a
    // char because a literal would end there.
    const std::string text = std::string("{\"level\": 3}\r\nline two\n") + '\0' + "after a NUL \xff";
    ASSERT_TRUE(folder.WriteAllText("save.json", text, error)) << error;
    EXPECT_TRUE(folder.Exists("save.json"));
    // Reads the file without going through DataFolder, so a mistake made alike in writing and
    // reading would still show.
    EXPECT_EQ(dir.Read("save.json"), text);
    const auto back = folder.ReadAllText("save.json", readError);
    ASSERT_TRUE(back) << readError.message;
    EXPECT_EQ(*back, text);
}

TEST_F(DataFolderOnDisk, AWriteReplacesTheWholeFile) {
    // The long text comes first, so that any of it left behind the short one would show.
    ASSERT_TRUE(folder.WriteAllText("save.json", std::string(1000, 'x'), error)) << error;
    ASSERT_TRUE(folder.WriteAllText("save.json", "short", error)) << error;
    EXPECT_EQ(folder.ReadAllText("save.json", readError).value_or("?"), "short");
    ASSERT_TRUE(folder.WriteAllText("save.json", "", error)) << error;
    // An empty file is a valid result. The "?" would appear if the read had failed, which keeps
    // the two apart.
    EXPECT_EQ(folder.ReadAllText("save.json", readError).value_or("?"), "");
}

TEST_F(DataFolderOnDisk, AWriteLeavesNoTemporaryFileBehind) {
    ASSERT_TRUE(folder.WriteAllText("save.json", "one", error)) << error;
    ASSERT_TRUE(folder.WriteAllText("save.json", "two", error)) << error;
    ASSERT_TRUE(folder.WriteAllText("settings.json", "three", error)) << error;
    std::vector<std::string> names = Listing(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"save.json", "settings.json"}));
}

TEST_F(DataFolderOnDisk, AMissingFolderIsCreatedOnTheFirstWrite) {
    // None of the three folder levels exists yet.
    DataFolder nested(dir.File("a/b/c"));
    ASSERT_TRUE(nested.WriteAllText("save.json", "x", error)) << error;
    EXPECT_EQ(dir.Read("a/b/c/save.json"), "x");
}

TEST_F(DataFolderOnDisk, AnUnwritableFolderIsReportedByPath) {
    // A plain file in the folder's place makes creating the folder fail for any user. Permission
    // bits would not stop a test run as root.
    dir.Write("blocker", "a file where the folder should be");
    DataFolder blocked(dir.File("blocker/saves"));
    EXPECT_FALSE(blocked.WriteAllText("save.json", "x", error));
    EXPECT_NE(error.find(blocked.PathOf("save.json")), std::string::npos) << error;
    EXPECT_FALSE(blocked.Exists("save.json"));
}

TEST_F(DataFolderOnDisk, AFullDiskKeepsTheOldContents) {
    ASSERT_TRUE(folder.WriteAllText("save.json", "good", error)) << error;
    {
        // The limit holds until the closing brace, so the old text has to survive a write that
        // breaks off part way.
        const test::FileSizeLimit full(2);
        EXPECT_FALSE(folder.WriteAllText("save.json", "a longer text that does not fit", error));
    }
    EXPECT_NE(error.find(folder.PathOf("save.json")), std::string::npos) << error;
    // Part of the system's own text for the error, which has to be passed on along with the path.
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_EQ(folder.ReadAllText("save.json", readError).value_or("?"), "good");
    // The unfinished temporary file must be gone as well.
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"save.json"});
}

// A finished child's process id: nobody is writing under that id any more.
pid_t DeadProcessId() {
    // The child leaves through _exit, which skips the exit handlers and stream buffers it shares
    // with the test program. The parent then waits for it, because an ended child that nobody has
    // waited for still holds its process id.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(DataFolderOnDisk, TemporaryFilesOfDeadWritersAreRemovedAndOthersLeftAlone) {
    // Temporary names consist of the target file, the writer's process id and a number. The id is
    // what tells a leftover from a file still being written.
    const std::string dead = "save.json.tmp-" + std::to_string(DeadProcessId()) + "-0";
    // The parent process is running and is not this one, so its file has to be taken for a write
    // in progress.
    const std::string alive = "save.json.tmp-" + std::to_string(::getppid()) + "-0";
    // This writer is dead too, but the file belongs to settings.json, and a write to save.json
    // cleans up only after its own name.
    const std::string otherFile = "settings.json.tmp-" + std::to_string(DeadProcessId()) + "-0";
    for (const std::string& name : {dead, alive, otherFile}) dir.Write(name, "partial");
    ASSERT_TRUE(folder.WriteAllText("save.json", "new", error)) << error;
    std::vector<std::string> names = Listing(dir.path());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected{"save.json", alive, otherFile};
    // The process ids differ from run to run, and with them the sorted order, so both lists are
    // sorted.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(DataFolderOnDisk, ATemporaryNameAlreadyTakenIsNeverWrittenOver) {
    // The name carries this process's own id and the number 0, one that the write below could pick
    // itself. It has to move on to another instead of opening this file.
    const std::string taken = "save.json.tmp-" + std::to_string(::getpid()) + "-0";
    dir.Write(taken, "another writer's file");
    ASSERT_TRUE(folder.WriteAllText("save.json", "new", error)) << error;
    EXPECT_EQ(dir.Read(taken), "another writer's file");
    EXPECT_EQ(dir.Read("save.json"), "new");
}

TEST_F(DataFolderOnDisk, AKeptFileMovesAsideOnceAndTheNewestIsKept) {
    // An earlier kept copy, which the newer one is expected to replace.
    dir.Write("save.json.broken", "older");
    dir.Write("save.json", "unreadable to the game");
    // The mark does nothing by itself; the move happens as part of the next write.
    folder.SetKeptOnNextWrite("save.json", true);
    std::string keptAs;
    ASSERT_TRUE(folder.WriteAllText("save.json", "first", error, &keptAs)) << error;
    EXPECT_EQ(keptAs, folder.PathOf("save.json.broken"));
    EXPECT_EQ(dir.Read("save.json.broken"), "unreadable to the game");
    EXPECT_EQ(dir.Read("save.json"), "first");

    // Cleared so that the check below sees what the second write reports and not the first one's
    // path.
    keptAs.clear();
    ASSERT_TRUE(folder.WriteAllText("save.json", "second", error, &keptAs)) << error;
    // The first write used up the mark. If it had not, "first" would now replace the text worth
    // keeping.
    EXPECT_EQ(keptAs, "");
    EXPECT_EQ(dir.Read("save.json.broken"), "unreadable to the game");
    EXPECT_EQ(dir.Read("save.json"), "second");
}

TEST_F(DataFolderOnDisk, AFileNoLongerMarkedOrAlreadyGoneIsNotKept) {
    dir.Write("save.json", "was fine after all");
    folder.SetKeptOnNextWrite("save.json", true);
    // Passing false takes the mark back before any write has acted on it.
    folder.SetKeptOnNextWrite("save.json", false);
    std::string keptAs;
    ASSERT_TRUE(folder.WriteAllText("save.json", "new", error, &keptAs)) << error;
    EXPECT_EQ(keptAs, "");
    EXPECT_FALSE(dir.Exists("save.json.broken"));

    // Marking a file that does not exist is allowed: the write goes ahead and reports no kept
    // copy.
    folder.SetKeptOnNextWrite("gone.json", true);
    ASSERT_TRUE(folder.WriteAllText("gone.json", "new", error, &keptAs)) << error;
    EXPECT_EQ(keptAs, "");
    EXPECT_FALSE(dir.Exists("gone.json.broken"));
}

TEST_F(DataFolderOnDisk, AKeptFileThatCannotMoveAsideIsNotWrittenOver) {
    dir.Write("save.json", "the player's only copy");
    // The folder holds an entry, so it cannot be replaced by a rename.
    fs::create_directories(dir.File("save.json.broken/blocker"));  // a file cannot replace a folder
    folder.SetKeptOnNextWrite("save.json", true);
    // With no way to keep the old file, the whole write is refused and the mark does not give way.
    EXPECT_FALSE(folder.WriteAllText("save.json", "defaults", error));
    EXPECT_NE(error.find("not written over"), std::string::npos) << error;
    EXPECT_EQ(dir.Read("save.json"), "the player's only copy");
    std::vector<std::string> names = Listing(dir.path());
    std::sort(names.begin(), names.end());
    // The refused write leaves no temporary file either.
    EXPECT_EQ(names, (std::vector<std::string>{"save.json", "save.json.broken"}));
}

// The browser stores the folder after each write: what it stores must be the settled file, and
// only a write that happened may trigger it.
TEST_F(DataFolderOnDisk, TheAfterWriteHookSeesEachFinishedWriteAndNoFailedOne) {
    std::vector<std::string> seen;
    // The hook reads the disk at the moment it is called. Called too early, it would record the
    // old text or fail to find the file.
    folder.SetAfterWrite([&] { seen.push_back(dir.Read("save.json")); });
    ASSERT_TRUE(folder.WriteAllText("save.json", "one", error)) << error;
    ASSERT_TRUE(folder.WriteAllText("save.json", "two", error)) << error;
    {
        // The first kind of failure: the new text cannot be written out in full.
        const test::FileSizeLimit full(2);
        EXPECT_FALSE(folder.WriteAllText("save.json", "a longer text that does not fit", error));
    }
    // The second kind: the text would fit, but the old file cannot be moved aside.
    fs::create_directories(dir.File("save.json.broken/blocker"));
    folder.SetKeptOnNextWrite("save.json", true);
    EXPECT_FALSE(folder.WriteAllText("save.json", "defaults", error));
    // Two entries for four writes, one for each that succeeded.
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
}

TEST_F(DataFolderOnDisk, ExistsIsFalseOnlyWhenNothingIsThere) {
    // A link that points to itself cannot be followed, yet the name is taken. Calling it absent
    // would let a caller treat the file as new.
    fs::create_symlink("loop", dir.File("loop"));
    dir.Write("file", "x");
    EXPECT_TRUE(folder.Exists("loop"));
    EXPECT_TRUE(folder.Exists("file"));
    EXPECT_FALSE(folder.Exists("nothing"));
    // The path runs through a plain file, so nothing can exist there, and this counts as absent
    // and not as an error.
    EXPECT_FALSE(folder.Exists("file/inside"));
}

TEST_F(DataFolderOnDisk, ReadingAMissingFileReportsThePath) {
    EXPECT_FALSE(folder.Exists("nothing.json"));
    EXPECT_FALSE(folder.ReadAllText("nothing.json", readError));
    // The flag lets a caller tell a file that was not there from one that could not be read.
    EXPECT_TRUE(readError.isMissing);
    EXPECT_NE(readError.message.find(folder.PathOf("nothing.json")), std::string::npos) << readError.message;
}

TEST_F(DataFolderOnDisk, ReadingAFolderIsAnErrorNamingThePath) {
    fs::create_directory(dir.File("folder.json"));
    EXPECT_FALSE(folder.ReadAllText("folder.json", readError));
    // Something is there, so this must not be reported as missing even though no text came back.
    EXPECT_FALSE(readError.isMissing);
    EXPECT_NE(readError.message.find(folder.PathOf("folder.json")), std::string::npos) << readError.message;
}

TEST_F(DataFolderOnDisk, AFileOverTheSizeLimitIsNotRead) {
    ASSERT_TRUE(folder.WriteAllText("big.json", std::string(100, 'x'), error)) << error;
    // The limit is inclusive: 100 bytes are refused at 99 and read at 100.
    EXPECT_FALSE(folder.ReadAllText("big.json", readError, 99));
    EXPECT_NE(readError.message.find(folder.PathOf("big.json")), std::string::npos) << readError.message;
    EXPECT_TRUE(folder.ReadAllText("big.json", readError, 100));
}

TEST(DataFolderInMemory, RoundTripsWithoutTouchingTheDisk) {
    // A folder made without a path keeps its files in memory.
    DataFolder memory;
    ASSERT_TRUE(memory.InMemory());
    std::string error;
    FileReadError readError;
    const fs::path cwdFile = fs::current_path() / "save.json";
    // The working folder may already hold a file of this name, so the test compares before and
    // after instead of expecting none.
    const bool existedBefore = fs::exists(cwdFile);

    EXPECT_FALSE(memory.Exists("save.json"));
    EXPECT_FALSE(memory.ReadAllText("save.json", readError));
    // Memory mode reports absence in the same way as the disk, so callers need no special case.
    EXPECT_TRUE(readError.isMissing);
    EXPECT_NE(readError.message.find("save.json"), std::string::npos);
    ASSERT_TRUE(memory.WriteAllText("save.json", "one", error));
    ASSERT_TRUE(memory.WriteAllText("save.json", "two", error));
    EXPECT_TRUE(memory.Exists("save.json"));
    EXPECT_EQ(memory.ReadAllText("save.json", readError).value_or("?"), "two");
    EXPECT_EQ(fs::exists(cwdFile), existedBefore);
}

TEST(DataFolderInMemory, AFileOverTheSizeLimitIsNotRead) {
    DataFolder memory;
    std::string error;
    FileReadError readError;
    ASSERT_TRUE(memory.WriteAllText("big.json", std::string(100, 'x'), error));
    // The size limit holds in memory as well, with the same inclusive edge.
    EXPECT_FALSE(memory.ReadAllText("big.json", readError, 99));
    EXPECT_NE(readError.message.find("big.json"), std::string::npos) << readError.message;
    EXPECT_TRUE(memory.ReadAllText("big.json", readError, 100));
}

TEST(DataFolderInMemory, AKeptFileMovesAsideOnce) {
    DataFolder memory;
    std::string error;
    FileReadError readError;
    ASSERT_TRUE(memory.WriteAllText("save.json", "old", error));
    memory.SetKeptOnNextWrite("save.json", true);
    std::string keptAs;
    ASSERT_TRUE(memory.WriteAllText("save.json", "new", error, &keptAs));
    // There is no folder to put in front, so the kept name is reported without a path.
    EXPECT_EQ(keptAs, "save.json.broken");
    EXPECT_EQ(memory.ReadAllText("save.json.broken", readError).value_or("?"), "old");
    keptAs.clear();
    ASSERT_TRUE(memory.WriteAllText("save.json", "newer", error, &keptAs));
    EXPECT_EQ(keptAs, "");
    // The third write must leave the kept copy alone: it holds "old", not "new".
    EXPECT_EQ(memory.ReadAllText("save.json.broken", readError).value_or("?"), "old");
}

TEST(DataFolderInMemory, EachFolderKeepsItsOwnFiles) {
    DataFolder a;
    DataFolder b;
    std::string error;
    ASSERT_TRUE(a.WriteAllText("save.json", "a", error));
    // The stored files belong to the object and are not shared by the process, so one test or
    // engine cannot see another's.
    EXPECT_FALSE(b.Exists("save.json"));
}

}  // namespace
}  // namespace gw
