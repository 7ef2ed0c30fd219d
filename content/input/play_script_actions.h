// Script actions that act on a play scene for tests and tools: damage, gears put on the ring, game speed.
#pragma once

namespace gw {

class Engine;

// `damage-all N` (every living enemy), `damage-gears N` (every ring gear),
// both through the normal hit path; `add-gear TITLE` flies a gear of that
// kind into the ring as a bought one would; `speed N` sets the game speed
// (1, 2 or 4, resuming a pause) or pauses play (0), as the HUD buttons do.
void RegisterPlayScriptActions(Engine& engine);

}  // namespace gw
