// Reading and writing recorded play.
#include "replay_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

#include "platform/base/float_chars.h"
#include "platform/base/number_word.h"
#include "platform/base/text_excerpt.h"

namespace gw {
namespace {

// Turns recorded play into lines of text and back. ReplayRecorder writes the header on Open, a
// line per input through Record and the end line on Close, all built by the Format functions.
// ParseReplay takes the same order back through LineReader: five required settings, an optional
// max-seconds, the inputs, then the end line. KindName serves both directions, so the words
// written are the words accepted.
constexpr std::string_view kMagic = "gearward-replay 1";
constexpr int kMaxScreenSide = 16384;

// Every single space separates, so "a  b" gives three words, the middle one empty, and an empty
// line gives one empty word: words[0] always exists. The words are views into the text behind
// `line`.
std::vector<std::string_view> SplitSpaces(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // `<=` lets a line that ends in a space yield its last, empty word.
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// Refuses infinity and NaN even if ReadWhole takes them; `value` may already be overwritten when
// this returns false.
bool ParseFinite(std::string_view word, float& value) { return ReadWhole(word, value) && std::isfinite(value); }

// The shortest text that reads back exactly.
template <class T>
std::string Number(T value) {
    std::string text;
    AppendFloat(text, value);
    return text;
}

const char* KindName(ReplayInput::Kind kind) {
    switch (kind) {
        case ReplayInput::Kind::Press:
            return "press";
        case ReplayInput::Kind::Move:
            return "move";
        case ReplayInput::Kind::Release:
            return "release";
        case ReplayInput::Kind::Key:
            return "key";
        case ReplayInput::Kind::Screen:
            return "screen";
    }
    return "?";
}

std::optional<ReplayInput::Kind> KindNamed(std::string_view name) {
    using Kind = ReplayInput::Kind;
    // A new kind must be added here as well as in KindName, or its lines would be written but
    // refused on reading.
    for (const Kind kind : {Kind::Press, Kind::Move, Kind::Release, Kind::Key, Kind::Screen}) {
        if (name == KindName(kind)) return kind;
    }
    return std::nullopt;
}

// Reads one line after another, each checked by its caller.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    // Splits at '\n' alone and leaves it out of `line`. A final newline adds no extra line, but a
    // blank line in between is returned and counted.
    bool Next(std::string_view& line) {
        if (start_ >= text_.size()) return false;
        std::size_t end = text_.find('\n', start_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(start_, end - start_);
        start_ = end + 1;
        ++number_;
        return true;
    }
    // The number of the last line returned, from 1; 0 before the first. Errors about a line that
    // never came add 1.
    int number() const { return number_; }

private:
    std::string_view text_;
    std::size_t start_ = 0;
    int number_ = 0;
};

// The value of a header line `NAME VALUE`, or empty with the problem in `error`.
std::optional<std::string_view> HeaderValue(LineReader& lines, std::string_view name, std::string& error) {
    std::string_view line;
    if (!lines.Next(line)) {
        error = "line " + std::to_string(lines.number() + 1) + ": expected '" + std::string(name) + "', got the end";
        return std::nullopt;
    }
    const auto words = SplitSpaces(line);
    // "seed " passes with an empty value, which is left to the caller's check; "seed  5" is three
    // words and fails here.
    if (words.size() != 2 || words[0] != name) {
        error = "line " + std::to_string(lines.number()) + ": expected '" + std::string(name) + " VALUE', got '" +
                Excerpt(line) + "'";
        return std::nullopt;
    }
    // Still valid after `words` is gone, since it points into the replay's text.
    return words[1];
}

}  // namespace

// ParseReplay expects these lines in exactly this order.
std::string FormatReplayHeader(const ReplaySettings& s) {
    std::string text = std::string(kMagic) + "\n";
    text += "seed " + std::to_string(s.seed) + "\n";
    text += "scene " + std::to_string(s.scene) + "\n";
    text += "fps " + std::to_string(s.fps) + "\n";
    text += "speed " + std::to_string(s.speed) + "\n";
    text += "physics " + std::string(NameOf(s.physics)) + "\n";
    // Left out when there is no limit, and kept last because the parser accepts it only right
    // after the physics line.
    if (s.maxSeconds) text += "max-seconds " + Number(*s.maxSeconds) + "\n";
    return text;
}

// Writes only the fields its kind uses: a Screen of 800 by 600 at frame 12 becomes "12 screen 800
// 600". Other fields come back from ParseReplay as their defaults.
std::string FormatReplayInput(const ReplayInput& input) {
    std::string text = std::to_string(input.frame) + " " + KindName(input.kind);
    switch (input.kind) {
        case ReplayInput::Kind::Press:
        case ReplayInput::Kind::Move:
        case ReplayInput::Kind::Release:
            text += " " + Number(input.x) + " " + Number(input.y);
            break;
        case ReplayInput::Kind::Key:
            text += " " + std::string(KeyName(input.key));
            break;
        case ReplayInput::Kind::Screen:
            text += " " + std::to_string(input.width) + " " + std::to_string(input.height);
            break;
    }
    return text + "\n";
}

// `reason` must be one non-empty word without spaces or newlines, as in "end 120 max-seconds", or
// ParseReplay refuses the line.
std::string FormatReplayEnd(std::int64_t frame, std::string_view reason) {
    return "end " + std::to_string(frame) + " " + std::string(reason) + "\n";
}

std::optional<Replay> ParseReplay(std::string_view text, std::string& error) {
    LineReader lines(text);
    std::string_view line;
    // The whole line must match, so a different number after the name is refused too. Empty text
    // also ends here.
    if (!lines.Next(line) || line != kMagic) {
        error = "line 1: not a gearward replay (expected '" + std::string(kMagic) + "')";
        return std::nullopt;
    }
    Replay replay;
    ReplaySettings& s = replay.settings;
    // Takes the next line, checks its name and lets `parse` store the value in the settings. On
    // false, `error` is already set, by HeaderValue or here.
    const auto header = [&](std::string_view name, auto&& parse, const char* expected) {
        const auto value = HeaderValue(lines, name, error);
        if (!value) return false;
        if (!parse(*value)) {
            error = "line " + std::to_string(lines.number()) + ": " + std::string(name) + " must be " + expected +
                    ", got '" + Excerpt(*value) + "'";
            return false;
        }
        return true;
    };
    // Each call consumes one line, so the order of the calls is the order of the file, and `||`
    // stops at the first failure.
    if (!header(
            "seed", [&](std::string_view v) { return ReadWhole(v, s.seed); }, "an unsigned 64-bit integer") ||
        !header(
            "scene", [&](std::string_view v) { return ReadWhole(v, s.scene) && s.scene >= 0; }, "an integer >= 0") ||
        !header(
            "fps", [&](std::string_view v) { return ReadWhole(v, s.fps) && s.fps >= 1 && s.fps <= 1000; },
            "an integer from 1 to 1000") ||
        !header(
            "speed",
            [&](std::string_view v) {
                return ReadWhole(v, s.speed) && (s.speed == 1 || s.speed == 2 || s.speed == 4);
            },
            "1, 2 or 4") ||
        !header(
            "physics",
            [&](std::string_view v) {
                const auto kind = PhysicsBackendNamed(v);
                if (kind) s.physics = *kind;
                return kind.has_value();
            },
            "perception or bullet")) {
        return std::nullopt;
    }

    const auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lines.number()) + ": " + what;
        return std::nullopt;
    };
    bool isEnded = false;
    bool isFirstBody = true;
    // Frames may repeat but not fall, so several inputs can share a step and keep their order.
    std::int64_t lastFrame = 0;
    while (lines.Next(line)) {
        if (isEnded) {
            // The writer ends the file with a newline: only that may follow the end line.
            return fail("nothing may follow the end line");
        }
        const auto words = SplitSpaces(line);
        // Only the first line after the header may be max-seconds; a later one is read as an input
        // and fails, as its first word is no frame number.
        if (isFirstBody && words.size() == 2 && words[0] == "max-seconds") {
            isFirstBody = false;
            double seconds = 0.0;
            if (!ReadWhole(words[1], seconds) || !std::isfinite(seconds) || !(seconds > 0.0)) {
                return fail("max-seconds must be a finite number > 0, got '" + Excerpt(words[1]) + "'");
            }
            s.maxSeconds = seconds;
            continue;
        }
        isFirstBody = false;
        if (words[0] == "end") {
            std::int64_t frame = 0;
            // "end 5 " splits into three words with the last one empty, hence the second test.
            if (words.size() != 3 || words[2].empty()) return fail("expected 'end FRAME REASON'");
            // With the last input at frame 40, an end at 40 passes and 39 does not. With no inputs
            // the lower bound is 0.
            if (!ReadWhole(words[1], frame) || frame < lastFrame) {
                return fail("the end frame must be a whole number no smaller than the last input's, got '" +
                            Excerpt(words[1]) + "'");
            }
            replay.endFrame = frame;
            replay.endReason = std::string(words[2]);
            isEnded = true;
            continue;
        }

        ReplayInput input;
        if (words.size() < 2 || !ReadWhole(words[0], input.frame) || input.frame < 0) {
            return fail("expected 'FRAME INPUT ...' or 'end FRAME REASON', got '" + Excerpt(line) + "'");
        }
        if (input.frame < lastFrame) return fail("frames must not go back (" + std::to_string(lastFrame) + " before)");
        const auto kind = KindNamed(words[1]);
        if (!kind) return fail("unknown input '" + Excerpt(words[1]) + "'");
        input.kind = *kind;
        switch (input.kind) {
            case ReplayInput::Kind::Press:
            case ReplayInput::Kind::Move:
            case ReplayInput::Kind::Release:
                // The word count is tested first, so words[2] and words[3] exist when they are
                // read.
                if (words.size() != 4 || !ParseFinite(words[2], input.x) || !ParseFinite(words[3], input.y)) {
                    return fail(std::string(words[1]) + " takes two finite numbers, X and Y");
                }
                break;
            case ReplayInput::Kind::Key: {
                // A wrong word count becomes an empty key, so it shares the error for an unknown
                // name.
                const auto key = words.size() == 3 ? KeyFromName(words[2]) : std::nullopt;
                if (!key) return fail("key takes one key name (escape, space, 1, 2, 4)");
                input.key = *key;
                break;
            }
            case ReplayInput::Kind::Screen:
                if (words.size() != 4 || !ReadWhole(words[2], input.width) || !ReadWhole(words[3], input.height) ||
                    input.width < 1 || input.height < 1 || input.width > kMaxScreenSide ||
                    input.height > kMaxScreenSide) {
                    return fail("screen takes a width and a height from 1 to " + std::to_string(kMaxScreenSide));
                }
                break;
        }
        lastFrame = input.frame;
        replay.inputs.push_back(input);
    }
    // Without this, a file cut off between two lines would pass for a complete shorter run.
    if (!isEnded) {
        error = "line " + std::to_string(lines.number() + 1) + ": no end line: the recording was cut short";
        return std::nullopt;
    }
    return replay;
}

