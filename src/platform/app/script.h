// Scripted input: timed actions read from a text file, one per line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

enum class ScriptArg { Int, Float, Word };

// An action the engine or the game understands, and the arguments it takes.
struct ScriptActionSpec {
    std::string name;
    std::vector<ScriptArg> args;
};

struct ScriptAction {
    double time = 0.0;
    std::string name;
    std::vector<std::string> args;  // as written; checked against the action's kinds
    int line = 0;

    // Precondition: argument i exists and was declared of that kind.
    int IntArg(std::size_t i) const;
    float FloatArg(std::size_t i) const;
    const std::string& WordArg(std::size_t i) const;
};

// Lines read `at SECONDS ACTION ARGS...`; blank lines and lines starting
// with '#' are skipped.
class Script {
public:
    Script() = default;  // nothing to do

    // On the first bad line returns nullopt and sets `error` to "line N: <what is wrong>".
    static std::optional<Script> Parse(std::string_view text,
                                       const std::vector<ScriptActionSpec>& actions,
                                       std::string& error);

    // Actions due by `time` not taken yet, earliest first and in file order
    // among equal times.
    std::vector<ScriptAction> TakeDue(double time);
    bool Empty() const { return next_ >= actions_.size(); }

private:
    std::vector<ScriptAction> actions_;  // sorted by time
    std::size_t next_ = 0;
};

}  // namespace gw
