// Which scene plays which level: 0 is the loading scene, the level with index k is scene k + 1, the main menu follows.
#pragma once

namespace gw {

inline constexpr int kLevelCount = 10;
inline constexpr int kFirstLevelScene = 1;
inline constexpr int kLastLevelScene = kFirstLevelScene + kLevelCount - 1;
// Past the levels; nothing in the game loads it, --scene does.
inline constexpr int kMainMenuScene = kLastLevelScene + 1;
// A crowded wave for measuring the game's speed; also only reached by --scene.
inline constexpr int kStressScene = kMainMenuScene + 1;

// The scene of a level index. An index past the last level starts the levels
// over; so does a negative one, which only a damaged save can hold.
int LevelScene(int levelIndex);

}  // namespace gw
