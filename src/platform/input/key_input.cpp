// Key names and the `key` script action.
#include "platform/input/key_input.h"

#include <string>

#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/base/log.h"

namespace gw {

// Turns keys into script words and back, and lets a script press a key in the active scene.
// KeyName holds the only spelling of each word; the reverse lookup compares against it.
std::string_view KeyName(Key key) {
    switch (key) {
        case Key::Escape:
            return "escape";
        case Key::Space:
            return "space";
        case Key::Digit1:
            return "1";
        case Key::Digit2:
            return "2";
        case Key::Digit4:
            return "4";
    }
    return "unknown";
}

std::optional<Key> KeyFromName(std::string_view name) {
    // A new key needs an entry here as well as a case in KeyName, or scripts cannot find it.
    for (const Key key : {Key::Escape, Key::Space, Key::Digit1, Key::Digit2, Key::Digit4}) {
        if (name == KeyName(key)) return key;
    }
    return std::nullopt;
}

void RegisterKeyScriptActions(Engine& engine) {
    engine.RegisterScriptAction({"key", {ScriptArg::Word}}, [&engine](const ScriptAction& a) {
        const std::optional<Key> key = KeyFromName(a.WordArg(0));
        if (!key) {
            engine.log().Warning("key: no key named " + a.WordArg(0));
            return;
        }
        // With no active scene a valid key is dropped without a warning.
        if (Scene* scene = engine.activeScene()) KeyInput::Of(*scene).Press(*key);
    });
}

}  // namespace gw
