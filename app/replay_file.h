// Recorded play: the run's settings and every input by frame, as a line-based text file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/key.h"
#include "platform/physics/physics_backend_kind.h"

namespace gw {

// What a run needs, besides its inputs, to play the same game again.
struct ReplaySettings {
    std::uint64_t seed = 0;
    int scene = 0;
    int fps = 60;
    int speed = 1;
    PhysicsBackendKind physics = PhysicsBackendKind::Perception;
    std::optional<double> maxSeconds;

    bool operator==(const ReplaySettings&) const = default;
};

// An input delivered before the step of `frame` (the frames completed before it).
struct ReplayInput {
    enum class Kind { Press, Move, Release, Key, Screen };
    std::int64_t frame = 0;
    Kind kind = Kind::Press;
    float x = 0.0f;  // Press, Move, Release: screen pixels from the lower left
    float y = 0.0f;
    Key key = Key::Escape;  // Key
    int width = 0;          // Screen: the drawable's new size
    int height = 0;

    bool operator==(const ReplayInput&) const = default;
};

struct Replay {
    ReplaySettings settings;
    std::vector<ReplayInput> inputs;  // by frame, in the order they came
    std::int64_t endFrame = 0;        // the run ended before this frame's step
    std::string endReason;

    bool operator==(const Replay&) const = default;
};

// Replays are outside input: bigger ones are refused before parsing.
inline constexpr std::size_t kMaxReplayBytes = 64 * 1024 * 1024;

// The text of a whole replay.
std::string FormatReplayHeader(const ReplaySettings& settings);
std::string FormatReplayInput(const ReplayInput& input);
std::string FormatReplayEnd(std::int64_t frame, std::string_view reason);

// Strict: on the first bad line returns nullopt and sets `error` to "line N: <what is wrong>".
std::optional<Replay> ParseReplay(std::string_view text, std::string& error);

// Writes a replay as the run goes; the file holds every line once Close returns.
class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    bool Open(const std::string& path, const ReplaySettings& settings, std::string& error);
    void Record(const ReplayInput& input);
    // Writes the end line and closes; false, with the reason, when any write failed.
    bool Close(std::int64_t endFrame, std::string_view reason, std::string& error);
    bool isOpen() const { return file_ != nullptr; }

private:
    void Put(const std::string& line);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool isFailed_ = false;
};

}  // namespace gw
