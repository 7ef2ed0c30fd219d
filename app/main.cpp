// gearward: the game, windowed or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "game_runner.h"

// Parses the arguments after the program name and hands the options to RunGame, whose result
// becomes the exit status. A command line that does not parse exits with 2, help with 0.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    gw::CommandLineResult parsed = gw::ParseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "gearward: %s\n%s", parsed.error.c_str(), gw::CommandLineUsage().c_str());
        return 2;
    }
    if (parsed.options->help) {
        std::fputs(gw::CommandLineUsage().c_str(), stdout);
        return 0;
    }
    return gw::RunGame(*parsed.options);
}
