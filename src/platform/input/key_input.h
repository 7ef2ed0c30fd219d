// Keyboard keys the game listens for, delivered to the active scene.
#pragma once

#include "platform/flow/event.h"
#include "platform/input/key.h"
#include "platform/scene/scene.h"

namespace gw {

class Engine;

// One per scene (a scene system); a new scene starts with no listeners.
class KeyInput final : public SceneSystem {
public:
    static KeyInput& Of(Scene& scene) { return scene.System<KeyInput>(); }
    explicit KeyInput(Scene&) {}  // made by the scene; use Of

    Event<Key> onKeyDown;  // once per press; held-key repeats are not keys

    void Press(Key key) const { onKeyDown.Raise(key); }
};

// Script action for headless runs: `key NAME` presses the key (`escape`, `space`, `1`, `2`, `4`).
void RegisterKeyScriptActions(Engine& engine);

}  // namespace gw
