// Registers the game's content with the engine: scenes, templates, assets, script actions.
#pragma once

#include <string>

namespace gw {

class Engine;

// `contentDir` holds data/. False, with a message naming the file, entry and
// field, when the content is broken.
bool RegisterGame(Engine& engine, const std::string& contentDir, std::string& error);

}  // namespace gw
