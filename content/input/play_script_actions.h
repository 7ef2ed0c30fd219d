// Script actions that act on a play scene for tests and tools: damage, and gears put on the ring.
#pragma once

namespace gw {

class Engine;

// `damage-all N` (every living enemy), `damage-gears N` (every ring gear),
// both through the normal hit path; `add-gear TITLE` flies a gear of that
// kind into the ring as a bought one would.
void RegisterPlayScriptActions(Engine& engine);

}  // namespace gw
