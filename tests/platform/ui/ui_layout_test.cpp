// UI layout: anchors, pivots, nesting, scale and rotation, the canvas scaler,
// world-space canvases and the world-to-canvas conversion.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/render/camera.h"
#include "platform/scene/layers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_extensions.h"
#include "platform/ui/ui_test_support.h"
#include "support/test_engine.h"

namespace gw {
namespace {

constexpr float kEps = 1e-3f;

void ExpectNear(glm::vec2 actual, glm::vec2 expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

struct LayoutCase {
    const char* label;
    glm::vec2 anchorMin;
    glm::vec2 anchorMax;
    glm::vec2 pivot;
    glm::vec2 anchoredPosition;
    glm::vec2 sizeDelta;
    Rect rect;            // own units
    glm::vec2 screenMin;  // lower-left screen corner
    glm::vec2 screenMax;  // upper-right screen corner
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.label; }

class RectLayoutTest : public testing::TestWithParam<LayoutCase> {};

// The parent is a screen-space canvas on 540x960: 1080x1920 units, pivot in the centre.
TEST_P(RectLayoutTest, PlacesTheRectAgainstTheCanvas) {
    const LayoutCase& c = GetParam();
    test::TestEngine run;
    Canvas& canvas = test::MakeCanvas(run.scene(), "Canvas");
    GameObject& box = test::MakeBox(canvas.gameObject(), "Box", {}, {});
    RectTransform& rt = test::Get<RectTransform>(box);
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;

    const Rect r = rt.rect();
    ExpectNear(r.min, c.rect.min);
    ExpectNear(r.size, c.rect.size);
    const std::array<glm::vec2, 4> screen = rt.GetScreenCorners();
    ExpectNear(screen[0], c.screenMin);
    ExpectNear(screen[1], {c.screenMin.x, c.screenMax.y});
    ExpectNear(screen[2], c.screenMax);
    ExpectNear(screen[3], {c.screenMax.x, c.screenMin.y});
    // The hit test agrees with the corners, just inside and just outside.
    EXPECT_TRUE(rt.Contains(c.screenMin + glm::vec2(0.25f)));
    EXPECT_TRUE(rt.Contains(c.screenMax - glm::vec2(0.25f)));
    EXPECT_FALSE(rt.Contains(c.screenMin - glm::vec2(0.25f)));
    EXPECT_FALSE(rt.Contains(c.screenMax + glm::vec2(0.25f)));
}

const LayoutCase kLayoutCases[] = {
    {"point anchor, centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     {{-100, -50}, {200, 100}},
     {220, 455},
     {320, 505}},
    {"full stretch fills the canvas",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {{-540, -960}, {1080, 1920}},
     {0, 0},
     {540, 960}},
    {"stretch with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-100, -200},
     {{-490, -860}, {980, 1720}},
     {25, 50},
     {515, 910}},
    {"lower-left corner with offset",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {100, 50},
     {{0, 0}, {100, 50}},
     {5, 10},
     {55, 35}},
    {"upper-right corner inset",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -10},
     {100, 100},
     {{-100, -100}, {100, 100}},
     {485, 905},
     {535, 955}},
    {"top bar stretched across",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, 0},
     {0, 200},
     {{-540, -200}, {1080, 200}},
     {0, 860},
     {540, 960}},
    {"pivot at its upper left",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 1},
     {100, -50},
     {200, 100},
     {{0, -100}, {200, 100}},
     {320, 405},
     {420, 455}},
    {"stretched anchors move the pivot point",
     {0.25f, 0.5f},
     {0.75f, 0.5f},
     {0, 0.5f},
     {0, 0},
     {0, 40},
     {{0, -20}, {540, 40}},
     {135, 470},
     {405, 490}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RectLayoutTest, testing::ValuesIn(kLayoutCases));

class NestedLayoutTest : public testing::Test {
protected:
    NestedLayoutTest() {
        canvas = &test::MakeCanvas(run.scene(), "Canvas");
        window = &test::MakeBox(canvas->gameObject(), "Window", {100, 0}, {400, 400});
        button = &test::MakeBox(*window, "Button", {}, {});
        RectTransform& rt = test::Get<RectTransform>(*button);
        // Lower-right corner of the window, 20 units in.
        rt.anchorMin = rt.anchorMax = {1, 0};
        rt.pivot = {1, 0};
        rt.anchoredPosition = {-20, 20};
        rt.sizeDelta = {100, 60};
    }
    RectTransform& rt(GameObject* o) { return test::Get<RectTransform>(*o); }

