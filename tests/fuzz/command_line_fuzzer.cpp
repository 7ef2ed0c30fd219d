// Fuzzes the command line (arguments split at NUL bytes): options within their
// ranges, or one clear line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "command_line.h"
#include "fuzz_check.h"

// Turns the raw bytes into an argument list, parses it and checks the result against the promised
// ranges. A rejection needs one clear line, and a help request ends the checks early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using gw::fuzz::Require;
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            // A NUL closes the current argument, so two in a row give an empty one; the list
            // starts with one element, which keeps back() valid.
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    const gw::CommandLineResult result = gw::ParseCommandLine(args);
    if (!result.options) {
        gw::fuzz::RequireOneClearLine(result.error);
        return 0;
    }
    const gw::CommandLine& o = *result.options;
    if (o.help) return 0;
    Require(o.fps >= 1 && o.fps <= 1000, "fps out of range");
    Require(o.scene >= 0, "a negative scene");
    Require(!o.maxSeconds || (std::isfinite(*o.maxSeconds) && *o.maxSeconds > 0.0), "a bad time limit");
    Require(!o.screenshotAt || (std::isfinite(*o.screenshotAt) && *o.screenshotAt >= 0.0), "a bad screenshot time");
    // Path and time must be both present or both absent.
    Require(o.screenshotPath.empty() == !o.screenshotAt.has_value(), "--screenshot without --at or the reverse");
    Require(!(o.headless && !o.screenshotPath.empty()), "a screenshot in a headless run");
    return 0;
}
