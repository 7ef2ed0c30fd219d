// The loading scene: label dots, bar fill and the change to the saved level's scene.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/scenes.h"
#include "core/game_model.h"
#include "core/level_scene.h"
#include "core/loading_scene_controller.h"
#include "core/saving_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/param_name.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace gw {
namespace {

class LoadingSceneTest : public ::testing::Test {
protected:
    // The loading scene runs as index 0, and Level1 is registered as index 1 so that the scene
    // change has somewhere to go.
    LoadingSceneTest() : run(&BuildLoadingScene) {
        run.engine.scenes().Register({1, "Level1", [](Scene& s) { s.CreateObject("Playfield"); }});
    }
    // The text is looked up on each call and used without a null check, so call this, and fill()
    // too, only while the loading scene is active: Level1 holds nothing but a Playfield.
    Text& label() { return *run.scene().Find("LoadingText")->GetComponent<Text>(); }
    Image& fill() { return *run.scene().Find("Fill")->GetComponent<Image>(); }
    int sceneIndex() { return run.engine.activeScene()->index(); }

    test::TestEngine run;
};

TEST_F(LoadingSceneTest, LabelCyclesOneToThreeDotsEveryFifthOfASecond) {
    const char* expected[] = {"Loading.", "Loading..", "Loading...", "Loading.", "Loading.."};
    run.Step();  // first frame: the controller starts and shows one dot at once
    // Each round checks one label at both ends of its fifth of a second. For i = 1 the label is
    // \"Loading..\" at 0.2 s and still at 0.38 s, and the run then goes on to 0.4 s. The last
    // round ends at 1.0 s, well before the scene changes.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(label().text, expected[i]) << "at t=" << run.engine.clock().time;
        // Just before the next change the label has not moved on yet.
        run.RunUntil(0.2 * (i + 1) - 0.02);
        EXPECT_EQ(label().text, expected[i]);
        run.RunUntil(0.2 * (i + 1));
    }
}

TEST_F(LoadingSceneTest, At60FpsTheSceneChangesOnTheFirstFrameTwoSecondsIn) {
    float lastFill = 0.0f;
    while (sceneIndex() == 0) {
        // The bound ends the loop with a failure if the scene never changes; the change is due
        // long before frame 200.
        ASSERT_LT(run.engine.clock().frameCount, 200);
        run.Step();
        // The index is asked again because the step may just have changed the scene, and then
        // there is no Fill object left to read.
        if (sceneIndex() == 0) {
            EXPECT_GE(fill().fillAmount, lastFill);
            lastFill = fill().fillAmount;
        }
    }
    // The load request comes on frame 120 (t = 2 s) and is carried out at its end.
    EXPECT_EQ(run.engine.clock().frameCount, 121);
    // 121 frames take only 2.0 s because the first one runs at time 0, which leaves 120 intervals
    // of 1/60 s.
    EXPECT_NEAR(run.engine.clock().time, 2.0, 1e-6);
    // lastFill was taken on the last frame that still ended in the loading scene, so the bar has
    // to be full before the change is seen.
    EXPECT_NEAR(lastFill, 1.0f, 1e-4f);
}

TEST_F(LoadingSceneTest, OneThreeSecondFrameOverfillsTheBarThenLoadsNextFrame) {
    // The fill is time over two seconds with no upper limit, so 3.0 / 2 gives 1.5. The long frame
    // does not load the level itself; the short frame after it does.
    run.Step(3.0);
    EXPECT_EQ(sceneIndex(), 0);
    EXPECT_FLOAT_EQ(fill().fillAmount, 1.5f);
    run.Step(1.0 / 60.0);
    EXPECT_EQ(sceneIndex(), 1);
}

// What the save holds decides the scene: a damaged or missing save starts at the first level.
struct SavedLevelCase {
    const char* label;
    const char* save;  // null: no save file
    int scene;
};

// The text comes from the game's own writer, so these cases keep to the real save format when it
// changes.
std::string SaveWithIndex(int index) {
    GameModel record;
    record.currentlevelIndex = index;
    return SavingSystem<GameModel>::ToJson(record);
}

class LoadingSceneSavedLevel : public ::testing::TestWithParam<SavedLevelCase> {};

TEST_P(LoadingSceneSavedLevel, LoadsTheSceneOfTheSavedLevel) {
    test::TempDir dir;
    if (GetParam().save) dir.Write("GameModel", GetParam().save);
    test::TestEngine run(
        [](Engine& engine) {
            engine.scenes().Register({0, "Loading", &BuildLoadingScene});
            for (int scene = kFirstLevelScene; scene <= kLastLevelScene; ++scene) {
                engine.scenes().Register({scene, "Level" + std::to_string(scene), [](Scene&) {}});
            }
        },
        0, test::RecordingEvents(dir.path()));
    // The change comes two seconds in; the extra 0.1 s leaves room for the load to be carried out.
    run.RunUntil(2.1);
    EXPECT_EQ(run.engine.activeScene()->index(), GetParam().scene);
    EXPECT_FALSE(dir.Exists("GameModel.broken")) << "only read";
}

// The cases keep only c_str() pointers, so these strings have to live as long as the tests; a
// temporary in the table would leave a dangling pointer.
const std::string kIndex0 = SaveWithIndex(0);
const std::string kIndex4 = SaveWithIndex(4);
const std::string kIndex9 = SaveWithIndex(9);
const std::string kIndex10 = SaveWithIndex(10);
const std::string kIndexNegative = SaveWithIndex(-3);

// The scene is the saved index plus one for 0 to 9, so 4 gives 5 and 9 gives 10. An index outside
// that range, such as 10 or -3, falls back to scene 1.
INSTANTIATE_TEST_SUITE_P(Saves, LoadingSceneSavedLevel,
                         ::testing::Values(SavedLevelCase{"NoSave", nullptr, 1},
                                           SavedLevelCase{"FirstLevel", kIndex0.c_str(), 1},
                                           SavedLevelCase{"FifthLevel", kIndex4.c_str(), 5},
                                           SavedLevelCase{"LastLevel", kIndex9.c_str(), 10},
                                           SavedLevelCase{"AllLevelsWon", kIndex10.c_str(), 1},
                                           SavedLevelCase{"NegativeIndex", kIndexNegative.c_str(), 1},
                                           SavedLevelCase{"Unreadable", "{not json", 1}),
                         test::LabelName{});

}  // namespace
}  // namespace gw
