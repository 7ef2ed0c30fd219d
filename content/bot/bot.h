// Turns on the built-in player: every play scene then gets one.
#pragma once

namespace gw {

class Engine;

// Call after RegisterGame. The run ends when the first level it plays is won or lost.
void EnableBot(Engine& engine);

}  // namespace gw