    test::TestEngine run;
    Canvas* canvas = nullptr;
    GameObject* window = nullptr;
    GameObject* button = nullptr;
};

TEST_F(NestedLayoutTest, ChildSitsInItsParentsRect) {
    // Window spans canvas x -100..300, y -200..200; the button x 180..280, y -180..-120.
    const std::array<glm::vec2, 4> s = rt(button).GetScreenCorners();
    ExpectNear(s[0], test::ToScreen({180, -180}));
    ExpectNear(s[2], test::ToScreen({280, -120}));
    ExpectNear(rt(button).rect().size, {100, 60});
}

TEST_F(NestedLayoutTest, ParentSizeChangesReachTheChildAtOnce) {
    rt(window).sizeDelta = {600, 400};
    ExpectNear(rt(button).GetScreenCorners()[2], test::ToScreen({380, -120}));
}

TEST_F(NestedLayoutTest, ObjectWithoutRectTransformFillsItsParent) {
    GameObject& plain = run.scene().CreateObject("Plain", &window->transform());
    const std::array<glm::vec2, 4> s = UIScreenCorners(plain);
    ExpectNear(s[0], test::ToScreen({-100, -200}));
    ExpectNear(s[2], test::ToScreen({300, 200}));
}

// Every level of a deep tree counts, whether the path down to it fits the placement's room on the stack or not.
TEST(DeepLayout, EachLevelAddsItsOffsetAtAnyDepth) {
    for (const float depth : {30.0f, 31.0f, 32.0f, 33.0f, 40.0f}) {
        test::TestEngine run;
        Canvas& canvas = test::MakeCanvas(run.scene(), "Canvas");
        GameObject* parent = &canvas.gameObject();
        for (float level = 0.0f; level < depth; level += 1.0f) {
            parent = &test::MakeBox(*parent, "Level", {10, 0}, {0, 0});
            RectTransform& rt = test::Get<RectTransform>(*parent);
            rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0.5f};  // each one centred on the last, 10 along
        }
        // With the canvas, the box is depth + 1 deep.
        ExpectNear(test::Get<RectTransform>(*parent).GetScreenCorners()[0], test::ToScreen({10.0f * depth, 0.0f}));
    }
}

// A window opening from a tiny scale is hit where it is drawn, not at full size.
TEST_F(NestedLayoutTest, ScaledParentShrinksTheHitArea) {
    const glm::vec2 buttonCentre = test::ToScreen({230, -150});
    EXPECT_TRUE(rt(button).Contains(buttonCentre));

    window->transform().SetLocalScale(glm::vec3(0.01f));
    // The window shrinks about its pivot, canvas (100, 0); the button moves in
    // to (100 + 1.3, -1.5) and is one unit wide.
    EXPECT_FALSE(rt(button).Contains(buttonCentre));
    EXPECT_FALSE(rt(window).Contains(test::ToScreen({100 + 150, 0})));
    EXPECT_TRUE(rt(button).Contains(test::ToScreen({101.3f, -1.5f})));
    ExpectNear(rt(button).GetScreenCorners()[2], test::ToScreen({101.8f, -1.2f}));
    // The rect in its own units is not scaled.
    ExpectNear(rt(button).rect().size, {100, 60});

    window->transform().SetLocalScale(glm::vec3(0.0f));
    EXPECT_FALSE(rt(button).Contains(test::ToScreen({100, 0})));
}

TEST_F(NestedLayoutTest, ScaleOnItselfAndParentsMultiplies) {
    window->transform().SetLocalScale(glm::vec3(0.5f));
    button->transform().SetLocalScale(glm::vec3(0.5f, 2.0f, 1.0f));
    // Button pivot at window-local (180, -180), i.e. canvas (190, -90); its
    // rect spans 0.25 x 1.0 of its size from there, leftwards and upwards.
    const std::array<glm::vec2, 4> s = rt(button).GetScreenCorners();
    ExpectNear(s[0], test::ToScreen({190 - 25, -90}));
    ExpectNear(s[2], test::ToScreen({190, -90 + 60}));
}

