// The loading scene: label dots, bar fill and the change to scene 1.
#include <gtest/gtest.h>

#include "content/scenes/scenes.h"
#include "core/loading_scene_controller.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/test_engine.h"

namespace gw {
namespace {

class LoadingSceneTest : public ::testing::Test {
protected:
    LoadingSceneTest() : run(&BuildLoadingScene) {
        run.engine.scenes().Register({1, "Level1", [](Scene& s) { s.CreateObject("Playfield"); }});
    }
    Text& label() { return *run.scene().Find("LoadingText")->GetComponent<Text>(); }
    Image& fill() { return *run.scene().Find("Fill")->GetComponent<Image>(); }
    int sceneIndex() { return run.engine.activeScene()->index(); }

    test::TestEngine run;
};

TEST_F(LoadingSceneTest, LabelCyclesOneToThreeDotsEveryFifthOfASecond) {
    const char* expected[] = {"Loading.", "Loading..", "Loading...", "Loading.", "Loading.."};
    run.Step();  // first frame: the controller starts and shows one dot at once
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
        ASSERT_LT(run.engine.clock().frameCount, 200);
        run.Step();
        if (sceneIndex() == 0) {
            EXPECT_GE(fill().fillAmount, lastFill);
            lastFill = fill().fillAmount;
        }
    }
    // The load request comes on frame 120 (t = 2 s) and is carried out at its end.
    EXPECT_EQ(run.engine.clock().frameCount, 121);
    EXPECT_NEAR(run.engine.clock().time, 2.0, 1e-6);
    EXPECT_NEAR(lastFill, 1.0f, 1e-4f);
}

TEST_F(LoadingSceneTest, OneThreeSecondFrameOverfillsTheBarThenLoadsNextFrame) {
    run.Step(3.0);
    EXPECT_EQ(sceneIndex(), 0);
    EXPECT_FLOAT_EQ(fill().fillAmount, 1.5f);
    run.Step(1.0 / 60.0);
    EXPECT_EQ(sceneIndex(), 1);
}

}  // namespace
}  // namespace gw
