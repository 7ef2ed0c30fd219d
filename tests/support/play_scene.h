// Runs a real play scene of the game headless, with a data folder on disk.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "content/game.h"
#include "core/game_model.h"
#include "core/saving_system.h"
#include "platform/scene/find_object.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace gw::test {

// Writes a new player's record that has already seen the tutorial, so the
// first wave plays at once; for runs about anything else.
inline const TempDir& TutorialSeen(const TempDir& dir) {
    GameModel record;
    record.isStartTutorialWasShown = true;
    dir.Write("GameModel", SavingSystem<GameModel>::ToJson(record));
    return dir;
}

// Scene 1 of the game with a fresh data folder; write files into `dir`
// before constructing the run (use PlaySceneRun(dir) after preparing it).
class PlaySceneRun {
public:
    explicit PlaySceneRun(const TempDir& dir, int scene = 1) : run(&Register, scene, RecordingEvents(dir.path())) {}

    static void Register(Engine& engine) {
        std::string error;
        if (!RegisterGame(engine, GW_TEST_CONTENT_DIR, error)) {
            std::fprintf(stderr, "content: %s\n", error.c_str());
            std::abort();
        }
    }

    template <class T>
    T& Find() {
        T* found = FindObjectOfType<T>(run.scene());
        if (!found) detail::NullHandleDereferenced();
        return *found;
    }

    TestEngine run;
};

}  // namespace gw::test
