/*
 * Checks the text form of a recorded run in both directions. A sample replay is written as a
 * header, one line per input and an end line, then parsed again and compared with the sample, and
 * its text is also held against a fixed string. A second group feeds ParseReplay damaged texts and
 * compares the whole error, including the line number. The written layout and the messages are
 * both pinned, so changing either means changing the expected strings here.
 */
#include <gtest/gtest.h>

#include <string>

#include "replay_file.h"

namespace gw {
namespace {

// A replay that uses all the input kinds listed here and values that are hard to carry through
// text. Two inputs share frame 3 and two share frame 9, so frames may repeat as long as they don't
// go back.
Replay Sample() {
    Replay replay;
    // Positional initialisation, in the order seed, scene, fps, speed, physics, time limit;
    // swapping two of the integer members in the struct would still compile. The seed is the
    // largest 64-bit value.
    replay.settings = ReplaySettings{18446744073709551615ull, 1, 60, 4, PhysicsBackendKind::Bullet, 8.5};
    using Kind = ReplayInput::Kind;
    // Each entry gives frame, kind, x, y, key, width and height. The text carries only what the
    // kind needs, so the unused fields hold the values a parsed input is expected to have. The
    // positions include 1e-7 and 959.99994, the float just below 960, which suffer first if too
    // few digits are written.
    replay.inputs = {
        {0, Kind::Screen, 0, 0, Key::Escape, 1080, 1920},
        {3, Kind::Press, 270.25f, 0.1f, Key::Escape, 0, 0},
        {3, Kind::Move, 271.0f, 12.333333f, Key::Escape, 0, 0},
        {9, Kind::Release, 1e-7f, 959.99994f, Key::Escape, 0, 0},
        {9, Kind::Key, 0, 0, Key::Digit4, 0, 0},
        {40, Kind::Key, 0, 0, Key::Space, 0, 0},
    };
    // One past the last input's frame, 40. An equal number would also be accepted, a smaller one
    // would not.
    replay.endFrame = 41;
    replay.endReason = "window-closed";
    return replay;
}

// Joins the three formatters in the order the parser demands: header, inputs, end line.
std::string Format(const Replay& replay) {
    std::string text = FormatReplayHeader(replay.settings);
    for (const ReplayInput& input : replay.inputs) text += FormatReplayInput(input);
    return text + FormatReplayEnd(replay.endFrame, replay.endReason);
}

// Compares with plain equality and no tolerance, so a float that loses its last bit on the way
// through text fails.
TEST(ReplayFile, WhatIsWrittenReadsBackExactlyWithAndWithoutATimeLimit) {
    for (const bool isLimited : {true, false}) {
        Replay replay = Sample();
        // Without a limit the optional is empty, and the parser must accept a header that goes
        // straight on to the inputs.
        if (!isLimited) replay.settings.maxSeconds.reset();
        std::string error;
        const auto parsed = ParseReplay(Format(replay), error);
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(*parsed, replay) << "positions must come back to the last bit";
    }
}

// The round trip alone would still pass if writer and parser changed together; the literal text
// catches that. It also shows floats in their short form: 271.0 is written as 271 and 0.1f as 0.1.
TEST(ReplayFile, TheWrittenFormIsPlainLines) {
    EXPECT_EQ(Format(Sample()),
              "gearward-replay 1\nseed 18446744073709551615\nscene 1\nfps 60\nspeed 4\nphysics bullet\n"
              "max-seconds 8.5\n0 screen 1080 1920\n3 press 270.25 0.1\n3 move 271 12.333333\n"
              "9 release 1e-07 959.99994\n9 key 4\n40 key space\nend 41 window-closed\n");
}

// One damaged text and the complete message it must give. The text is a std::string because many
// cases are joined from kHead and a tail.
struct BadReplay {
    const char* label;
    std::string text;
    const char* error;  // exactly
};

class ReplayFileBadTest : public testing::TestWithParam<BadReplay> {};

// Both halves matter: no replay comes back, and the error names the line where reading stopped.
TEST_P(ReplayFileBadTest, IsRefusedWithItsLineNumber) {
    std::string error;
    EXPECT_FALSE(ParseReplay(GetParam().text, error));
    EXPECT_EQ(error, GetParam().error);
}

const std::string kHead = "gearward-replay 1\nseed 1\nscene 0\nfps 60\nspeed 1\nphysics perception\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayFileBadTest,
    testing::Values(
        BadReplay{"empty", "", "line 1: not a gearward replay (expected 'gearward-replay 1')"},
        BadReplay{"other_version", "gearward-replay 2\n",
                  "line 1: not a gearward replay (expected 'gearward-replay 1')"},
        BadReplay{"header_cut_short", "gearward-replay 1\nseed 1\n", "line 3: expected 'scene', got the end"},
        BadReplay{"header_out_of_order", "gearward-replay 1\nscene 0\n",
                  "line 2: expected 'seed VALUE', got 'scene 0'"},
        BadReplay{"negative_seed", "gearward-replay 1\nseed -1\n",
                  "line 2: seed must be an unsigned 64-bit integer, got '-1'"},
        BadReplay{"fps_zero", "gearward-replay 1\nseed 1\nscene 0\nfps 0\n",
                  "line 4: fps must be an integer from 1 to 1000, got '0'"},
        BadReplay{"speed_3", "gearward-replay 1\nseed 1\nscene 0\nfps 60\nspeed 3\n",
                  "line 5: speed must be 1, 2 or 4, got '3'"},
        BadReplay{"physics_unknown", "gearward-replay 1\nseed 1\nscene 0\nfps 60\nspeed 1\nphysics grid\n",
                  "line 6: physics must be perception or bullet, got 'grid'"},
        BadReplay{"max_seconds_nan", kHead + "max-seconds nan\nend 0 quit\n",
                  "line 7: max-seconds must be a finite number > 0, got 'nan'"},
        BadReplay{"max_seconds_after_inputs", kHead + "0 key space\nmax-seconds 3\nend 0 quit\n",
                  "line 8: expected 'FRAME INPUT ...' or 'end FRAME REASON', got 'max-seconds 3'"},
        BadReplay{"no_end", kHead + "0 key space\n", "line 8: no end line: the recording was cut short"},
        BadReplay{"blank_line", kHead + "\nend 0 quit\n",
                  "line 7: expected 'FRAME INPUT ...' or 'end FRAME REASON', got ''"},
        BadReplay{"carriage_return", kHead + "0 key space\r\nend 0 quit\n",
                  "line 7: key takes one key name (escape, space, 1, 2, 4)"},
        BadReplay{"negative_frame", kHead + "-1 key space\nend 0 quit\n",
                  "line 7: expected 'FRAME INPUT ...' or 'end FRAME REASON', got '-1 key space'"},
        BadReplay{"frames_go_back", kHead + "5 key space\n4 key space\nend 5 quit\n",
                  "line 8: frames must not go back (5 before)"},
        BadReplay{"unknown_input", kHead + "0 jump\nend 0 quit\n", "line 7: unknown input 'jump'"},
        BadReplay{"press_one_number", kHead + "0 press 1\nend 0 quit\n",
                  "line 7: press takes two finite numbers, X and Y"},
        BadReplay{"move_infinite", kHead + "0 move inf 2\nend 0 quit\n",
                  "line 7: move takes two finite numbers, X and Y"},
        BadReplay{"release_word", kHead + "0 release 1 y\nend 0 quit\n",
                  "line 7: release takes two finite numbers, X and Y"},
        BadReplay{"double_space", kHead + "0 press 1  2\nend 0 quit\n",
                  "line 7: press takes two finite numbers, X and Y"},
        BadReplay{"unknown_key", kHead + "0 key tab\nend 0 quit\n",
                  "line 7: key takes one key name (escape, space, 1, 2, 4)"},
        BadReplay{"screen_zero", kHead + "0 screen 0 960\nend 0 quit\n",
                  "line 7: screen takes a width and a height from 1 to 16384"},
        BadReplay{"screen_huge", kHead + "0 screen 540 16385\nend 0 quit\n",
                  "line 7: screen takes a width and a height from 1 to 16384"},
        BadReplay{"end_before_last_input", kHead + "9 key space\nend 8 quit\n",
                  "line 8: the end frame must be a whole number no smaller than the last input's, got '8'"},
        BadReplay{"end_without_reason", kHead + "end 3\n", "line 7: expected 'end FRAME REASON'"},
        BadReplay{"input_after_end", kHead + "end 3 quit\n3 key space\n", "line 8: nothing may follow the end line"}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

}  // namespace
}  // namespace gw
