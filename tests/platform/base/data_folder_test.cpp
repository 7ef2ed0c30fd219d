// The data folder: round trips, crash-safe writes, error reports and the in-memory mode.
#include "platform/base/data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

class DataFolderOnDisk : public testing::Test {
protected:
    test::TempDir dir;
    DataFolder folder{dir.path()};
    std::string error;
};

TEST_F(DataFolderOnDisk, WhatIsWrittenReadsBackByteForByte) {
    const std::string text = std::string("{\"level\": 3}\r\nline two\n") + '\0' + "after a NUL \xff";
    ASSERT_TRUE(folder.WriteAllText("save.json", text, error)) << error;
    EXPECT_TRUE(folder.Exists("save.json"));
    EXPECT_EQ(dir.Read("save.json"), text);
    const auto back = folder.ReadAllText("save.json", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, text);
}

TEST_F(DataFolderOnDisk, AWriteReplacesTheWholeFile) {
    ASSERT_TRUE(folder.WriteAllText("save.json", std::string(1000, 'x'), error)) << error;
    ASSERT_TRUE(folder.WriteAllText("save.json", "short", error)) << error;
    EXPECT_EQ(folder.ReadAllText("save.json", error).value_or("?"), "short");
    ASSERT_TRUE(folder.WriteAllText("save.json", "", error)) << error;
    EXPECT_EQ(folder.ReadAllText("save.json", error).value_or("?"), "");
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
    DataFolder nested(dir.File("a/b/c"));
    ASSERT_TRUE(nested.WriteAllText("save.json", "x", error)) << error;
    EXPECT_EQ(dir.Read("a/b/c/save.json"), "x");
}

TEST_F(DataFolderOnDisk, AnUnwritableFolderIsReportedByPath) {
    dir.Write("blocker", "a file where the folder should be");
    DataFolder blocked(dir.File("blocker/saves"));
    EXPECT_FALSE(blocked.WriteAllText("save.json", "x", error));
    EXPECT_NE(error.find(blocked.PathOf("save.json")), std::string::npos) << error;
    EXPECT_FALSE(blocked.Exists("save.json"));
}

TEST_F(DataFolderOnDisk, AFailedWriteKeepsTheOldContents) {
    ASSERT_TRUE(folder.WriteAllText("save.json", "good", error)) << error;
    // The temporary file cannot be made when a folder is sitting on its name.
    fs::create_directory(dir.File("save.json.tmp"));
    EXPECT_FALSE(folder.WriteAllText("save.json", "bad", error));
    EXPECT_NE(error.find(folder.PathOf("save.json")), std::string::npos) << error;
    EXPECT_EQ(folder.ReadAllText("save.json", error).value_or("?"), "good");
}

TEST_F(DataFolderOnDisk, ReadingAMissingFileReportsThePath) {
    EXPECT_FALSE(folder.Exists("nothing.json"));
    EXPECT_FALSE(folder.ReadAllText("nothing.json", error));
    EXPECT_NE(error.find(folder.PathOf("nothing.json")), std::string::npos) << error;
}

TEST_F(DataFolderOnDisk, ReadingAFolderIsAnErrorNamingThePath) {
    fs::create_directory(dir.File("folder.json"));
    EXPECT_FALSE(folder.ReadAllText("folder.json", error));
    EXPECT_NE(error.find(folder.PathOf("folder.json")), std::string::npos) << error;
}

TEST_F(DataFolderOnDisk, AFileOverTheSizeLimitIsNotRead) {
    ASSERT_TRUE(folder.WriteAllText("big.json", std::string(100, 'x'), error)) << error;
    EXPECT_FALSE(folder.ReadAllText("big.json", error, 99));
    EXPECT_NE(error.find(folder.PathOf("big.json")), std::string::npos) << error;
    EXPECT_TRUE(folder.ReadAllText("big.json", error, 100));
}

TEST(DataFolderInMemory, RoundTripsWithoutTouchingTheDisk) {
    DataFolder memory;
    ASSERT_TRUE(memory.InMemory());
    std::string error;
    const fs::path cwdFile = fs::current_path() / "save.json";
    const bool existedBefore = fs::exists(cwdFile);

    EXPECT_FALSE(memory.Exists("save.json"));
    EXPECT_FALSE(memory.ReadAllText("save.json", error));
    EXPECT_NE(error.find("save.json"), std::string::npos);
    ASSERT_TRUE(memory.WriteAllText("save.json", "one", error));
    ASSERT_TRUE(memory.WriteAllText("save.json", "two", error));
    EXPECT_TRUE(memory.Exists("save.json"));
    EXPECT_EQ(memory.ReadAllText("save.json", error).value_or("?"), "two");
    EXPECT_EQ(fs::exists(cwdFile), existedBefore);
}

TEST(DataFolderInMemory, AFileOverTheSizeLimitIsNotRead) {
    DataFolder memory;
    std::string error;
    ASSERT_TRUE(memory.WriteAllText("big.json", std::string(100, 'x'), error));
    EXPECT_FALSE(memory.ReadAllText("big.json", error, 99));
    EXPECT_NE(error.find("big.json"), std::string::npos) << error;
    EXPECT_TRUE(memory.ReadAllText("big.json", error, 100));
}

TEST(DataFolderInMemory, EachFolderKeepsItsOwnFiles) {
    DataFolder a;
    DataFolder b;
    std::string error;
    ASSERT_TRUE(a.WriteAllText("save.json", "a", error));
    EXPECT_FALSE(b.Exists("save.json"));
}

}  // namespace
}  // namespace gw
