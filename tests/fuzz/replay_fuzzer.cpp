// Fuzzes the replay reader: a replay comes out with its frames in order and
// writes back to text that reads as the same replay, or one clear line says why not.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using gw::fuzz::Require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<gw::Replay> replay = gw::ParseReplay(text, error);
    if (!replay) {
        gw::fuzz::RequireOneClearLine(error);
        Require(error.rfind("line ", 0) == 0, "an error that does not name the line", error);
        return 0;
    }
    std::int64_t previous = 0;
    for (const gw::ReplayInput& input : replay->inputs) {
        Require(input.frame >= previous, "inputs out of frame order");
        Require(std::isfinite(input.x) && std::isfinite(input.y), "a position that is not a number");
        previous = input.frame;
    }
    Require(replay->endFrame >= previous, "an end before the last input");
    std::string written = gw::FormatReplayHeader(replay->settings);
    for (const gw::ReplayInput& input : replay->inputs) written += gw::FormatReplayInput(input);
    written += gw::FormatReplayEnd(replay->endFrame, replay->endReason);
    const std::optional<gw::Replay> again = gw::ParseReplay(written, error);
    Require(again.has_value(), "a replay whose written form does not read back", error);
    Require(*again == *replay, "a replay that changes when written and read back", written);
    return 0;
}
