// Fuzzes the script reader with the game's own actions: a script comes out in
// time order with arguments of the declared kinds, or one clear line says why not.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "content/game.h"
#include "fuzz_check.h"
#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/input/pointer_input.h"

namespace {

// Parses the input as a script against the actions that the pointer input and the game register,
// then takes all actions out and checks their order and arguments. The engine is built and filled
// on the first call and shared by later inputs, so the action list stays the same throughout a
// run. A rejected script must name the line at fault.
const std::vector<gw::ScriptActionSpec>& GameActions() {
    // Static because the returned reference has to outlive this call.
    static gw::Engine engine(gw::EngineSettings{});
    // A static initialiser runs once, so the actions are not registered again for each input.
    static const bool isRegistered = [] {
        std::string error;
        gw::RegisterPointerScriptActions(engine);
        gw::fuzz::Require(gw::RegisterGame(engine, GW_CONTENT_DIR, error), "the game does not register", error);
        return true;
    }();
    (void)isRegistered;
    return engine.scriptActions();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using gw::fuzz::Require;
    const std::vector<gw::ScriptActionSpec>& actions = GameActions();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<gw::Script> script = gw::Script::Parse(text, actions, error);
    if (!script) {
        gw::fuzz::RequireOneClearLine(error);
        Require(error.rfind("line ", 0) == 0, "an error that does not name the line", error);
        return 0;
    }
    double previous = 0.0;
    // The largest double makes every finite time due, so one call should empty the script.
    for (const gw::ScriptAction& action : script->TakeDue(std::numeric_limits<double>::max())) {
        // Since previous starts at zero, this also refuses a negative time.
        Require(std::isfinite(action.time) && action.time >= previous, "actions out of time order");
        previous = action.time;
        const gw::ScriptActionSpec* declared = nullptr;
        for (const auto& candidate : actions) {
            if (candidate.name == action.name) declared = &candidate;
        }
        Require(declared && declared->args.size() == action.args.size(), "an action that does not match its declaration");
        for (std::size_t i = 0; i < action.args.size(); ++i) {
            if (declared->args[i] == gw::ScriptArg::Float) Require(std::isfinite(action.FloatArg(i)), "a bad number");
            // The value is dropped; the call just has to get through the conversion.
            if (declared->args[i] == gw::ScriptArg::Int) (void)action.IntArg(i);
        }
    }
    Require(script->Empty(), "actions left after taking all");
    return 0;
}
