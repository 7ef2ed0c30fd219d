// Keeps an engine's event log in memory and reads it back as JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/engine.h"
#include "platform/app/event_log.h"

namespace gw::test {

// The lines of an in-memory log with that "event" (all lines when empty), in order.
inline std::vector<nlohmann::json> JsonLines(const EventLog& log, std::string_view event = {}) {
    std::vector<nlohmann::json> out;
    const std::string& text = log.memoryText();
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        nlohmann::json line = nlohmann::json::parse(text.substr(begin, end - begin));
        if (event.empty() || line["event"] == event) out.push_back(std::move(line));
        begin = end + 1;
    }
    return out;
}

class EventLines {
public:
    explicit EventLines(Engine& engine) : EventLines(engine.eventLog()) {}
    explicit EventLines(EventLog& log) : log_(log) { log_.OpenMemory(); }

    // Every line so far as written.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        const std::string& text = log_.memoryText();
        for (std::size_t begin = 0, end; begin < text.size(); begin = end + 1) {
            end = text.find('\n', begin);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(begin, end - begin));
        }
        return out;
    }

    // Every line so far with that "event" (all lines when empty), in order.
    std::vector<nlohmann::json> Of(std::string_view event = {}) const { return JsonLines(log_, event); }

private:
    EventLog& log_;
};

}  // namespace gw::test
