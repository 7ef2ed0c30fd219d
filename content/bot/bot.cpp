// The bot's settings, kept with the templates so that play scenes find them.
#include "content/bot/bot.h"

#include <functional>
#include <memory>
#include <utility>

#include "content/bot/bot_settings.h"
#include "content/bot/dearest_first_policy.h"
#include "platform/app/engine.h"
#include "platform/inject/template.h"

namespace gw {

void EnableBot(Engine& engine) {
    auto settings = std::make_shared<BotSettings>();
    settings->makePolicy = [] { return std::make_shared<DearestFirstPolicy>(); };
    settings->endRun = [&engine](const std::string& reason, std::function<void()> lastWords) {
        engine.Quit(reason, std::move(lastWords));
    };
    engine.templates().RegisterAsset<BotSettings>(BotSettings::kAsset, std::move(settings));
}

}  // namespace gw
