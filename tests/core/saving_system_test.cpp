// The save file: exact format, round trips, and broken files that must never hurt.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "core/game_model.h"
#include "core/saving_system.h"
#include "support/temp_dir.h"
#include "support/file_size_limit.h"
#include "support/test_engine.h"

namespace gw {
namespace {

using Saves = SavingSystem<GameModel>;

// The exact text of a default GameModel. Field order, spacing and defaults are all part of it, so
// changing any of them breaks the tests that compare with this line.
constexpr const char* kDefaultLine =
    R"({"softCurrencyAmount":0,"hardCurrencyAmount":0,"currentlevelIndex":0,"currentlevelCoins":0,)"
    R"("currentlevelEnergy":0,"isMusicOn":true,"isSoundOn":true,"isVibroOn":true,"isStartTutorialWasShown":false})";

class SaveFileTest : public ::testing::Test {
protected:
    // dir is declared before run, so the folder exists before the engine is pointed at it and is
    // removed only after the engine is gone.
    test::TempDir dir;
    test::TestEngine run{[](Scene&) {}, test::RecordingEvents(dir.path())};

    std::vector<std::string> LogLines() { return run.EventsWith(R"("event":"log")"); }
};

TEST_F(SaveFileTest, DefaultRecordIsTheOneCompactLine) {
    Saves::SaveJsonData(run.services(), GameModel{});
    EXPECT_EQ(dir.Read("GameModel"), kDefaultLine);
    // The {} is a default directory iterator, which marks the end, so the distance is the number
    // of entries: GameModel and nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
    const auto written = run.EventsWith("save_written");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find("currentlevelIndex"), std::string::npos);
}

TEST_F(SaveFileTest, RoundTripsAndRepeatsByteForByte) {
    // The second record turns each switch away from its default, so a field that is not saved
    // shows up. The third holds both ends of the int range; the lowest is written as a subtraction
    // because 2147483648 alone does not fit in an int.
    const GameModel records[] = {
        {},
        {1, 2, 3, 4, 5, false, false, false, true},
        {-2147483647 - 1, 2147483647, 9, -1, 100, true, false, true, false},
    };
    for (const GameModel& saved : records) {
        Saves::SaveJsonData(run.services(), saved);
        const std::string first = dir.Read("GameModel");
        // The second save goes over an existing file and has to give the same bytes as the first.
        Saves::SaveJsonData(run.services(), saved);
        EXPECT_EQ(dir.Read("GameModel"), first);
        const auto loaded = Saves::LoadJsonData(run.services());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, saved) << first;
    }
}

TEST_F(SaveFileTest, MissingFileLogsAndGivesDefaultsWithoutCreatingIt) {
    const auto loaded = Saves::LoadJsonData(run.services());
    // A missing save is a normal start and gives a record with the defaults, while a file that is
    // rejected gives no record at all.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, GameModel{});
    EXPECT_FALSE(dir.Exists("GameModel"));
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("text":"No save data to load")"), std::string::npos) << lines[0];
}

