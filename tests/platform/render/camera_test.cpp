// Camera conversions between world, viewport and screen, and rays through screen points.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <glm/geometric.hpp>

#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Checks which camera is chosen as the main one and as the last to draw a layer, and then the
// conversions between world, viewport and screen. Each test has its own engine, whose scene build
// makes one tagged camera above the ground, looking at the origin. The choice is tested mostly
// through tables whose lambdas disable, retag, destroy or add cameras. Where a change follows an
// earlier question, the test asks before and after it, so an answer merely remembered from the
// first time fails.
class CameraTest : public ::testing::Test {
protected:
    CameraTest()
        : run([this](Scene& s) {
              GameObject& object = s.CreateObject("Camera");
              object.SetTag("MainCamera");
              object.transform().SetPosition({0, 14, -9});
              object.transform().LookAt({0, 0, 0});
              camera = &object.AddComponent<Camera>();
          }) {}

    Camera* camera = nullptr;  // before run: the scene build sets it
    test::TestEngine run;
};

TEST_F(CameraTest, MainCameraIsTheTaggedOne) {
    // Has no tag, so being a newer enabled camera must not make it the main one.
    run.scene().CreateObject("Other").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(run.scene()), camera);
}

// Asked for again after the main camera stops being one, the answer is the
// next tagged camera; once the first is back, it is the first again.
struct MainCameraChange {
    const char* label;
    std::function<void(Camera& main, test::TestEngine& run)> stop;
    std::function<void(Camera& main)> restore;  // empty: it cannot come back
};
// gtest finds this by argument-dependent lookup and prints the label in failures instead of the
// raw bytes of the struct.
void PrintTo(const MainCameraChange& c, std::ostream* os) { *os << c.label; }

// WithParamInterface adds only GetParam. TestWithParam would bring in a second testing::Test base
// beside the one from CameraTest.
class MainCameraChangeTest : public CameraTest, public testing::WithParamInterface<MainCameraChange> {};

TEST_P(MainCameraChangeTest, IsFoundAgainOnceTheOneFoundStopsBeingMain) {
    GameObject& spare = run.scene().CreateObject("Spare");
    spare.SetTag("MainCamera");
    Camera& second = spare.AddComponent<Camera>();
    // Both cameras are tagged here and the earlier one wins. Asking now also gives a remembered
    // answer the chance to go stale.
    ASSERT_EQ(Camera::main(run.scene()), camera);
    GetParam().stop(*camera, run);
    EXPECT_EQ(Camera::main(run.scene()), &second);
    // A destroyed camera has no restore, and the camera pointer must not be used after that case.
    if (!GetParam().restore) return;
    GetParam().restore(*camera);
    // With the spare off, the restored camera is the only tagged one enabled, so this check does
    // not rest on the order between the two.
    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(run.scene()), camera);
}

const MainCameraChange kMainCameraChanges[] = {
    {"disabled", [](Camera& c, test::TestEngine&) { c.SetEnabled(false); }, [](Camera& c) { c.SetEnabled(true); }},
    {"deactivated", [](Camera& c, test::TestEngine&) { c.gameObject().SetActive(false); },
     [](Camera& c) { c.gameObject().SetActive(true); }},
    {"retagged", [](Camera& c, test::TestEngine&) { c.gameObject().SetTag("Untagged"); },
     [](Camera& c) { c.gameObject().SetTag("MainCamera"); }},
    {"destroyed",
     [](Camera& c, test::TestEngine& run) {
         run.scene().Destroy(c.gameObject());
         // Runs a frame after Destroy; the other changes in this table are asked about without
         // one.
         run.Step();
     },
     {}},
};
INSTANTIATE_TEST_SUITE_P(Changes, MainCameraChangeTest, testing::ValuesIn(kMainCameraChanges), test::LabelName{});

struct LastDrawingCase {
    const char* label;
    // The fixture's camera c, then a and b made in that order, all at depth 0 and drawing every layer.
    std::function<void(Camera& c, Camera& a, Camera& b)> setup;
    char expected;  // 'c', 'a', 'b', or '-' for none
};
void PrintTo(const LastDrawingCase& c, std::ostream* os) { *os << c.label; }