TEST_F(NestedLayoutTest, RotatedParentTurnsTheHitArea) {
    window->transform().SetLocalEulerAngles({0, 0, 90});
    // A quarter turn counter-clockwise about canvas (100, 0): the button's
    // centre, window-local (130, -150), goes to canvas (100 + 150, 130).
    EXPECT_TRUE(rt(button).Contains(test::ToScreen({250, 130})));
    EXPECT_FALSE(rt(button).Contains(test::ToScreen({230, -150})));
}

struct ScalerCase {
    int width;
    int height;
    float scale;
    glm::vec2 size;
};

void PrintTo(const ScalerCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class CanvasScalerTest : public testing::TestWithParam<ScalerCase> {};

// The whole 1080x1920 reference fits; the looser axis gets the extra room.
TEST_P(CanvasScalerTest, ReferenceFitsTheScreen) {
    const ScalerCase& c = GetParam();
    test::TestEngine run;
    run.engine.screen().width = c.width;
    run.engine.screen().height = c.height;
    Canvas& canvas = test::MakeCanvas(run.scene(), "Canvas");
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
    const Rect r = canvas.rect();
    ExpectNear(r.size, c.size, 0.01f);
    ExpectNear(r.min, -0.5f * c.size, 0.01f);  // pivot in the centre
    ExpectNear(test::Get<RectTransform>(canvas).rect().size, c.size, 0.01f);
    // The canvas rect covers the screen exactly.
    const std::array<glm::vec2, 4> s = test::Get<RectTransform>(canvas).GetScreenCorners();
    ExpectNear(s[0], {0, 0}, 0.01f);
    ExpectNear(s[2], {static_cast<float>(c.width), static_cast<float>(c.height)}, 0.01f);
}

const ScalerCase kScalerCases[] = {
    {540, 960, 0.5f, {1080, 1920}},            // same shape, half size
    {1080, 1920, 1.0f, {1080, 1920}},          // the reference itself
    {2160, 3840, 2.0f, {1080, 1920}},          // same shape, double size
    {1080, 2400, 1.0f, {1080, 2400}},          // taller phone: width decides, more height
    {1440, 1920, 1.0f, {1440, 1920}},          // squatter tablet: height decides, more width
    {1920, 1080, 0.5625f, {3413.333f, 1920}},  // landscape
};

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScalerTest, testing::ValuesIn(kScalerCases));

TEST(CanvasScaler, FollowsTheScreenWhenItChanges) {
    test::TestEngine run;
    Canvas& canvas = test::MakeCanvas(run.scene(), "Canvas");
    GameObject& box = test::MakeBox(canvas.gameObject(), "Box", {}, {});
    test::Get<RectTransform>(box).Stretch();
    run.engine.screen().width = 1080;
    run.engine.screen().height = 1920;
    ExpectNear(test::Get<RectTransform>(box).GetScreenCorners()[2], {1080, 1920});
}

