// Parses the gearward command line against one table of options.
#include "command_line.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <system_error>

#include "content/bot/bot.h"
#include "platform/base/number_word.h"
#include "platform/base/text_excerpt.h"

namespace gw {
namespace {

// The tail of a complaint about a value. ParseCommandLine puts the option's name in front, which
// gives "--fps: expected an integer from 1 to 1000, got '...'".
std::string Got(std::string_view value) { return ", got '" + Excerpt(value) + "'"; }

// Each returns the problem with the value, or an empty string.
using Apply = std::string (*)(CommandLine&, std::string_view);

// One row of the table. The name includes its dashes and is matched whole; when takesValue is
// false, apply is called with an empty view.
struct Option {
    std::string_view name;
    bool takesValue;
    Apply apply;
};

// A row here is all that parsing needs, but the help text and the checks between options name
// their options separately and have to be kept in step by hand. Each apply checks its value before
// it writes the field.
const Option kOptions[] = {
    {"--headless", false,
     [](CommandLine& o, std::string_view) {
         o.headless = true;
         return std::string();
     }},
    {"--fps", true,
     [](CommandLine& o, std::string_view v) {
         int fps = 0;
         // Both ends are accepted: 1 and 1000 pass, 0 and 1001 do not.
         if (!ReadWhole(v, fps) || fps < 1 || fps > 1000) return "expected an integer from 1 to 1000" + Got(v);
         o.fps = fps;
         return std::string();
     }},
    {"--seed", true,
     [](CommandLine& o, std::string_view v) {
         std::uint64_t seed = 0;
         if (!ReadWhole(v, seed)) return "expected an unsigned 64-bit integer" + Got(v);
         // The field is optional, so a seed of 0 counts as given and is not replaced by one from
         // the clock.
         o.seed = seed;
         return std::string();
     }},
    {"--data-dir", true,
     [](CommandLine& o, std::string_view v) {
         // The view points into the caller's arguments; assigning it to a std::string makes a copy
         // that outlives them.
         o.dataDir = v;
         return std::string();
     }},
    {"--content", true,
     [](CommandLine& o, std::string_view v) {
         o.contentDir = v;
         return std::string();
     }},
    {"--scene", true,
     [](CommandLine& o, std::string_view v) {
         int scene = 0;
         // There is no upper limit here: a number the engine cannot start with is reported by
         // StartGame, also under --scene.
         if (!ReadWhole(v, scene) || scene < 0) return "expected an integer >= 0" + Got(v);
         o.scene = scene;
         return std::string();
     }},
    {"--script", true,
     [](CommandLine& o, std::string_view v) {
         o.scriptPath = v;
         return std::string();
     }},
    {"--bot", false,
     [](CommandLine& o, std::string_view) {
         o.bot = true;
         return std::string();
     }},
    {"--bot-policy", true,
     [](CommandLine& o, std::string_view v) {
         const auto names = BotPolicyNames();
         if (std::find(names.begin(), names.end(), v) == names.end()) {
             std::string known;
             // The separator goes before every name except the first, giving "a, b, c" with
             // nothing trailing.
             for (const std::string_view name : names) known += (known.empty() ? "" : ", ") + std::string(name);
             return "expected one of " + known + Got(v);
         }
         o.botPolicy = v;
         return std::string();
     }},
    {"--max-seconds", true,
     [](CommandLine& o, std::string_view v) {
         double seconds = 0.0;
         // Infinity and NaN are refused as well as zero and below, since a limit that is never
         // reached would not stop the run.
         if (!ReadWhole(v, seconds) || !std::isfinite(seconds) || !(seconds > 0.0)) {
             return "expected a finite number > 0" + Got(v);
         }
         o.maxSeconds = seconds;
         return std::string();
     }},
    {"--log", true,
     [](CommandLine& o, std::string_view v) {
         o.logPath = v;
         return std::string();
     }},
    {"--screenshot", true,
     [](CommandLine& o, std::string_view v) {
         o.screenshotPath = v;
         return std::string();
     }},
    {"--at", true,
     [](CommandLine& o, std::string_view v) {
         double at = 0.0;
         // Zero is allowed, unlike for --max-seconds: the windowed run shoots only after at least
         // one step, so "--at 0" means the first step's frame.
         if (!ReadWhole(v, at) || !std::isfinite(at) || at < 0.0) return "expected a finite number >= 0" + Got(v);
         o.screenshotAt = at;
         return std::string();
     }},
    {"--physics", true,
     [](CommandLine& o, std::string_view v) {
         const auto kind = PhysicsBackendNamed(v);
         if (!kind) return "expected perception or bullet" + Got(v);
         o.physics = *kind;
         return std::string();
     }},
    {"--speed", true,
     [](CommandLine& o, std::string_view v) {
         int speed = 0;
         if (!ReadWhole(v, speed) || (speed != 1 && speed != 2 && speed != 4)) return "expected 1, 2 or 4" + Got(v);
         o.speed = speed;
         return std::string();
     }},
    {"--record", true,
     [](CommandLine& o, std::string_view v) {
         o.recordPath = v;
         return std::string();
     }},
    {"--replay", true,
     [](CommandLine& o, std::string_view v) {
         o.replayPath = v;
         return std::string();
     }},
    {"--help", false,
     [](CommandLine& o, std::string_view) {
         o.help = true;
         return std::string();
     }},
};

// Exact match only, with no abbreviations. The pointer refers to the static table, so it stays
// valid; null means no such option.
const Option* FindOption(std::string_view name) {
    for (const Option& option : kOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// Empty options mark the failure.
CommandLineResult Fail(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
    // Help wins over any mistake elsewhere on the line: it is what a confused user asks for.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        CommandLine help;
        help.help = true;
        return {help, {}};
    }

    CommandLine options;
    // Names given so far. It catches repeats, and later tells an option that was given from one
    // left at its default: "--fps 60" equals the default but still conflicts with --replay.
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" is refused here as an option, though it can be a value, as in "--log -". A
        // word such as "-x" passes this test and fails below as unknown.
        if (!arg.starts_with("-") || arg == "-") return Fail("unexpected argument '" + Excerpt(arg) + "'");

        const std::size_t equals = arg.find('=');
        // Without "=", equals is npos and substr takes the whole word. Only the first "=" splits,
        // so "--content=a=b" has the value "a=b".
        const std::string_view name = arg.substr(0, equals);
        const Option* option = FindOption(name);
        if (option == nullptr) return Fail("unknown option '" + Excerpt(name) + "'");
        const std::string prefix = std::string(name) + ": ";
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) return Fail(prefix + "given more than once");
        seen.push_back(option->name);

        // Stays empty unless a value is found. Only a following word with two dashes is left
        // alone, so "--scene -1" takes "-1" and gets the range message rather than a missing
        // value.
        std::string_view value;
        if (!option->takesValue) {
            if (equals != std::string_view::npos) return Fail(prefix + "takes no value");
        } else if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && !std::string_view(args[i + 1]).starts_with("--")) {
            // "--log --bot" is a forgotten value, not a file named "--bot"; "--log=--bot" still works.
            value = args[++i];
        }
        // Three cases end here: the option is the last word, another option follows it, or its
        // value is empty, as in "--log=".
        if (option->takesValue && value.empty()) return Fail(prefix + "missing value");

