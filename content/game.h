// Registers the game's content with the engine: scenes, script actions.
#pragma once

namespace gw {

class Engine;

void RegisterGame(Engine& engine);

}  // namespace gw
