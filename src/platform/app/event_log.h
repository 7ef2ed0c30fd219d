// The event log: one JSON object per line, read by outside tools.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace gw {

// One JSON object per line: "t" (game seconds), "frame", "event", then the
// fields in the order given. Nothing in a line depends on the wall clock, so
// two runs with the same seed and input write the same log.
class EventLog {
public:
    // A field value. Text is referred to, not copied: a Value lives only as
    // long as the Write call it is built for.
    class Value {
    public:
        enum class Kind { Bool, Int, UInt, Number, Text, Null };

        Value() = default;  // the number 0
        // Without these two a string literal would convert to bool.
        Value(const char* text) : kind_(Kind::Text), text_(text) {}
        Value(std::string_view text) : kind_(Kind::Text), text_(text) {}
        Value(const std::string& text) : kind_(Kind::Text), text_(text) {}
        Value(bool flag) : kind_(Kind::Bool), int_(flag ? 1 : 0) {}
        template <std::integral T>
        requires(!std::same_as<T, bool>) Value(T number) {
            if constexpr (std::is_signed_v<T>) {
                kind_ = Kind::Int;
                int_ = number;
            } else {
                kind_ = Kind::UInt;
                uint_ = number;
            }
        }
        template <std::floating_point T>
        Value(T number) : kind_(Kind::Number), number_(static_cast<double>(number)) {}

        // JSON null: a reference to nothing.
        static Value Null() {
            Value v;
            v.kind_ = Kind::Null;
            return v;
        }

        Kind kind() const { return kind_; }
        // Appends the JSON text of the value.
        void AppendTo(std::string& out) const;

    private:
        Kind kind_ = Kind::Int;
        std::int64_t int_ = 0;
        std::uint64_t uint_ = 0;
        double number_ = 0.0;
        std::string_view text_;
    };

    // Keys "t", "frame" and "event" are taken by every line.
    struct Field {
        std::string_view key;
        Value value{};
    };

    EventLog();   // closed: Write does nothing
    ~EventLog();  // flushes
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // "-" means standard output. On failure `error` names the path and the reason.
    bool Open(const std::string& path, std::string& error);
    // Keeps the lines in memory instead, for tests; memoryText() reads them.
    void OpenMemory();
    bool IsOpen() const { return file_ != nullptr || isMemory_; }
    // Every line written since OpenMemory, each ending in a newline.
    const std::string& memoryText() const { return memory_; }

    // The engine calls this at the start of each frame.
    void SetFrame(double time, std::int64_t frame);
    // After the first failed write (a full disk, a closed pipe) nothing more
    // is written and writeError() says what went wrong.
    void Write(std::string_view event, std::initializer_list<Field> fields = {}) {
        Write(event, std::span<const Field>(fields.begin(), fields.size()));
    }
    void Write(std::string_view event, std::span<const Field> fields);
    void Flush();
    // Empty while every write has succeeded.
    const std::string& writeError() const { return writeError_; }

    // The line Write would write, without the newline.
    static std::string FormatLine(double time, std::int64_t frame, std::string_view event,
                                  std::initializer_list<Field> fields);

private:
    void Close();
    void RememberWriteError();

    std::FILE* file_ = nullptr;
    std::string name_;  // for messages
    bool ownsFile_ = false;
    bool isMemory_ = false;
    std::string memory_;
    double time_ = 0.0;
    std::int64_t frame_ = 0;
    std::string line_;  // reused so a Write does not allocate once warmed up
    std::string writeError_;
};

}  // namespace gw