        if (std::string problem = option->apply(options, value); !problem.empty()) {
            return Fail(prefix + problem);
        }
    }

    // Checks between options wait until the whole line is read, so the order in which the options
    // were typed does not matter.
    const bool screenshot = !options.screenshotPath.empty();
    if (screenshot && options.headless) {
        return Fail("--screenshot is for windowed mode and cannot be used with --headless");
    }
    // Tests whether a time was given, not its size, so "--at 0" satisfies it.
    if (screenshot && !options.screenshotAt) return Fail("--screenshot needs --at");
    if (!options.recordPath.empty()) {
        if (options.headless) return Fail("--record is for windowed mode and cannot be used with --headless");
        // A replay holds the player's input: other sources of play would be missing from it.
        for (const char* other : {"--script", "--bot"}) {
            if (std::find(seen.begin(), seen.end(), other) != seen.end()) {
                return Fail(std::string("--record cannot be used with ") + other);
            }
        }
    }
    if (!options.replayPath.empty()) {
        // Since --record refuses --headless and --replay demands it, the two can never be
        // combined: one of these checks fails either way.
        if (!options.headless) return Fail("--replay needs --headless");
        // The replay brings the settings of the run it recorded.
        for (const char* other :
             {"--seed", "--scene", "--fps", "--speed", "--physics", "--max-seconds", "--script", "--bot"}) {
            // The settings in this list are the fields LoadReplay overwrites; without the check, a
            // value typed by the user would be dropped silently. A setting added to the replay
            // belongs in both places.
            if (std::find(seen.begin(), seen.end(), other) != seen.end()) {
                return Fail(std::string("--replay cannot be used with ") + other +
                            ": the replay brings its own settings and input");
            }
        }
    }
    // The reverse of the earlier check: a time alone would have no effect.
    if (options.screenshotAt && !screenshot) return Fail("--at needs --screenshot");
    const bool isPolicyGiven = std::find(seen.begin(), seen.end(), "--bot-policy") != seen.end();
    if (isPolicyGiven && !options.bot) return Fail("--bot-policy needs --bot");
    return {options, {}};
}

// Defaults and ranges are written out by hand, so a change to the option table or to CommandLine's
// initial values has to be repeated here.
std::string CommandLineUsage() {
    return "Usage: gearward [options]\n"
           "\n"
           "  --headless              no window, no audio device, fixed step\n"
           "  --fps N                 frames per simulated second (default 60; 1 to 1000)\n"
           "  --seed N                random seed (unsigned 64-bit; default: from the clock)\n"
           "  --data-dir DIR          persistent data folder\n"
           "  --content DIR           the game's content (default: \"content\" beside the executable)\n"
           "  --scene N               first scene to load (default 0)\n"
           "  --script FILE           scripted input\n"
           "  --bot                   built-in player\n"
           "  --bot-policy NAME       how it plays: dearest-first (default), random or good\n"
           "  --max-seconds S         stop after S seconds of game time\n"
           "  --log FILE              event log as JSON lines (\"-\" = standard output)\n"
           "  --screenshot FILE       windowed mode only: save a PNG of the frame...\n"
           "  --at S                  ...at game time S and exit\n"
           "  --physics NAME          physics backend: perception (default) or bullet, the reference\n"
           "  --speed N               game speed 1 (default), 2 or 4: more fixed steps per shown frame\n"
           "  --record FILE           windowed mode only: write the seed and every input to a replay\n"
           "  --replay FILE           headless mode only: play a recorded replay again\n"
           "  --help                  show this text\n"
           "\n"
           "Options take their value as \"--opt value\" or \"--opt=value\".\n";
}

}  // namespace gw
