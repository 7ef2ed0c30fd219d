// Captures an engine's event log in a temporary file and reads it back as JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/app/engine.h"
#include "platform/app/event_log.h"
#include "support/temp_dir.h"

namespace gw::test {

class EventLines {
public:
    explicit EventLines(Engine& engine) : EventLines(engine.eventLog()) {}
    explicit EventLines(EventLog& log) : log_(log) {
        std::string error;
        EXPECT_TRUE(log_.Open(dir_.File("events.jsonl"), error)) << error;
    }

    // Every line so far as written.
    std::vector<std::string> Texts() {
        log_.Flush();
        std::vector<std::string> out;
        const std::string text = dir_.Read("events.jsonl");
        for (std::size_t begin = 0, end; begin < text.size(); begin = end + 1) {
            end = text.find('\n', begin);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(begin, end - begin));
        }
        return out;
    }

    // Every line so far with that "event" (all lines when empty), in order.
    std::vector<nlohmann::json> Of(std::string_view event = {}) {
        log_.Flush();
        std::vector<nlohmann::json> out;
        const std::string text = dir_.Read("events.jsonl");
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

private:
    TempDir dir_;
    EventLog& log_;
};

}  // namespace gw::test
