// Level index to scene number.
#include "core/level_scene.h"

namespace gw {

int LevelScene(int levelIndex) {
    if (levelIndex < 0 || levelIndex >= kLevelCount) return kFirstLevelScene;
    return levelIndex + kFirstLevelScene;
}

}  // namespace gw
