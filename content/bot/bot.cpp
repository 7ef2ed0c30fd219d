// The bot's settings, kept with the templates so that play scenes find them.
#include "content/bot/bot.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "content/bot/bot_settings.h"
#include "content/bot/dearest_first_policy.h"
#include "content/bot/good_policy.h"
#include "content/bot/random_policy.h"
#include "platform/app/engine.h"
#include "platform/inject/template.h"

namespace gw {
namespace {

// Maps policy names to policy objects and registers the settings asset that carries a policy
// factory and a way to end the run. The first name is the default in EnableBot, and a name added
// here also needs a branch in MakeBotPolicy.
constexpr std::array<std::string_view, 3> kPolicyNames = {"dearest-first", "random", "good"};

}  // namespace

std::span<const std::string_view> BotPolicyNames() { return kPolicyNames; }

std::shared_ptr<BotPolicy> MakeBotPolicy(std::string_view name) {
    if (name == "dearest-first") return std::make_shared<DearestFirstPolicy>();
    if (name == "random") return std::make_shared<RandomPolicy>();
    if (name == "good") return std::make_shared<GoodPolicy>();
    return nullptr;
}

void EnableBot(Engine& engine, std::string_view policy) {
    auto settings = std::make_shared<BotSettings>();
    // The name is copied into a string because the view may not outlive this call. Each call of
    // the factory makes a new policy.
    settings->makePolicy = [name = std::string(policy)] { return MakeBotPolicy(name); };
    // Holds the engine by reference, so the settings must not be used after the engine is gone.
    settings->endRun = [&engine](const std::string& reason, std::function<void()> lastWords) {
        engine.Quit(reason, std::move(lastWords));
    };
    engine.templates().RegisterAsset<BotSettings>(BotSettings::kAsset, std::move(settings));
}

}  // namespace gw