TEST_F(SaveFileTest, LoadedLineIsPrefixAndTextExactly) {
    dir.Write("GameModel", kDefaultLine);
    Saves::LoadJsonData(run.services());
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    // The quotes appear escaped because the loaded text is itself a string inside a JSON log line.
    // This check covers its beginning and the next one its end.
    EXPECT_NE(lines[0].find(R"("text":"Loaded: {\"softCurrencyAmount\":0,\"hardCurrencyAmount\":0,)"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(R"(\"isStartTutorialWasShown\":false}")"), std::string::npos) << lines[0];
}

TEST_F(SaveFileTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    dir.Write("GameModel", R"({"currentlevelIndex":4,"isMusicOn":false,"futureField":[1,2]})");
    const auto loaded = Saves::LoadJsonData(run.services());
    ASSERT_TRUE(loaded);
    GameModel expected;
    expected.currentlevelIndex = 4;
    expected.isMusicOn = false;
    EXPECT_EQ(*loaded, expected);
}

struct BrokenFile {
    const char* label;
    // A std::string and not a char pointer, because the random bytes may contain a zero byte that
    // would cut the content short.
    std::string content;
    const char* reason;  // part of the error line
};

class BrokenSaveTest : public SaveFileTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenSaveTest, LoadsNothingLogsOneClearErrorAndTheNextSaveKeepsItBeside) {
    dir.Write("GameModel", GetParam().content);
    EXPECT_FALSE(Saves::LoadJsonData(run.services()));
    const auto errors = run.EventsWith(R"("level":"error")");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("GameModel"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];

    // The load has rejected the file, so this save first moves it to GameModel.broken and only
    // then writes the new record.
    Saves::SaveJsonData(run.services(), GameModel{});
    EXPECT_EQ(dir.Read("GameModel"), kDefaultLine);
    // Compared inside EXPECT_TRUE so that a failure does not print both contents, one of which is
    // ten megabytes long.
    EXPECT_TRUE(dir.Read("GameModel.broken") == GetParam().content) << "the rejected file, byte for byte";
    const auto kept = run.EventsWith("is kept as");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find(dir.File("GameModel.broken")), std::string::npos) << kept[0];

    // GameModel now holds a good record, so this save has nothing to move aside. If it did, the
    // player's rejected file would be replaced by the default record.
    Saves::SaveJsonData(run.services(), GameModel{1, 0, 0, 0, 0, true, true, true, false});
    EXPECT_TRUE(dir.Read("GameModel.broken") == GetParam().content) << "kept once, not replaced by a good save";
    EXPECT_EQ(run.EventsWith("is kept as").size(), 1u);
}

std::string RandomBytes() {
    std::string bytes;
    // The fixed start value gives the same 300 bytes on each run. The unsigned arithmetic wraps
    // without undefined behaviour, and each byte is taken from bits 16 to 23 of x.
    unsigned x = 12345;
    for (int i = 0; i < 300; ++i) {
        x = x * 1103515245u + 12345u;
        bytes += static_cast<char>(x >> 16);
    }
    return bytes;
}

// One bad field rejects the whole record: the level_five row has a good currency and level, yet
// nothing is loaded. 3e9 is a whole number but above 2147483647, and 4294967296 is 2 to the power
// of 32, which would turn into 0 if it were cut to 32 bits. The ten megabytes of spaces are
// refused for their size, before any question of JSON.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSaveTest,
    ::testing::Values(BrokenFile{"random_bytes", RandomBytes(), "not valid JSON"},
                      BrokenFile{"truncated", R"({"softCurrencyAmount":0,"hardCurrency)", "not valid JSON"},
                      BrokenFile{"empty", "", "not valid JSON"},
                      BrokenFile{"array", "[]", "expected a JSON object, found array"},
                      BrokenFile{"string_index", R"({"currentlevelIndex":"x"})",
                                 R"(\"currentlevelIndex\" should be an integer, not string)"},
                      BrokenFile{"bool_as_number", R"({"isSoundOn":1})", R"(\"isSoundOn\" should be true or false)"},
                      BrokenFile{"float_index", R"({"currentlevelIndex":1.5})", "should be an integer"},
                      BrokenFile{"float_out_of_range", R"({"currentlevelIndex":3e9})", "out of the 32-bit range"},
                      BrokenFile{"level_five_one_bad_switch",
                                 R"({"softCurrencyAmount":500,"currentlevelIndex":5,"isMusicOn":"on"})",
                                 "should be true or false"},
                      BrokenFile{"out_of_range", R"({"currentlevelCoins":4294967296})", "out of the 32-bit range"},
                      BrokenFile{"ten_megabytes", std::string(10 * 1024 * 1024, ' '), "more than the 65536 allowed"}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(SaveFileTest, WholeNumbersWrittenAsFloatsAreWholeNumbers) {
    // The form of a number does not matter as long as its value is whole and in range: 1e2 is 100,
    // -0.0 is 0, and the last one is exactly the lowest int. The 1.5 of the broken files is the
    // opposite case.
    dir.Write("GameModel", R"({"softCurrencyAmount":500.0,"hardCurrencyAmount":1e2,"currentlevelIndex":5.0,)"
                           R"("currentlevelCoins":-0.0,"currentlevelEnergy":-2147483648.0})");
    const auto loaded = Saves::LoadJsonData(run.services());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->softCurrencyAmount, 500);
    EXPECT_EQ(loaded->hardCurrencyAmount, 100);
    EXPECT_EQ(loaded->currentlevelIndex, 5);
    EXPECT_EQ(loaded->currentlevelCoins, 0);
    EXPECT_EQ(loaded->currentlevelEnergy, -2147483647 - 1);
}

// Things at the save path that cannot be read at all, made in ways root cannot read past either.
struct UnreadableSave {
    const char* label;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // folder as their argument.
    void (*make)(const test::TempDir&);
    const char* reason;
};

// Each row needs the path checked before it is read: opening a fifo waits for a writer that never
// comes, and /dev/zero never ends. The link loop points at itself, so following it fails.
const UnreadableSave kUnreadableSaves[] = {
    {"folder", [](const test::TempDir& d) { std::filesystem::create_directory(d.File("GameModel")); }, "is a folder"},
    {"link_loop",
     [](const test::TempDir& d) { std::filesystem::create_symlink(d.File("GameModel"), d.File("GameModel")); },
     "symbolic links"},
    {"fifo", [](const test::TempDir& d) { ::mkfifo(d.File("GameModel").c_str(), 0600); }, "not a regular file"},
    {"link_to_dev_zero",
     [](const test::TempDir& d) { std::filesystem::create_symlink("/dev/zero", d.File("GameModel")); },
     "not a regular file"},
};

class UnreadableSaveTest : public SaveFileTest, public ::testing::WithParamInterface<UnreadableSave> {};

TEST_P(UnreadableSaveTest, IsAnErrorNotAMissingSaveAndIsMovedAsideNotWrittenOver) {
    GetParam().make(dir);
    EXPECT_FALSE(Saves::LoadJsonData(run.services()));
    const auto errors = run.EventsWith(R"("level":"error")");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Cannot read the save: " + dir.File("GameModel")), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];
    // An unreadable save must not pass for a missing one, or the game would start from the
    // defaults as if nothing had been there.
    EXPECT_TRUE(run.EventsWith("No save data to load").empty());

    Saves::SaveJsonData(run.services(), GameModel{});
    EXPECT_EQ(dir.Read("GameModel"), kDefaultLine);
    std::error_code ec;
    // symlink_status looks at the link itself. A status that follows links would fail on the loop,
    // and for /dev/zero it would describe the device and not the link that was moved.
    EXPECT_TRUE(std::filesystem::symlink_status(dir.File("GameModel.broken"), ec).type() !=
                std::filesystem::file_type::not_found);
    EXPECT_EQ(run.EventsWith("is kept as").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Paths, UnreadableSaveTest, ::testing::ValuesIn(kUnreadableSaves),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(SaveFileTest, AFileWithoutReadPermissionIsKeptNotWrittenOver) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string saved = Saves::ToJson(GameModel{500, 0, 5, 0, 0, true, true, true, true});
    dir.Write("GameModel", saved);
    std::filesystem::permissions(dir.File("GameModel"), std::filesystem::perms::none);
    EXPECT_FALSE(Saves::LoadJsonData(run.services()));
    EXPECT_EQ(run.EventsWith("Permission denied").size(), 1u);
    Saves::SaveJsonData(run.services(), GameModel{});
    // The file keeps its empty permissions when it is moved aside, so the owner's right to read
    // has to be given back before its content can be compared.
    std::filesystem::permissions(dir.File("GameModel.broken"), std::filesystem::perms::owner_read);
    EXPECT_EQ(dir.Read("GameModel.broken"), saved);
}

TEST_F(SaveFileTest, AFullDiskKeepsTheOldSaveAndSaysSoOnce) {
    const std::string old = Saves::ToJson(GameModel{500, 0, 5, 0, 0, true, true, true, true});
    dir.Write("GameModel", old);
    {
        // The record is much longer than 16 bytes, so the write cannot finish. The limit lives
        // only in this block, and the checks come after it.
        const test::FileSizeLimit full(16);
        Saves::SaveJsonData(run.services(), GameModel{});
    }
    // The failed write must not have touched GameModel itself: the old record is still there
    // whole, and no half-written file lies beside it.
    EXPECT_EQ(dir.Read("GameModel"), old);
    const auto errors = run.EventsWith(R"("level":"error")");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Save failed: "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("File too large"), std::string::npos) << errors[0];
    EXPECT_TRUE(run.EventsWith("save_written").empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

TEST_F(SaveFileTest, FailedWriteIsLoggedAndTheGameGoesOn) {
    // No load comes first here, so the folder has not been rejected and is not moved aside as in
    // UnreadableSaveTest. The save therefore meets it at the final rename, fails there, and has to
    // remove its own temporary file.
    std::filesystem::create_directory(dir.File("GameModel"));
    std::filesystem::create_directory(dir.File("GameModel/blocker"));  // rename over a non-empty folder fails
    Saves::SaveJsonData(run.services(), GameModel{});
    const auto errors = run.EventsWith(R"("level":"error")");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Save failed"), std::string::npos) << errors[0];
    EXPECT_TRUE(run.EventsWith("save_written").empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

}  // namespace
}  // namespace gw