class CameraLastDrawingTest : public CameraTest, public testing::WithParamInterface<LastDrawingCase> {};

// The layers on either side are used as well, so this must not be the first or the last layer.
constexpr int kLayer = 6;

TEST_P(CameraLastDrawingTest, IsTheHighestDepthThenTheLaterOfThoseDrawingTheLayer) {
    Camera& a = run.scene().CreateObject("A").AddComponent<Camera>();
    Camera& b = run.scene().CreateObject("B").AddComponent<Camera>();
    GetParam().setup(*camera, a, b);
    const Camera* last = Camera::LastDrawing(run.scene(), kLayer);
    // The scene holds only these three cameras, so '-' stands for a null answer.
    const char got = last == camera ? 'c' : last == &a ? 'a' : last == &b ? 'b' : '-';
    EXPECT_EQ(got, GetParam().expected);
}

// Without changes all three tie at depth 0 and b wins as the latest made. A case expecting 'a'
// therefore raises a, lowers b or takes b out: in LowerDepthLoses c and b are at -1, which leaves
// a highest at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraLastDrawingTest,
    testing::Values(
        LastDrawingCase{"TiesGoToTheLater", [](Camera&, Camera&, Camera&) {}, 'b'},
        LastDrawingCase{"HigherDepthWins", [](Camera&, Camera& a, Camera&) { a.depth = 2; }, 'a'},
        LastDrawingCase{"LowerDepthLoses", [](Camera& c, Camera&, Camera& b) { c.depth = b.depth = -1; }, 'a'},
        LastDrawingCase{"MaskWithoutTheLayer",
                        [](Camera&, Camera&, Camera& b) { b.cullingMask = ~Layers::Bit(kLayer); }, 'a'},
        LastDrawingCase{"MasksOfOtherLayers",
                        [](Camera&, Camera& a, Camera& b) {
                            // Both masks are non-zero but hold only layers 5 and 7, so the bit of
                            // layer 6 itself has to be tested.
                            a.cullingMask = Layers::Bit(kLayer - 1);
                            b.cullingMask = Layers::Bit(kLayer + 1);
                        },
                        'c'},
        LastDrawingCase{"Disabled", [](Camera&, Camera&, Camera& b) { b.SetEnabled(false); }, 'a'},
        LastDrawingCase{"Inactive", [](Camera&, Camera&, Camera& b) { b.gameObject().SetActive(false); }, 'a'},
        LastDrawingCase{"NoneDraws",
                        [](Camera& c, Camera& a, Camera& b) { c.cullingMask = a.cullingMask = b.cullingMask = 0; },
                        '-'}),
    test::LabelName());

// The answer once cameras change after an earlier question in the same or a
// later frame: an earlier answer must not stick.
struct CameraChangeCase {
    const char* label;
    // Before the first question; may be empty.
    std::function<void(Camera& c, Camera& a, Camera& b)> before;
    // After it; returns the camera it made, if any.
    std::function<Camera*(Camera& c, Camera& a, Camera& b, test::TestEngine& run)> change;
    char expected;  // as above, or 'n' for the camera the change made
};
void PrintTo(const CameraChangeCase& c, std::ostream* os) { *os << c.label; }

class CameraLastDrawingChangeTest : public CameraTest, public testing::WithParamInterface<CameraChangeCase> {};

TEST_P(CameraLastDrawingChangeTest, FollowsCamerasChangedAfterAnEarlierAnswer) {
    Camera& a = run.scene().CreateObject("A").AddComponent<Camera>();
    Camera& b = run.scene().CreateObject("B").AddComponent<Camera>();
    if (GetParam().before) GetParam().before(*camera, a, b);
    // The result is dropped on purpose: the call is here so that the question has been asked once
    // before the change.
    Camera::LastDrawing(run.scene(), kLayer);
    // Taken before the change, which may destroy cameras, so that the comparisons below need not
    // use pointers to them.
    const Handle<Camera> handles[] = {Handle<Camera>(camera), Handle<Camera>(a), Handle<Camera>(b)};
    const Camera* made = GetParam().change(*camera, a, b, run);
    const Camera* last = Camera::LastDrawing(run.scene(), kLayer);
    // Null is sorted out first, so it cannot match a handle that gives null for a destroyed
    // camera. '?' marks a camera that none of the letters accounts for.
    const char got = last == nullptr                   ? '-'
                     : made != nullptr && last == made ? 'n'
                     : last == handles[0].Get()        ? 'c'
                     : last == handles[1].Get()        ? 'a'
                     : last == handles[2].Get()        ? 'b'
                                                       : '?';
    EXPECT_EQ(got, GetParam().expected);
}

