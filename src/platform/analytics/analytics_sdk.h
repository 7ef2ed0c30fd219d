// The publisher's analytics: level progress events, sent once the SDK is ready.
#pragma once

#include <memory>
#include <string>

#include "platform/flow/event.h"

namespace gw {

struct Clock;
class DataFolder;
class EventLog;
class Log;

// Each call writes the event-log line `analytics` at once, with "name"
// level_started ("level"), level_completed or level_failed ("reason").
// Initialisation takes until the end of the engine's first frame; events sent
// before then are held and delivered, in order, when it finishes, before
// OnInitialized is raised.
class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk();

    virtual bool IsInitialized() const = 0;
    // Raised once, when initialisation finishes.
    virtual Event<>& OnInitialized() = 0;

    virtual void LevelStarted(int level) = 0;
    virtual void LevelCompleted() = 0;
    virtual void LevelFailed(const std::string& reason) = 0;

    // The engine calls this at the end of every frame.
    virtual void EndFrame() = 0;
};

// Delivers events to "analytics.jsonl" in the data folder, one JSON object a
// line, appended; a data folder kept in memory gets no file. Lines carry the
// game time and frame of the call; windowed runs add the UTC wall time,
// which headless runs leave out so that their files repeat exactly.
std::unique_ptr<AnalyticsSdk> CreateAnalytics(bool headless, EventLog& events, Log& log, DataFolder& data,
                                              const Clock& clock);

}  // namespace gw
