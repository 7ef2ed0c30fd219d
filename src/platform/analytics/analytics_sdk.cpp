// The analytics backend: a local JSON-lines file standing in for the publisher's servers.
#include "platform/analytics/analytics_sdk.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/event_log.h"
#include "platform/base/clock.h"
#include "platform/base/data_folder.h"
#include "platform/base/log.h"

namespace gw {

AnalyticsSdk::~AnalyticsSdk() = default;

namespace {

constexpr const char* kFileName = "analytics.jsonl";

// The format gives 20 characters for a four-digit year, which fits the buffer with its terminator.
// gmtime_r fills the caller's own struct, so no static storage is shared.
std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Each event takes two routes: the event log gets it at once, while its JSON line goes through
// Send, which writes it to the file or holds it until the first EndFrame.
class FileAnalytics final : public AnalyticsSdk {
public:
    FileAnalytics(bool stampWallTime, EventLog& events, Log& log, DataFolder& data, const Clock& clock)
        : stampWallTime_(stampWallTime), events_(events), log_(log), data_(data), clock_(clock) {}

    bool IsInitialized() const override { return initialized_; }
    Event<>& OnInitialized() override { return onInitialized_; }

    void LevelStarted(int level) override {
        events_.Write("analytics", {{"name", "level_started"}, {"level", level}});
        nlohmann::ordered_json line = Line("level_started");
        line["level"] = level;
        Send(std::move(line));
    }

    void LevelCompleted() override {
        events_.Write("analytics", {{"name", "level_completed"}});
        Send(Line("level_completed"));
    }

    void LevelFailed(const std::string& reason) override {
        events_.Write("analytics", {{"name", "level_failed"}, {"reason", reason}});
        nlohmann::ordered_json line = Line("level_failed");
        line["reason"] = reason;
        Send(std::move(line));
    }

    void EndFrame() override {
        // Only the first call gets past this line. The flag is set and the queue emptied before
        // listeners hear of it, so an event sent from a listener goes straight to the file, behind
        // the held ones.
        if (initialized_) return;
        initialized_ = true;
        for (nlohmann::ordered_json& line : queue_) Deliver(line);
        queue_.clear();
        onInitialized_.Raise();
    }

private:
    // Time and frame are read when the event is made, so a held line keeps its own moment and not
    // that of delivery. The ordered JSON type keeps keys as inserted: name, t, frame, utc if
    // stamped, then the event's own field.
    nlohmann::ordered_json Line(const char* name) const {
        nlohmann::ordered_json line;
        line["name"] = name;
        line["t"] = clock_.time;
        line["frame"] = clock_.frameCount;
        if (stampWallTime_) line["utc"] = UtcNow();
        return line;
    }

    void Send(nlohmann::ordered_json line) {
        if (initialized_) {
            Deliver(line);
        } else {
            queue_.push_back(std::move(line));
        }
    }

    void Deliver(const nlohmann::ordered_json& line) {
        if (data_.InMemory()) return;
        std::error_code ignored;
        // A failure here needs no handling of its own: the file then cannot be opened, and the
        // stream check below reports it.
        std::filesystem::create_directories(data_.root(), ignored);
        const std::string path = data_.PathOf(kFileName);
        std::ofstream out(path, std::ios::binary | std::ios::app);
        // An indent of -1 puts the object on one line, and line breaks inside a reason are
        // escaped, so one record stays one line. Invalid UTF-8 is replaced, where the default
        // handler would throw.
        out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        // Pushes the buffered text out before the check below, as a write error may show only
        // then.
        out.flush();
        if (!out && !warned_) {
            // Once: a full disk would otherwise warn on every event.
            warned_ = true;
            log_.Warning("analytics: cannot append to " + path);
        }
    }

    bool stampWallTime_;
    EventLog& events_;
    Log& log_;
    DataFolder& data_;
    const Clock& clock_;
    bool initialized_ = false;
    bool warned_ = false;
    std::vector<nlohmann::ordered_json> queue_;
    Event<> onInitialized_;
};

}  // namespace

std::unique_ptr<AnalyticsSdk> CreateAnalytics(bool headless, EventLog& events, Log& log, DataFolder& data,
                                              const Clock& clock) {
    // The flag is inverted: headless runs get no wall time.
    return std::make_unique<FileAnalytics>(!headless, events, log, data, clock);
}

}  // namespace gw