// Returns a pointer so that a change can hand the new camera straight back as its result. At equal
// depth it wins, being the latest made.
Camera* AddCamera(test::TestEngine& run, const char* name) {
    return &run.scene().CreateObject(name).AddComponent<Camera>();
}

// In each case the right answer after the change differs from the one before it. Mostly b wins
// first and then loses its place; in the two MidFrame cases b starts switched off, so a wins first
// and b afterwards.
const CameraChangeCase kCameraChanges[] = {
    {"Disabled",
     {},
     [](Camera&, Camera&, Camera& b, test::TestEngine&) -> Camera* {
         b.SetEnabled(false);
         return nullptr;
     },
     'a'},
    {"Deactivated",
     {},
     [](Camera&, Camera&, Camera& b, test::TestEngine&) -> Camera* {
         b.gameObject().SetActive(false);
         return nullptr;
     },
     'a'},
    {"EnabledMidFrame", [](Camera&, Camera&, Camera& b) { b.SetEnabled(false); },
     [](Camera&, Camera&, Camera& b, test::TestEngine&) -> Camera* {
         b.SetEnabled(true);
         return nullptr;
     },
     'b'},
    {"ActivatedMidFrame", [](Camera&, Camera&, Camera& b) { b.gameObject().SetActive(false); },
     [](Camera&, Camera&, Camera& b, test::TestEngine&) -> Camera* {
         b.gameObject().SetActive(true);
         return nullptr;
     },
     'b'},
    {"DeeperAfterwards",
     {},
     [](Camera&, Camera& a, Camera&, test::TestEngine&) -> Camera* {
         // Depth is assigned directly, not through a call such as SetEnabled, and the next answer
         // must still follow it: 3 beats b's 0.
         a.depth = 3;
         return nullptr;
     },
     'a'},
    {"Added", {}, [](Camera&, Camera&, Camera&, test::TestEngine& run) { return AddCamera(run, "D"); }, 'n'},
    {"AddedToAnInactiveObjectThenActivated",
     {},
     [](Camera&, Camera&, Camera&, test::TestEngine& run) {
         GameObject& object = run.scene().CreateObject("D");
         // Done before the camera is added, so that the camera starts out on an inactive object.
         object.SetActive(false);
         Camera* made = &object.AddComponent<Camera>();
         // Asks once more while the object is inactive. If the new camera is already the answer,
         // returning null keeps the test from reaching 'n', so it fails. The cast is needed
         // because both returns must deduce the same type, and a bare nullptr would not be a
         // Camera*.
         if (Camera::LastDrawing(run.scene(), kLayer) == made) return static_cast<Camera*>(nullptr);
         object.SetActive(true);
         return made;
     },
     'n'},
    {"DestroyedThisFrame",
     {},
     [](Camera&, Camera&, Camera& b, test::TestEngine& run) -> Camera* {
         // No step follows, so b must drop out in the very frame in which it is destroyed.
         run.scene().Destroy(b.gameObject());
         return nullptr;
     },
     'a'},
    {"ComponentDestroyedThisFrame",
     {},
     [](Camera&, Camera&, Camera& b, test::TestEngine& run) -> Camera* {
         // Destroys the component alone; the object B is not passed to Destroy.
         run.scene().Destroy(b);
         return nullptr;
     },
     'a'},
    {"DestroyedThenReplaced",
     {},
     [](Camera&, Camera&, Camera& b, test::TestEngine& run) {
         run.scene().Destroy(b.gameObject());
         // Lets a frame pass before D is made, so the replacement comes after the destruction and
         // not beside it.
         run.Step();
         return AddCamera(run, "D");
     },
     'n'},
    {"AllDestroyed",
     {},
     [](Camera& c, Camera& a, Camera& b, test::TestEngine& run) -> Camera* {
         for (Camera* each : {&c, &a, &b}) run.scene().Destroy(each->gameObject());
         // From here on the references c, a and b must not be used.
         run.Step();
         return nullptr;
     },
     '-'},
};
INSTANTIATE_TEST_SUITE_P(Changes, CameraLastDrawingChangeTest, testing::ValuesIn(kCameraChanges), test::LabelName{});