// A 2x1 world-unit panel 10 units in front of a camera at the origin.
class WorldCanvasTest : public testing::Test {
protected:
    WorldCanvasTest() {
        GameObject& cam = run.scene().CreateObject("Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<Camera>();
        canvas = &test::MakeCanvas(run.scene(), "WorldCanvas");
        canvas->renderMode = RenderMode::WorldSpace;
        canvas->transform().SetLocalPosition({0, 0, 10});
        canvas->transform().SetLocalScale(glm::vec3(0.01f));
        test::Get<RectTransform>(*canvas).sizeDelta = {200, 100};
        panel = &test::Get<RectTransform>(*canvas);
    }

    test::TestEngine run;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
};

TEST_F(WorldCanvasTest, HitThroughTheCamera) {
    const glm::vec2 centre{270, 480};
    // Ten units away one world unit spans 480 / (10 tan 30deg) = 83.1 pixels.
    EXPECT_TRUE(panel->Contains(centre));
    EXPECT_TRUE(panel->Contains(centre + glm::vec2(75, 35)));
    EXPECT_FALSE(panel->Contains(centre + glm::vec2(90, 0)));
    EXPECT_FALSE(panel->Contains(centre + glm::vec2(0, 45)));
    const std::array<glm::vec2, 4> s = panel->GetScreenCorners();
    ExpectNear(s[2] - centre, {83.14f, 41.57f}, 0.05f);
    ExpectNear(glm::vec2(panel->GetWorldCorners()[2]), {1.0f, 0.5f});
}

TEST_F(WorldCanvasTest, NotHitBehindTheCameraOrWithoutOne) {
    canvas->transform().SetLocalPosition({0, 0, -10});
    EXPECT_FALSE(panel->Contains({270, 480}));
    canvas->transform().SetLocalPosition({0, 0, 10});
    camera->cullingMask = ~Layers::Bit(canvas->gameObject().layer());
    EXPECT_FALSE(panel->Contains({270, 480}));
    // An explicit camera need not draw the canvas's layer.
    canvas->worldCamera = *camera;
    EXPECT_TRUE(panel->Contains({270, 480}));
}

TEST_F(WorldCanvasTest, EdgeOnPanelIsNotHit) {
    canvas->transform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(panel->Contains({270, 480}));
}

class WorldToCanvasTest : public WorldCanvasTest {
protected:
    RectTransform& screenCanvas() {
        if (!screen) screen = &test::Get<RectTransform>(test::MakeCanvas(run.scene(), "Hud"));
        return *screen;
    }
    RectTransform* screen = nullptr;
};

TEST_F(WorldToCanvasTest, ViewCentreAndCornerOnACentredCanvas) {
    const glm::vec2 s = screenCanvas().rect().size;  // 1080 x 1920
    ExpectNear(UIExtensions::WorldToCanvasPosition(screenCanvas(), *camera, {0, 0, 10}), {0, 0});
    const glm::vec3 upperRight = camera->ViewportToWorldPoint({1, 1, 10});
    ExpectNear(UIExtensions::WorldToCanvasPosition(screenCanvas(), *camera, upperRight), s * 0.5f, 0.05f);
    const glm::vec3 lowerLeft = camera->ViewportToWorldPoint({0, 0, 25});
    ExpectNear(UIExtensions::WorldToCanvasPosition(screenCanvas(), *camera, lowerLeft), -s * 0.5f, 0.05f);
}

TEST_F(WorldToCanvasTest, ScreenCanvasWorldCornersLieOnItsCameraPlane) {
    Canvas& hud = test::Get<Canvas>(screenCanvas());
    hud.worldCamera = *camera;
    hud.planeDistance = 50;
    const std::array<glm::vec3, 4> world = screenCanvas().GetWorldCorners();
    const glm::vec3 expected[] = {camera->ViewportToWorldPoint({0, 0, 50}), camera->ViewportToWorldPoint({0, 1, 50}),
                                  camera->ViewportToWorldPoint({1, 1, 50}), camera->ViewportToWorldPoint({1, 0, 50})};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(world[i].x, expected[i].x, kEps) << i;
        EXPECT_NEAR(world[i].y, expected[i].y, kEps) << i;
        EXPECT_NEAR(world[i].z, expected[i].z, kEps) << i;
    }
}

TEST_F(WorldToCanvasTest, OffCentrePivotShiftsTheResult) {
    // The world canvas's rect is 200x100 with its pivot moved to the lower left.
    panel->pivot = {0, 0};
    ExpectNear(UIExtensions::WorldToCanvasPosition(*panel, *camera, {0, 0, 10}), {100, 50});
}

// Root canvases draw lowest sorting order first; equal orders keep the order
// the canvases were made in, whether asked for a new list or into a kept one.
TEST(CanvasDrawOrder, RootCanvasesSortByOrderAndKeepCreationOrderForTies) {
    test::TestEngine run;
    const int orders[] = {2, 0, 1, 0, 2, -1, 0};
    std::vector<Canvas*> made;
    for (int i = 0; i < 7; ++i) {
        made.push_back(&test::MakeCanvas(run.scene(), "Canvas" + std::to_string(i), orders[i]));
    }
    const std::vector<Canvas*> expected{made[5], made[1], made[3], made[6], made[2], made[0], made[4]};
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(run.scene()), expected);
    std::vector<Canvas*> kept{made[0]};  // what a previous frame left there goes
    Canvas::RootCanvasesInDrawOrder(run.scene(), kept);
    EXPECT_EQ(kept, expected);
}

}  // namespace
}  // namespace gw
