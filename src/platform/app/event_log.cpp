// JSON-lines formatting and the buffered log file.
#include "platform/app/event_log.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/base/float_chars.h"

namespace gw {
namespace {

// Turns an event name and its fields into one line of JSON and sends it to standard output, to a
// file or to a string in memory. Write builds the line in line_ through AppendLine, which passes
// each field's value to Value::AppendTo and on to the Append helpers above it. The time and frame
// in a line come from the latest SetFrame, so that call has to precede a frame's writes. Opening a
// target closes the earlier one first, and a failed write or flush silences the log until a target
// is opened again.
constexpr std::size_t kFileBufferSize = 1 << 16;

template <class T>
void AppendChars(std::string& out, T value) {
    static_assert(std::is_integral_v<T>, "floating point goes through AppendFloat");
    // The longest 64-bit values take 20 characters, sign included, so the conversion cannot run
    // out of room and its error code needs no check.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// Written as float so the text is short and the same wherever the double came
// from; doubles beyond float range keep their own text rather than turn into null.
void AppendNumber(std::string& out, double value) {
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(value)) {
        out += "null";
    } else if (std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max())) {
        AppendFloat(out, static_cast<float>(value));
    } else {
        AppendFloat(out, value);
    }
}

bool IsContinuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 if there
// is none (stray continuation, overlong form, surrogate, beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    std::size_t length = 0;
    // Only the second byte's range depends on the lead byte; later bytes need only be
    // continuations.
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    // C0 and C1 are left out as leads because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 followed by 80..9F would be an overlong form of something below U+0800, and ED
        // followed by A0..BF would be a surrogate.
        if (lead == 0xE0) secondMin = 0xA0;
        if (lead == 0xED) secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 followed by 80..8F would be overlong, and F4 followed by 90 or more would pass
        // U+10FFFF.
        if (lead == 0xF0) secondMin = 0x90;
        if (lead == 0xF4) secondMax = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end of a text cut off
    // in mid-sequence.
    if (i + length > text.size()) return 0;
    if (at(i + 1) < secondMin || at(i + 1) > secondMax) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!IsContinuation(at(i + k))) return 0;
    }
    return length;
}

void AppendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xFu];
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t length = Utf8SequenceLength(text, i); length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Strict readers reject the whole line over one bad byte.
            out += "\\ufffd";
            // Skips one byte, not the length the lead promised, so good text after it survives: E2
            // 82 41 gives two replacements and then A.
            ++i;
        }
    }
    out += '"';
}

void AppendLine(std::string& out, double time, std::int64_t frame, std::string_view event,
                std::span<const EventLog::Field> fields) {
    out += "{\"t\":";
    AppendNumber(out, time);
    out += ",\"frame\":";
    AppendChars(out, frame);
    out += ",\"event\":";
    AppendString(out, event);
    for (const EventLog::Field& field : fields) {
        // The three fixed members come first, so a comma before each field is right even for the
        // first one.
        out += ',';
        AppendString(out, field.key);
        out += ':';
        field.value.AppendTo(out);
    }
    out += '}';
}

}  // namespace

void EventLog::Value::AppendTo(std::string& out) const {
    switch (kind_) {
        case Kind::Bool:
            // A bool has no member of its own; the constructor stores it in int_ as 0 or 1.
            out += int_ != 0 ? "true" : "false";
            break;
        case Kind::Int:
            AppendChars(out, int_);
            break;
        case Kind::UInt:
            AppendChars(out, uint_);
            break;
        case Kind::Number:
            AppendNumber(out, number_);
            break;
        case Kind::Text:
            AppendString(out, text_);
            break;
        case Kind::Null:
            out += "null";
            break;
    }
}

EventLog::EventLog() = default;

EventLog::~EventLog() { Close(); }

bool EventLog::Open(const std::string& path, std::string& error) {
    // Runs before any check, so a failed Open still leaves the earlier log closed.
    Close();
    if (path.empty()) {
        error = "event log: no file name given";
        return false;
    }
    writeError_.clear();
    if (path == "-") {
        // Standard output is borrowed: ownsFile_ stays false so that Close flushes it but leaves
        // it open for the rest of the program.
        file_ = stdout;
        ownsFile_ = false;
        name_ = "standard output";
        return true;
    }
    // Truncates an existing file; binary mode keeps each line ending a single newline byte.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot open event log '" + path + "': " + std::strerror(errno);
        return false;
    }
    // Has to precede any other operation on the stream. With full buffering, lines may reach the
    // file only when the buffer fills, or on Flush or Close.
    std::setvbuf(file, nullptr, _IOFBF, kFileBufferSize);
    file_ = file;
    ownsFile_ = true;
    name_ = "'" + path + "'";
    return true;
}

void EventLog::OpenMemory() {
    Close();
    writeError_.clear();
    // Cleared here and not in Close, so the text stays readable after the log is closed.
    memory_.clear();
    isMemory_ = true;
}

void EventLog::SetFrame(double time, std::int64_t frame) {
    time_ = time;
    frame_ = frame;
}

void EventLog::Write(std::string_view event, std::span<const Field> fields) {
    // A log with a hole in it would mislead whoever reads it; stop at the first failure.
    if (!IsOpen() || !writeError_.empty()) return;
    line_.clear();
    AppendLine(line_, time_, frame_, event, fields);
    line_ += '\n';
    if (isMemory_) {
        memory_ += line_;
        return;
    }
    // This mostly fills the buffer, so an error such as a full disk may surface only at a later
    // Write or Flush.
    if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) RememberWriteError();
}

void EventLog::Flush() {
    if (file_ != nullptr && writeError_.empty() && std::fflush(file_) != 0) RememberWriteError();
}

void EventLog::RememberWriteError() {
    if (writeError_.empty()) writeError_ = "cannot write the event log to " + name_ + ": " + std::strerror(errno);
}

std::string EventLog::FormatLine(double time, std::int64_t frame, std::string_view event,
                                 std::initializer_list<Field> fields) {
    std::string line;
    AppendLine(line, time, frame, event, std::span<const Field>(fields.begin(), fields.size()));
    return line;
}

void EventLog::Close() {
    // Reset ahead of the early return, because a memory log has no file_ and would otherwise stay
    // open.
    isMemory_ = false;
    if (file_ == nullptr) return;
    if (ownsFile_) {
        std::fclose(file_);
    } else {
        std::fflush(file_);
    }
    file_ = nullptr;
    ownsFile_ = false;
}

}  // namespace gw
