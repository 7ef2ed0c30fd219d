// Loads and checks the data assets under content/data.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gw {

struct GameUnitModel;
struct LevelModel;

struct GameContent {
    std::vector<std::shared_ptr<const GameUnitModel>> gears;    // the template table's order
    std::vector<std::shared_ptr<const GameUnitModel>> enemies;
    std::map<int, std::shared_ptr<const LevelModel>> levels;    // by scene number
};

// Nullopt with a message naming the file, the entry and the field on the
// first problem found.
std::optional<GameContent> LoadGameContent(const std::string& dataDir, std::string& error);
// The same checks on texts already read (file names only label the messages).
std::optional<GameContent> ParseGameContent(const std::string& unitsText, const std::string& levelsText,
                                            std::string& error);

}  // namespace gw
