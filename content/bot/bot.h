// Turns on the built-in player: every play scene then gets one.
#pragma once

#include <memory>
#include <span>
#include <string_view>

namespace gw {

class BotPolicy;
class Engine;

// The policies a bot can play by, the default first.
std::span<const std::string_view> BotPolicyNames();
// Null for a name that is not among them.
std::shared_ptr<BotPolicy> MakeBotPolicy(std::string_view name);

// Call after RegisterGame with one of BotPolicyNames(). The run ends when the
// first level it plays is won or lost.
void EnableBot(Engine& engine, std::string_view policy = BotPolicyNames().front());

}  // namespace gw
