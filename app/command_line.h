// The gearward command line: options, checks and help text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/physics_backend_kind.h"

namespace gw {

struct CommandLine {
    bool headless = false;
    int fps = 60;
    std::optional<std::uint64_t> seed;  // none: the caller takes one from the clock
    std::string dataDir;
    std::string contentDir;  // empty: "content" beside the executable
    int scene = 0;
    std::string scriptPath;
    bool bot = false;
    std::optional<double> maxSeconds;
    std::string logPath;  // "-" is standard output
    std::string screenshotPath;
    std::optional<double> screenshotAt;
    PhysicsBackendKind physics = PhysicsBackendKind::Perception;
    int speed = 1;           // 1, 2 or 4
    std::string recordPath;  // windowed: the replay to write
    std::string replayPath;  // headless: the replay to play
    bool help = false;

    bool operator==(const CommandLine&) const = default;
};

// Either options or an error that names the option and what is wrong.
struct CommandLineResult {
    std::optional<CommandLine> options;
    std::string error;
};

// `args` excludes the program name. Accepts "--opt value" and "--opt=value".
CommandLineResult ParseCommandLine(const std::vector<std::string>& args);
std::string CommandLineUsage();

}  // namespace gw
