// Pointer presses that miss the UI reach colliders through the main camera's ray.
#include <gtest/gtest.h>

#include "platform/input/pointer_event.h"
#include "platform/input/pointer_input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Records the pointer calls it receives, in order, along with the world hit of the latest press.
class Grabbable : public Component {
public:
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventData& d) override {
        calls.push_back("down");
        // The hit is copied out of the event so that a test can check it after the call has
        // returned.
        hit = d.hasWorldHit;
        point = d.worldHit;
    }
    void OnDrag(const PointerEventData&) override { calls.push_back("drag"); }
    void OnPointerUp(const PointerEventData&) override { calls.push_back("up"); }
    std::vector<std::string> calls;
    bool hit = false;
    glm::vec3 point{0.0f};
};

class PointerWorldTest : public ::testing::Test {
protected:
    // Puts the camera ten units in front of a ball of radius 1 and steps once, so a press at the
    // screen centre sends a ray through the middle of the ball.
    PointerWorldTest()
        : run([this](Scene& s) {
              GameObject& camera = s.CreateObject("Camera");
              camera.SetTag("MainCamera");
              camera.transform().SetPosition({0, 0, -10});
              camera.AddComponent<Camera>();
              GameObject& ball = s.CreateObject("Ball");
              ball.AddComponent<SphereCollider>(1.0f);
              grabbable = &ball.AddComponent<Grabbable>();
          }) {
        run.Step();
    }
    glm::vec2 Centre() const {
        // Converted to float before halving, so an odd size keeps its half pixel.
        return {static_cast<float>(run.engine.screen().width) / 2, static_cast<float>(run.engine.screen().height) / 2};
    }
    PointerInput& input() { return PointerInput::Of(run.scene()); }

    Grabbable* grabbable = nullptr;  // before run: the scene build sets it
    test::TestEngine run;
};

TEST_F(PointerWorldTest, APressOnAColliderArrivesWithTheRayHitPoint) {
    input().Press(Centre());
    // The press is delivered inside the call, with no Step needed, and gives exactly one down.
    ASSERT_EQ(grabbable->calls, std::vector<std::string>{"down"});
    EXPECT_TRUE(grabbable->hit);
    // The ray runs from z = -10 towards the ball's centre at 0 and enters the surface at -1; the
    // far side would give +1.
    EXPECT_NEAR(grabbable->point.z, -1.0f, 1e-3f) << "the near side of the ball";
}

TEST_F(PointerWorldTest, DragAndReleaseStayWithTheColliderAfterThePointerLeavesIt) {
    input().Press(Centre());
    // This point lies near a corner of the screen, well off the ball. The drag and the release
    // still arrive because the press tied the pointer to the collider.
    input().Move({5, 5});
    input().Release({5, 5});
    EXPECT_EQ(grabbable->calls, (std::vector<std::string>{"down", "drag", "up"}));
}

TEST_F(PointerWorldTest, APressOnAButtonInFrontNeverReachesTheCollider) {
    GameObject& canvas = run.scene().CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& buttonObject = run.scene().CreateObject("Button", &canvas.transform());
    // Large enough to cover the screen centre, so the button and the ball lie under the same
    // point.
    buttonObject.AddComponent<RectTransform>().sizeDelta = {400, 400};
    buttonObject.AddComponent<Image>();
    Button& button = buttonObject.AddComponent<Button>();
    int clicks = 0;
    // The handler refers to clicks, which is declared first and so outlives the subscription.
    Subscription clicked = button.onClick.Subscribe([&] { ++clicks; });
    input().Press(Centre());
    input().Release(Centre());
    EXPECT_EQ(clicks, 1);
    // The UI takes the whole gesture: the ball gets neither the press nor the release.
    EXPECT_TRUE(grabbable->calls.empty());
}

TEST_F(PointerWorldTest, APressOnEmptySpaceReachesNothing) {
    input().Press({2, 2});
    input().Release({2, 2});
    // With no press taken, the release has no receiver either, so not even an up arrives.
    EXPECT_TRUE(grabbable->calls.empty());
}

}  // namespace
}  // namespace gw
