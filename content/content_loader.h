// Loads and checks the data assets under content/data.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gw {

struct CardModel;
struct GameUnitModel;
struct LevelModel;

// What a unit kind's attack component is.
enum class AttackKind { None, Melee, Range, Area, Tesla, Healer, Energy, Multiplier };

struct UnitAttack {
    AttackKind kind = AttackKind::None;
    float delayBeforeAttack = 0.0f;  // the wind-up of melee hits and shots
};

// The benchmark scene's ring and wave: a crowded fight every attack kind takes part in.
struct StressContent {
    std::vector<std::string> ring;  // gear titles after the main gear, in slot order
    std::shared_ptr<const LevelModel> level;
};

struct GameContent {
    std::vector<std::shared_ptr<const GameUnitModel>> gears;  // the template table's order
    std::vector<std::shared_ptr<const GameUnitModel>> enemies;
    std::map<int, std::shared_ptr<const LevelModel>> levels;  // by scene number
    std::map<std::string, UnitAttack> attacks;                // by unit title (titles are unique)
    std::vector<std::shared_ptr<const CardModel>> cards;      // the store's catalogue, in file order
    StressContent stress;                                     // empty until stress.json is read
};

// Nullopt with a message naming the file, the entry and the field on the
// first problem found.
std::optional<GameContent> LoadGameContent(const std::string& dataDir, std::string& error);
// Reads stress.json's text against content already parsed; false with a message on a problem.
bool ParseStressContent(const std::string& stressText, GameContent& content, std::string& error);
// The same checks on texts already read (file names only label the messages).
std::optional<GameContent> ParseGameContent(const std::string& unitsText, const std::string& levelsText,
                                            const std::string& cardsText, std::string& error);

}  // namespace gw