// Closes a recording that never reached Close; it then has no end line, so ParseReplay refuses it.
ReplayRecorder::~ReplayRecorder() {
    if (file_) std::fclose(file_);
}

bool ReplayRecorder::Open(const std::string& path, const ReplaySettings& settings, std::string& error) {
    // Replaces an existing file. Binary mode keeps '\n' as it is on platforms that would translate
    // it.
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    path_ = path;
    // A failure to write the header does not show here: Put remembers it and Close reports it.
    Put(FormatReplayHeader(settings));
    return true;
}

void ReplayRecorder::Record(const ReplayInput& input) { Put(FormatReplayInput(input)); }

// Does nothing while no file is open, so Record may be called when nothing is being recorded.
// After one failed write the rest is dropped.
void ReplayRecorder::Put(const std::string& line) {
    if (!file_ || isFailed_) return;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) isFailed_ = true;
}

// With no file open this succeeds at once, so a second call is harmless.
bool ReplayRecorder::Close(std::int64_t endFrame, std::string_view reason, std::string& error) {
    if (!file_) return true;
    Put(FormatReplayEnd(endFrame, reason));
    const int flushed = std::fflush(file_);
    // Kept before fclose can change errno, so the message can give the reason for a failed flush.
    const int saved = errno;
    const bool isClosed = std::fclose(file_) == 0;
    // Cleared even after a failure, since fclose ends the stream either way and the destructor
    // must not close it again.
    file_ = nullptr;
    if (isFailed_ || flushed != 0 || !isClosed) {
        // An errno of 0 would read as success, so a general I/O error stands in for it.
        error = "cannot write '" + path_ + "': " + std::strerror(saved != 0 ? saved : EIO);
        return false;
    }
    return true;
}

}  // namespace gw