TEST_F(CameraTest, TheLookedAtPointIsTheViewCentreAtItsDistance) {
    const glm::vec3 v = camera->WorldToViewportPoint({0, 0, 0});
    // Viewport coordinates run from 0 to 1 across the view, so its centre is 0.5 on both axes.
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    // The length of (0, 14, -9) is about 16.64. On the view axis, depth and straight-line distance
    // are equal, so this point fits either reading of z.
    EXPECT_NEAR(v.z, glm::length(glm::vec3(0, 14, -9)), 1e-4f);
}

TEST_F(CameraTest, ViewportAndWorldRoundTrip) {
    // Some points lie just outside the view, such as x -0.05 or y 1.05, so neither conversion may
    // clamp to the 0 to 1 range.
    const glm::vec3 points[] = {{0, 0, 10}, {1, 0.5f, 20}, {-0.05f, 0.3f, 16}, {1.05f, -0.05f, 5}, {0.25f, 1.05f, 30}};
    for (const glm::vec3& viewport : points) {
        const glm::vec3 world = camera->ViewportToWorldPoint(viewport);
        const glm::vec3 back = camera->WorldToViewportPoint(world);
        EXPECT_NEAR(back.x, viewport.x, 1e-4f);
        EXPECT_NEAR(back.y, viewport.y, 1e-4f);
        // The tolerance is ten times wider than for x and y because depth goes up to 30 while they
        // stay near 1.
        EXPECT_NEAR(back.z, viewport.z, 1e-3f);
    }
}

TEST_F(CameraTest, RightAndUpInTheViewAreRightAndFarOnTheGround) {
    // Looking down from the front: the upper edge of the view is further away (+z), the right edge is +x.
    EXPECT_GT(camera->ViewportToWorldPoint({0.5f, 1.0f, 16}).z, camera->ViewportToWorldPoint({0.5f, 0.0f, 16}).z);
    // Looking along +z with y up, a right-handed view would put +x on the left, so this holds the
    // camera to the left-handed choice. Only the order of two points at one depth is compared, so
    // the field of view does not matter.
    EXPECT_GT(camera->ViewportToWorldPoint({1.0f, 0.5f, 16}).x, camera->ViewportToWorldPoint({0.0f, 0.5f, 16}).x);
}

TEST_F(CameraTest, TheRayThroughTheScreenCentreIsTheForwardAxis) {
    const Screen& screen = run.engine.screen();
    // The sizes become floats before they are halved, since integer division would put the centre
    // of an odd size half a pixel off.
    const Ray ray =
        camera->ScreenPointToRay({static_cast<float>(screen.width) / 2.0f, static_cast<float>(screen.height) / 2.0f});
    // Between unit vectors a dot product of 1 means the same direction.
    EXPECT_NEAR(glm::dot(ray.direction, camera->transform().forward()), 1.0f, 1e-5f);
    // Compared exactly: the ray starts at the camera's own position, not at some distance in front
    // of it.
    EXPECT_EQ(ray.origin, camera->transform().position());
    // Ties the two conversions together: the ray through viewport (1, 1) must point at the world
    // point found for that corner at depth 10.
    const glm::vec3 corner = camera->ViewportToWorldPoint({1, 1, 10});
    const Ray toCorner = camera->ViewportPointToRay({1, 1});
    EXPECT_NEAR(glm::dot(toCorner.direction, glm::normalize(corner - ray.origin)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace gw
