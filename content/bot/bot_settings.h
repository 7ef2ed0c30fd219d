// What a play scene needs to seat the built-in player.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace gw {

class BotPolicy;

struct BotSettings {
    static constexpr const char* kAsset = "BotSettings";
    std::function<std::shared_ptr<BotPolicy>()> makePolicy;
    // Ends the run; `lastWords` writes the closing line at the frame's end.
    std::function<void(const std::string& reason, std::function<void()> lastWords)> endRun;
};

}  // namespace gw
