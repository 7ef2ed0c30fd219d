// Screens open from their templates with the shared grow-and-fade animation.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "support/play_scene.h"
#include "ui/base_view.h"
#include "ui/screen_view.h"

namespace gw {
namespace {

// Each test runs a real play scene, opens a screen through the scene's BaseView and steps the
// engine to watch the animation frame by frame. The fixture finds the animated parts by child
// position, so the tests rely on the layout of the screen templates. Scale and alpha are read from
// the live objects, while closing and refused openings are also checked in the event log.
class ScreenManagerTest : public ::testing::TestWithParam<ScreenType> {
protected:
    test::TempDir dir;
    // Declared after dir because it is built from that folder and has to be destroyed before the
    // folder is removed.
    test::PlaySceneRun play{dir};
    BaseView& view() { return play.Find<BaseView>(); }
    // Child 0 of the root is the screen; within it, child 0 is the backdrop and child 1 the
    // window.
    static Transform& Window(GameObject& root) { return root.transform().GetChild(0).GetChild(1); }
    // A missing group gives -1, which matches neither the 0 nor the 1 expected of the fade.
    static float Alpha(GameObject& root) {
        const CanvasGroup* group = root.transform().GetChild(0).gameObject().GetComponent<CanvasGroup>();
        return group ? group->alpha() : -1.0f;
    }
};

TEST_P(ScreenManagerTest, OpensGrowingFromAHundredthAndFadingInOverTheAnimationTime) {
    play.run.Step();
    GameObject* root = view().OpenScreen(GetParam(), 1.0f);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->GetComponent<ScreenView>(), nullptr);
    EXPECT_EQ(root->GetComponent<Canvas>()->worldCamera.Get(), view().UICamera.Get());
    GameObject& screen = root->transform().GetChild(0).gameObject();
    EXPECT_TRUE(screen.activeSelf());
    EXPECT_TRUE(screen.transform().GetChild(0).gameObject().activeSelf());  // backdrop
    EXPECT_FLOAT_EQ(Window(*root).localScale().x, 0.01f);
    EXPECT_FLOAT_EQ(Alpha(*root), 0.0f);

    float peak = 0.0f;
    const double opened = play.run.engine.clock().time;
    // At 60 fps 0.65 s is 39 frames; the small margin keeps rounding in the summed clock from
    // adding another.
    while (play.run.engine.clock().time < opened + 0.65 - 1e-6) {
        play.run.Step();
        peak = std::max(peak, Window(*root).localScale().x);
        EXPECT_LE(Alpha(*root), 1.0f);
    }
    play.run.Step();
    EXPECT_GT(peak, 1.0f) << "out-back overshoots";
    EXPECT_FLOAT_EQ(Window(*root).localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(Alpha(*root), 1.0f);
}

TEST_P(ScreenManagerTest, ClosingDestroysTheRootAfterFourTenthsWhileTheWindowStillShrinks) {
    play.run.Step();
    GameObject* root = view().OpenScreen(GetParam(), 1.0f);
    play.run.RunUntil(1.0);
    // The handle can be tested after the root is destroyed, when the raw pointer would dangle.
    Handle<GameObject> handle(root);
    GameObject& screen = root->transform().GetChild(0).gameObject();
    view().CloseScreen(screen, *root);
    const double closed = play.run.engine.clock().time;
    // Whole frames carry this to 23/60 = 0.383 s, so the single step below lands on 24/60 = 0.4 s.
    play.run.RunUntil(closed + 0.38);  // the last frame before 0.4 s
    ASSERT_TRUE(handle);
    const float lastScale = Window(*handle).localScale().x;
    play.run.Step();
    EXPECT_NEAR(play.run.engine.clock().time - closed, 0.4, 1e-6);
    EXPECT_FALSE(handle);
    EXPECT_GT(lastScale, 0.01f) << "the window was still shrinking";
    EXPECT_EQ(play.run.EventsWith(R"("event":"screen_closed")").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(AllTemplates, ScreenManagerTest,
                         ::testing::Values(ScreenType::Victory, ScreenType::Defeat, ScreenType::PopUp,
                                           ScreenType::GearCardsStore, ScreenType::UpgradeCardsStore,
                                           ScreenType::Settings),
                         [](const auto& p) { return std::string(ScreenTypeName(p.param)); });

TEST(ScreenManagerTypes, TypesWithoutATemplateOpenNothing) {
    test::TempDir dir;
    test::PlaySceneRun play{dir};
    play.run.Step();
    for (ScreenType type : {ScreenType::Level, ScreenType::Shop, ScreenType::Loading}) {
        EXPECT_EQ(play.Find<BaseView>().OpenScreen(type, 1.0f), nullptr);
    }
    EXPECT_TRUE(play.run.EventsWith("screen_opened").empty());
}

}  // namespace
}  // namespace gw
