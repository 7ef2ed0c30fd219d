// A real play scene run for the screens' tests: a save written first, scripts, log lines and UI lookups.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/game_model.h"
#include "core/saving_system.h"
#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/input/pointer_input.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/event_lines.h"
#include "support/play_scene.h"

namespace gw::test {

inline std::string SaveText(int levelIndex, bool isMusicOn = true) {
    GameModel record;
    record.currentlevelIndex = levelIndex;
    record.isMusicOn = isMusicOn;
    record.isStartTutorialWasShown = true;  // a first level plays at once
    return SavingSystem<GameModel>::ToJson(record);
}

// Scene `scene` of the game, with a save file holding `save` when given.
class ScreensRun {
public:
    explicit ScreensRun(int scene = 1, std::optional<std::string> save = std::nullopt)
        : dir_(), play_(Prepare(dir_, save), scene) {
        RegisterPointerScriptActions(play_.run.engine);  // `click`, as the front ends have it
    }

    TestEngine& run() { return play_.run; }
    PlaySceneRun& play() { return play_; }
    const TempDir& dir() const { return dir_; }
    Scene& scene() { return play_.run.scene(); }
    double now() { return play_.run.engine.clock().time; }

    void RunScript(const std::string& text) {
        std::string error;
        auto script = Script::Parse(text, play_.run.engine.scriptActions(), error);
        ASSERT_TRUE(script) << error;
        play_.run.engine.SetScript(std::move(*script));
    }
    std::vector<nlohmann::json> Lines(std::string_view event) { return JsonLines(play_.run.engine.eventLog(), event); }

    // The component on the first active object of that name; fails the test when absent.
    template <class T>
    T& Ui(const std::string& name) {
        GameObject* object = scene().Find(name);
        T* component = object ? object->GetComponent<T>() : nullptr;
        if (!component) {
            ADD_FAILURE() << "no " << name;
            detail::NullHandleDereferenced();
        }
        return *component;
    }

private:
    static const TempDir& Prepare(const TempDir& dir, const std::optional<std::string>& save) {
        if (save) dir.Write("GameModel", *save);
        return dir;
    }

    TempDir dir_;
    PlaySceneRun play_;
};

}  // namespace gw::test
