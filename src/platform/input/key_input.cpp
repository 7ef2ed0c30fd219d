// Key names and the `key` script action.
#include "platform/input/key_input.h"

#include <string>

#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/base/log.h"

namespace gw {

std::string_view KeyName(Key key) {
    switch (key) {
        case Key::Escape:
            return "escape";
    }
    return "unknown";
}

std::optional<Key> KeyFromName(std::string_view name) {
    if (name == KeyName(Key::Escape)) return Key::Escape;
    return std::nullopt;
}

void RegisterKeyScriptActions(Engine& engine) {
    engine.RegisterScriptAction({"key", {ScriptArg::Word}}, [&engine](const ScriptAction& a) {
        const std::optional<Key> key = KeyFromName(a.WordArg(0));
        if (!key) {
            engine.log().Warning("key: no key named " + a.WordArg(0));
            return;
        }
        if (Scene* scene = engine.activeScene()) KeyInput::Of(*scene).Press(*key);
    });
}

}  // namespace gw
