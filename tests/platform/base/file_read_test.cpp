// Whole-file reads: only regular files within the size limit, and a clear reason otherwise.
#include "platform/base/file_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "support/param_name.h"
#include "support/temp_dir.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

// Makes awkward paths in a temporary folder and checks how ReadRegularFile answers them. Each row
// of the table builds one path that must be refused, and a single parameterised test checks the
// empty result, the flag and the message left in FileReadError. A separate test covers reads that
// must succeed, directly and through a link, with sizes exactly at the limit.
struct SpecialFile {
    const char* label;
    std::function<std::string(const test::TempDir&)> make;  // returns the path to read
    const char* reason;                                     // part of the message
    // True where nothing can be found at the path. A dangling link and a path running through a
    // plain file count as well; a link loop, a folder or an oversized file does not.
    bool isMissing;
};

const SpecialFile kSpecialFiles[] = {
    {"missing", [](const test::TempDir& d) { return d.File("none"); }, "No such file", true},
    {"dangling_link",
     [](const test::TempDir& d) {
         // The target is never created, so the link exists but following it finds nothing.
         fs::create_symlink(d.File("none"), d.File("link"));
         return d.File("link");
     },
     "No such file", true},
    {"inside_a_file", [](const test::TempDir& d) { return d.Write("file", "x") + "/save"; }, "Not a directory", true},
    {"link_loop",
     [](const test::TempDir& d) {
         fs::create_symlink(d.File("loop"), d.File("loop"));
         return d.File("loop");
     },
     "symbolic links", false},
    {"folder",
     [](const test::TempDir& d) {
         fs::create_directory(d.File("folder"));
         return d.File("folder");
     },
     "is a folder", false},
    {"fifo",  // would block forever with a plain open
     [](const test::TempDir& d) {
         ::mkfifo(d.File("fifo").c_str(), 0600);
         return d.File("fifo");
     },
     "not a regular file", false},
    {"link_to_dev_zero",  // endless: a read to the end never returns
     [](const test::TempDir& d) {
         // The link is followed and its target judged: a character device is refused by kind,
         // before any size or content matters.
         fs::create_symlink("/dev/zero", d.File("zero"));
         return d.File("zero");
     },
     "not a regular file", false},
    {"over_the_limit", [](const test::TempDir& d) { return d.Write("big", std::string(101, 'x')); },
     "101 bytes, more than the 100 allowed", false},
    {"size_that_lies",  // kernel files claim 0 bytes and go on
     [](const test::TempDir&) { return std::string("/proc/self/maps"); }, "more than the 100 allowed", false},
};

class FileReadRefusesTest : public testing::TestWithParam<SpecialFile> {};

TEST_P(FileReadRefusesTest, GivesNoTextAndOneLineNamingThePathAndReason) {
    test::TempDir dir;
    const std::string path = GetParam().make(dir);
    FileReadError error;
    // The limit of 100 is what the size rows are built around: 101 bytes is one too many.
    EXPECT_FALSE(ReadRegularFile(path, 100, error));
    EXPECT_EQ(error.isMissing, GetParam().isMissing);
    // Searching backwards from position 0 can only match at the start, so this is a starts-with
    // check.
    EXPECT_EQ(error.message.rfind(path + ": ", 0), 0u) << error.message;
    EXPECT_NE(error.message.find(GetParam().reason), std::string::npos) << error.message;
    EXPECT_EQ(error.message.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, FileReadRefusesTest, testing::ValuesIn(kSpecialFiles), test::LabelName());

TEST(FileRead, ReadsARegularFileOrALinkToOneUpToTheLimit) {
    test::TempDir dir;
    // 6 + 1 + 1 + 92 = 100 bytes. The line ending, the zero byte and the invalid UTF-8 byte must
    // come back untouched.
    const std::string text = std::string("line\r\n") + '\0' + "\xff" + std::string(92, 'x');
    ASSERT_EQ(text.size(), 100u);
    const std::string path = dir.Write("file", text);
    fs::create_symlink(path, dir.File("link"));
    FileReadError error;
    // A refused read becomes "?", which differs from the text, so the comparison fails and prints
    // the reason.
    EXPECT_EQ(ReadRegularFile(path, 100, error).value_or("?"), text) << error.message;
    EXPECT_EQ(ReadRegularFile(dir.File("link"), 100, error).value_or("?"), text) << error.message;
    // An empty file under a limit of 0 is a success with empty text, which the "?" keeps apart
    // from a refusal.
    EXPECT_EQ(ReadRegularFile(dir.Write("empty", ""), 0, error).value_or("?"), "") << error.message;
}

}  // namespace
}  // namespace gw
