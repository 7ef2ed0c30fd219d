// Parsing and replay of scripted input.
#include "platform/app/script.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/base/number_word.h"
#include "platform/base/text_excerpt.h"

namespace gw {
namespace {

// Late by at most this much still counts as due: frame times are sums of
// steps and seldom land exactly on the time written in the file.
constexpr double kDueTolerance = 1e-9;

// Carriage return counts as space so that files with CRLF line endings parse the same. Newline is
// absent because Parse has already cut the text there.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words are views into the line's text and must not outlive it. Runs of blanks never produce
// an empty word, which lets Parse call front() on the first one.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        // Blanks at the end of the line leave i equal to start, and nothing is added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The pointer refers into the vector, so it holds only while the vector is unchanged. If a name is
// listed twice, the first entry wins.
const ScriptActionSpec* FindAction(const std::vector<ScriptActionSpec>& actions, std::string_view name) {
    for (const ScriptActionSpec& action : actions) {
        if (action.name == name) return &action;
    }
    return nullptr;
}

std::string Quoted(std::string_view word) { return "'" + Excerpt(word) + "'"; }

// Empty when the word is a valid argument of that kind.
std::string CheckArg(ScriptArg kind, std::string_view word) {
    switch (kind) {
        case ScriptArg::Int: {
            // The parsed value is dropped; only the verdict counts here. The action keeps the word
            // as text, and IntArg parses it again.
            int value = 0;
            const std::errc ec = ParseWhole(word, value);
            if (ec == std::errc::result_out_of_range) return "is out of range: " + Quoted(word);
            if (ec != std::errc{}) return "is not a whole number: " + Quoted(word);
            return {};
        }
        case ScriptArg::Float: {
            float value = 0.0f;
            const std::errc ec = ParseWhole(word, value);
            if (ec == std::errc::result_out_of_range) return "is out of range: " + Quoted(word);
            if (ec != std::errc{}) return "is not a number: " + Quoted(word);
            if (!std::isfinite(value)) return "is not a finite number: " + Quoted(word);
            return {};
        }
        case ScriptArg::Word:
            return {};
    }
    return {};
}

std::string ArgumentCount(std::size_t count) {
    if (count == 0) return "no arguments";
    return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

}  // namespace

int ScriptAction::IntArg(std::size_t i) const {
    int value = 0;
    // The result can go unchecked because Parse stored the word only after CheckArg had parsed it
    // the same way. An index past the end throws from at().
    ParseWhole(args.at(i), value);
    return value;
}

float ScriptAction::FloatArg(std::size_t i) const {
    float value = 0.0f;
    ParseWhole(args.at(i), value);
    return value;
}

const std::string& ScriptAction::WordArg(std::size_t i) const { return args.at(i); }

std::optional<Script> Script::Parse(std::string_view text, const std::vector<ScriptActionSpec>& actions,
                                    std::string& error) {
    Script script;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline still counts. For "a\nb" the second round ends at 3 and
        // sets start to 4, which stops the loop; a newline at the very end adds no extra line.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the file.
        ++lineNumber;

        const std::vector<std::string_view> words = SplitWords(line);
        // Only a '#' that begins the first word makes a comment; later in a line it is ordinary
        // argument text.
        if (words.empty() || words[0].front() == '#') continue;

        const auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };
        if (words.size() < 3 || words[0] != "at") return fail("expected 'at SECONDS ACTION'");

        double time = 0.0;
        // NaN has to be kept out for the sort below as well, since it has no consistent order
        // among other times.
        if (ParseWhole(words[1], time) != std::errc{} || !std::isfinite(time) || time < 0.0) {
            return fail("time must be a finite number >= 0");
        }

        const std::string_view name = words[2];
        const ScriptActionSpec* declared = FindAction(actions, name);
        if (declared == nullptr) return fail("unknown action " + Quoted(name));

        // Cannot wrap below zero, as lines with fewer than three words were refused above.
        const std::size_t given = words.size() - 3;
        if (given != declared->args.size()) {
            return fail(Quoted(name) + " takes " + ArgumentCount(declared->args.size()) + ", got " +
                        std::to_string(given));
        }

        ScriptAction action;
        action.time = time;
        action.name = std::string(name);
        action.line = lineNumber;
        for (std::size_t i = 0; i < given; ++i) {
            const std::string_view word = words[3 + i];
            const std::string problem = CheckArg(declared->args[i], word);
            if (!problem.empty()) {
                return fail("argument " + std::to_string(i + 1) + " of " + Quoted(name) + " " + problem);
            }
            action.args.emplace_back(word);
        }
        script.actions_.push_back(std::move(action));
    }
    // Stable, so equal times keep file order: actions at 2, 1 and 2 come out as the second, the
    // first, then the third line. TakeDue depends on this sorting.
    std::stable_sort(script.actions_.begin(), script.actions_.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
    return script;
}

// Stops at the first action that is not due yet, so a large jump in time returns everything passed
// over in one call. Ten steps of 0.1 add up to slightly less than 1, yet the tolerance still makes
// an action at 1 due then.
std::vector<ScriptAction> Script::TakeDue(double time) {
    std::vector<ScriptAction> due;
    while (next_ < actions_.size() && actions_[next_].time <= time + kDueTolerance) {
        // Moving leaves an emptied action behind in the list; next_ steps past it and never goes
        // back, so it is not read again.
        due.push_back(std::move(actions_[next_]));
        ++next_;
    }
    return due;
}

}  // namespace gw
