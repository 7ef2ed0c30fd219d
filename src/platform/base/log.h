// The platform log: one line per message, to standard error and the event log.
#pragma once

#include <string>
#include <string_view>

namespace gw {

class EventLog;

class Log {
public:
    enum class Level { Info, Warning, Error };

    explicit Log(EventLog& events) : events_(events) {}
    void SetEcho(bool echo) { echo_ = echo; }  // copy lines to standard error

    void Info(std::string_view text) { Write(Level::Info, text); }
    void Warning(std::string_view text) { Write(Level::Warning, text); }
    void Error(std::string_view text) { Write(Level::Error, text); }
    void Write(Level level, std::string_view text);

private:
    EventLog& events_;
    bool echo_ = true;
};

}  // namespace gw
