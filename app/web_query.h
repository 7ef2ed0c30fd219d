// The page address's parameters (?seed=3&scene=1&script=...) read as a command line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "command_line.h"

namespace gw {

// Whoever wrote the link chose these, so they are bounded and checked like the command line.
constexpr std::size_t kMaxWebQueryBytes = 256 * 1024;
constexpr std::size_t kMaxWebScriptBytes = 64 * 1024;

struct WebLaunch {
    CommandLine options;
    std::string scriptText;  // empty: no script
};

// Either a launch or an error that names the parameter and what is wrong.
struct WebQueryResult {
    std::optional<WebLaunch> launch;
    std::string error;
};

// `query` is the address's search part, with or without its '?'. Parameters:
// seed, scene and max-seconds (numbers, as their options), bot (no value or 1)
// and script (the script's text, percent-encoded, at most kMaxWebScriptBytes).
WebQueryResult ParseWebQuery(std::string_view query);

}  // namespace gw
