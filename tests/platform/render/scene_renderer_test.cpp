// The scene renderer on the offscreen window: lighting, culling, batching, uploads, blending, lines, particles,
// cameras.
#include "platform/render/scene_renderer.h"

#include <epoxy/gl.h>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/app/window.h"
#include "platform/inject/template.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene.h"
#include "support/param_name.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// The window, the engine's screen and every pixel lookup share this size. Row counts in the tests,
// such as 55 rows for one unit at 5 away, are worked out from the height and change with it.
constexpr int kWidth = 180;
constexpr int kHeight = 320;
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr Color kGrey{0.6f, 0.6f, 0.6f, 1.0f};
constexpr Color kSky{0.2f, 0.3f, 0.4f, 1.0f};  // every test camera's background

// Channels are ints, so differences can be negative and sums can pass 255. The colour tests ask
// for one strong and two weak channels instead of exact values, because lighting scales what a lit
// face shows.
struct Rgb {
    int r = 0, g = 0, b = 0;
    int sum() const { return r + g + b; }
    // The main channel well up even on a face turned from the light.
    bool IsRed() const { return r > 100 && g < 60 && b < 60; }
    bool IsGreen() const { return g > 100 && r < 60 && b < 60; }
    bool IsBlue() const { return b > 100 && r < 60 && g < 60; }
    // Compares channel by channel, so errors in two channels cannot cancel out as they could in
    // sum(). The default of 3 leaves room for rounding.
    bool Near(Rgb o, int tolerance = 3) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
    }
    friend std::ostream& operator<<(std::ostream& os, Rgb c) { return os << c.r << "," << c.g << "," << c.b; }
};

// Clamps and rounds to the nearest byte: kSky's 0.2, 0.3 and 0.4 become 51, 77 and 102.
Rgb ToRgb(Color c) {
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

// A frame read back from the window, rows top first like a screenshot; y counts from the top.
struct Frame {
    std::vector<std::uint8_t> rgba;
    // Four bytes a pixel, row by row: (90, 160) starts at byte (160 * 180 + 90) * 4 = 115560.
    // There is no range check, so callers must stay inside the frame.
    Rgb At(int x, int y) const {
        const auto i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    Rgb Centre() const { return At(kWidth / 2, kHeight / 2); }
};

// Each test gets its own engine, window and renderer. Cases build objects in scene(), call Draw,
// then look at pixels of the returned frame and at the renderer's stats for that draw.
class SceneRendererTest : public testing::Test {
protected:
    // The final 0 keeps a driver already set in the environment, so the tests can be run in a
    // visible window. It has to be set before the first window opens.
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    void SetUp() override {
        std::string error;
        // The window comes first because SceneRenderer::Create needs a current GL context. The
        // fatal assertions keep the test body from running with a null window or renderer.
        window_ = Window::Open(WindowSettings{"Renderer", kWidth, kHeight}, error);
        ASSERT_NE(window_, nullptr) << error;
        renderer_ = SceneRenderer::Create(error);
        ASSERT_NE(renderer_, nullptr) << error;
        // Tests turn WorldToScreenPoint results straight into frame pixels, which needs the
        // engine's screen to be as large as the frame.
        run_.engine.screen() = {kWidth, kHeight};
        // Most cases look at plain colours: no shadows on the background.
        renderer_->lighting().blobShadows = false;
    }

    void TearDown() override {
        renderer_.reset();  // while the context is still current
        window_.reset();
    }

    Scene& scene() { return run_.scene(); }

    // The target must differ from the position, since the direction is normalized. Cameras made
    // with the default depth tie, and then scene order decides which draws later.
    Camera& MakeCamera(glm::vec3 position, glm::vec3 target, int depth = 0, const std::string& name = "Camera") {
        GameObject& object = scene().CreateObject(name);
        object.transform().SetPosition(position);
        const glm::vec3 forward = target - position;
        // World up cannot orient a camera looking almost straight up or down, so within about 8
        // degrees of vertical +z becomes the top of the picture. From (0, 5, -0.5) to the origin,
        // for example, y is -0.995.
        const bool vertical = std::abs(glm::normalize(forward).y) > 0.99f;
        object.transform().LookAt(target, vertical ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
        Camera& camera = object.AddComponent<Camera>();
        camera.depth = depth;
        camera.backgroundColor = kSky;
        return camera;
    }

    // Each object gets its own mesh and material, as the unit templates do.
    MeshRenderer& MakeShape(std::shared_ptr<Mesh> mesh, glm::vec3 position, Color color) {
        // The name is read here, before the mesh is moved into the filter below; afterwards the
        // pointer is empty.
        GameObject& object = scene().CreateObject(mesh->name);
        object.transform().SetPosition(position);
        object.AddComponent<MeshFilter>(std::move(mesh));
        auto material = std::make_shared<Material>("Lit");
        material->color = color;
        return object.AddComponent<MeshRenderer>(std::move(material));
    }
    // The box is centred on its position, so the default size at z = 5 has its near face at z = 4.
    MeshRenderer& MakeBox(glm::vec3 position, Color color, float size = 2.0f) {
        return MakeShape(Mesh::Box(glm::vec3(size)), position, color);
    }

    // Clears to black, renders the scene and reads the pixels back before EndFrame. Black is not
    // the test cameras' background, so a frame no camera touched can be told apart from an empty
    // view.
    Frame Draw() {
        window_->BeginFrame(0.0f, 0.0f, 0.0f);
        renderer_->Render(scene(), kWidth, kHeight);
        std::string error;
        Frame frame{window_->ReadPixels(0, 0, kWidth, kHeight, error)};
        window_->EndFrame();
        EXPECT_FALSE(frame.rgba.empty()) << error;
        frame.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);  // a failed read shows as black
        return frame;
    }

    static Rgb Background() { return ToRgb(kSky); }

    test::TestEngine run_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<SceneRenderer> renderer_;
};

// Drives the frame by hand because the screenshot has to be saved between Render and EndFrame,
// which Draw does not allow. It also checks the file's row order and colours through an
// independent decoder.
TEST_F(SceneRendererTest, LitBoxShowsRedInTheMiddleOfAScreenshotAndBackgroundAtTheCorners) {
    MakeCamera({0, 0, 0}, {0, 0, 5});
    MakeBox({0, 0, 5}, kRed);
    window_->BeginFrame(0.0f, 0.0f, 0.0f);
    renderer_->Render(scene(), kWidth, kHeight);
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(window_->SaveScreenshot(dir.File("box.png"), error)) << error;
    window_->EndFrame();

    int w = 0, h = 0, channels = 0;
    // The last argument asks for three channels whatever the file holds, which is why the lookup
    // below steps by 3 and not 4. The pointer frees the pixels with the library's own function.
    std::unique_ptr<unsigned char, decltype(&stbi_image_free)> pixels(
        stbi_load(dir.File("box.png").c_str(), &w, &h, &channels, 3), stbi_image_free);
    ASSERT_NE(pixels, nullptr);
    const auto at = [&](int x, int y) {
        const unsigned char* p =
            pixels.get() +
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(at(w / 2, h / 2).IsRed()) << at(w / 2, h / 2);
    // The camera's background, not the colour the window cleared to.
    for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
        EXPECT_TRUE(at(x, y).Near(Background())) << at(x, y) << " at " << x << "," << y;
    }
    // Six faces of two triangles each, all in a single call.
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    EXPECT_EQ(renderer_->stats().triangles, 12);
}

TEST_F(SceneRendererTest, TheLitSideFacesTheLight) {
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 5});
    MakeShape(Mesh::Sphere(1.5f, 32, 24), {0, 0, 5}, kGrey);
    // Both points lie just inside the front of the sphere, 1.28 from its centre with a radius of
    // 1.5, so their pixels fall on its left and right halves.
    const glm::vec3 left = camera.WorldToScreenPoint({-1.0f, 0, 4.2f});
    const glm::vec3 right = camera.WorldToScreenPoint({1.0f, 0, 4.2f});
    const auto brightness = [&](const Frame& f, glm::vec3 p) {
        // Screen points count y from the bottom and frames from the top, so the row is flipped: y
        // = 0 is row 319.
        return f.At(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y)).sum();
    };

    renderer_->lighting().lightDirection = {-1.0f, 0.0f, 0.3f};  // travelling left: lights the right side
    const Frame fromRight = Draw();
    renderer_->lighting().lightDirection = {1.0f, 0.0f, 0.3f};
    const Frame fromLeft = Draw();
    // The two sides are compared within one frame, and both directions of the light are tried, so
    // neither a fixed bright side nor an overall change of brightness can pass.
    EXPECT_GT(brightness(fromRight, right), brightness(fromRight, left) + 60);
    EXPECT_GT(brightness(fromLeft, left), brightness(fromLeft, right) + 60);
}

struct FacingCase {
    const char* label;
    glm::vec3 camera;
    glm::vec3 scale;
    bool visible;
};
// GoogleTest calls this to print a parameter. Without it a failing case would be shown as raw
// bytes.
void PrintTo(const FacingCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface only adds the parameter. The fixture already derives from testing::Test,
// which TestWithParam would bring in a second time.
class SceneRendererFacingTest : public SceneRendererTest, public testing::WithParamInterface<FacingCase> {};

// A plane faces +y: only its front is drawn, also when a negative scale mirrors it.
TEST_P(SceneRendererFacingTest, OnlyFrontFacesAreDrawn) {
    const FacingCase& c = GetParam();
    MakeCamera(c.camera, {0, 0, 0});
    MeshRenderer& plane = MakeShape(Mesh::Plane(4.0f), {0, 0, 0}, kRed);
    // A negative scale on one axis reverses the winding of the triangles on screen. Culling that
    // ignored this would hide the mirrored plane from above and show it from below.
    plane.transform().SetLocalScale(c.scale);
    const Rgb centre = Draw().Centre();
    EXPECT_EQ(centre.IsRed(), c.visible) << centre;
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneRendererFacingTest,
                         testing::Values(FacingCase{"FromAbove", {0, 5, -0.5f}, {1, 1, 1}, true},
                                         FacingCase{"FromBelow", {0, -5, -0.5f}, {1, 1, 1}, false},
                                         FacingCase{"MirroredFromAbove", {0, 5, -0.5f}, {-1, 1, 1}, true},
                                         FacingCase{"MirroredFromBelow", {0, -5, -0.5f}, {1, 1, -1}, false}),
                         test::LabelName());

// 300 units of three kinds and 40 gears, each with its own mesh and material copy.
void BuildCrowd(const std::function<MeshRenderer&(std::shared_ptr<Mesh>, glm::vec3, Color)>& make, int enemies) {
    const float sizes[3] = {0.45f, 0.55f, 0.75f};
    for (int i = 0; i < enemies; ++i) {
        const float size = sizes[i % 3];
        // A grid of 20 columns and 15 rows, so 300 objects have a place each. Number 47 is in
        // column 7 and row 2, at x = -3 and z = -5.
        const glm::vec3 at(static_cast<float>(i % 20) - 10.0f, 0.5f, static_cast<float>(i / 20 % 15) - 7.0f);
        MeshRenderer& r =
            make(Mesh::Box({size, size * 1.6f, size}), at, {0.2f + 0.002f * static_cast<float>(i), 0.5f, 0.4f, 1});
        // Every 7th body glows and every 11th has its slider set, mixed through all three sizes.
        // Such per-object differences must not cost a draw call for each object.
        if (i % 7 == 0) {
            r.material().EnableKeyword("_EMISSION");
            r.material().SetColor("_EmissionColor", {5, 5, 5, 5});
        }
        if (i % 11 == 0) r.material().SetFloat("_Slider", 0.5f);
    }
    for (int i = 0; i < 40; ++i) {
        const glm::vec3 at(static_cast<float>(i % 10) - 5.0f, 0.0f, static_cast<float>(i / 10) - 2.0f);
        make(Mesh::Cylinder(0.6f, 0.3f, 32), at, {0.1f * static_cast<float>(i % 8), 0.6f, 0.9f, 1});
    }
}

TEST_F(SceneRendererTest, RepeatedMeshesDrawInstancedAndCountTheirTriangles) {
    // From 40 up with a 60 degree view, about 23 units show above and below the middle and 13 to
    // each side. The crowd spans x from -10 to 9, so nothing is culled and the triangle count is
    // exact.
    MakeCamera({0, 40, -0.01f}, {0, 0, 0});
    const auto make = [this](std::shared_ptr<Mesh> m, glm::vec3 at, Color c) -> MeshRenderer& {
        return MakeShape(std::move(m), at, c);
    };
    BuildCrowd(make, 300);
    const int cylinderTriangles = static_cast<int>(Mesh::Cylinder(0.6f, 0.3f, 32)->triangleCount());
    const int boxTriangles = static_cast<int>(Mesh::Box()->triangleCount());

    Draw();
    const RenderStats first = renderer_->stats();
    // 340 objects with 340 meshes and materials of their own have to fit into 20 calls.
    EXPECT_LE(first.drawCalls, 20);
    EXPECT_EQ(first.triangles, 300 * boxTriangles + 40 * cylinderTriangles);
    // The cache goes by contents, not by mesh object, so equal boxes made separately share one
    // entry.
    EXPECT_EQ(renderer_->cachedMeshCount(), 4u) << "three box sizes and one cylinder";

    // More of the same kinds cost triangles, not draw calls.
    BuildCrowd(make, 300);
    Draw();
    // The second crowd must join the existing batches, so the number of calls is compared exactly
    // and not with the limit of 20.
    EXPECT_EQ(renderer_->stats().drawCalls, first.drawCalls);
    EXPECT_EQ(renderer_->stats().triangles, 2 * first.triangles);

    // Behind the camera: not drawn, not counted.
    MakeBox({0, 60, 0}, kRed);
    Draw();
    EXPECT_EQ(renderer_->stats().triangles, 2 * first.triangles);
}

struct SurfaceCase {
    const char* label;
    // Applied to the box's own material after a first frame has been drawn, so the renderer must
    // pick up a changed material from one frame to the next.
    std::function<void(Material&)> change;
    int brighter;  // +1 brighter than plain, 0 the same, -1 darker
    // An extra limit for cases that must end almost black, where being darker is not enough.
    bool black;
};
void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.label; }

class SceneRendererSurfaceTest : public SceneRendererTest, public testing::WithParamInterface<SurfaceCase> {};

TEST_P(SceneRendererSurfaceTest, EmissionAndSliderChangeTheColour) {
    const SurfaceCase& c = GetParam();
    MakeCamera({0, 0, 0}, {0, 0, 5});
    MeshRenderer& box = MakeBox({0, 0, 5}, {0.8f, 0.3f, 0.2f, 1});
    // The plain frame is the yardstick. Camera, box and light stay the same for the second one, so
    // any difference comes from the material.
    const Rgb plain = Draw().Centre();
    c.change(box.material());
    const Rgb changed = Draw().Centre();
    if (c.brighter > 0) {
        EXPECT_GT(changed.sum(), plain.sum() + 100) << changed << " vs " << plain;
    } else if (c.brighter == 0) {
        EXPECT_TRUE(changed.Near(plain)) << changed << " vs " << plain;
    } else {
        EXPECT_LT(changed.sum(), plain.sum() - 60) << changed << " vs " << plain;
    }
    if (c.black) {
        EXPECT_LT(changed.sum(), 15) << changed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneRendererSurfaceTest,
    testing::Values(SurfaceCase{"WhiteFlash",
                                [](Material& m) {
                                    // The glow needs both the keyword and a colour. At 5 it is far
                                    // above full brightness, so the face washes out to white
                                    // whatever its own colour.
                                    m.EnableKeyword("_EMISSION");
                                    m.SetColor("_EmissionColor", {5, 5, 5, 5});
                                },
                                1, false},
                    SurfaceCase{"FlashOver",
                                [](Material& m) {
                                    m.EnableKeyword("_EMISSION");
                                    // The keyword stays on and only the colour goes back to black,
                                    // which must look the same as no glow at all.
                                    m.SetColor("_EmissionColor", {0, 0, 0, 1});
                                },
                                0, false},
                    SurfaceCase{"EmissionColourWithoutKeyword",
                                [](Material& m) {
                                    // The same bright colour as in the first case, but without the
                                    // keyword it must have no effect.
                                    m.SetColor("_EmissionColor", {5, 5, 5, 5});
                                },
                                0, false},
                    SurfaceCase{"HalfSlider", [](Material& m) { m.SetFloat("_Slider", 0.5f); }, -1, false},
                    SurfaceCase{"FullSlider", [](Material& m) { m.SetFloat("_Slider", 1.0f); }, -1, true}),
    test::LabelName());

TEST_F(SceneRendererTest, UnlitShowsItsColourAsAuthored) {
    MakeCamera({0, 0, 0}, {0, 0, 5});
    MeshRenderer& box = MakeBox({0, 0, 5}, {0.5f, 0.25f, 0.75f, 1});
    // The shader's name alone switches lighting off. The colour should then arrive as plain bytes:
    // 0.5, 0.25 and 0.75 times 255 round to 128, 64 and 191.
    box.material().shader = "Unlit/Color";
    renderer_->lighting().lightIntensity = 3.0f;  // must not matter
    const Rgb centre = Draw().Centre();
    EXPECT_TRUE(centre.Near({128, 64, 191}, 3)) << centre;
}

struct EditCase {
    const char* label;
    // Changes the mesh in place after it has been drawn once, so buffers with the old contents
    // already exist.
    std::function<void(Mesh&)> edit;
    bool blue;  // else the centre shows the background
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.label; }

class SceneRendererEditTest : public SceneRendererTest, public testing::WithParamInterface<EditCase> {};

TEST_P(SceneRendererEditTest, AnEditedMeshIsUploadedAgain) {
    MakeCamera({0, 0, 0}, {0, 0, 5});
    // The test keeps its own pointer to the mesh the filter holds, so editing it here edits what
    // is drawn.
    auto mesh = Mesh::Box(glm::vec3(2.0f));
    MakeShape(mesh, {0, 0, 5}, Color::White());
    const Rgb before = Draw().Centre();
    // The background sums to 230, so more than 300 shows that the white box was really drawn.
    // Without this check the cases that end on the background could pass with nothing ever shown.
    ASSERT_GT(before.sum(), 300) << before;
    GetParam().edit(*mesh);
    const Rgb after = Draw().Centre();
    if (GetParam().blue) {
        EXPECT_TRUE(after.IsBlue()) << after;
    } else {
        EXPECT_TRUE(after.Near(Background())) << after;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneRendererEditTest,
                         testing::Values(EditCase{"Painted", [](Mesh& m) { m.Paint(kBlue); }, true},
                                         EditCase{"MovedInPlaceAndMarked",
                                                  [](Mesh& m) {
                                                      // The vertices move from -1..1 to 4..6, while at 5
                                                      // away only about 1.6 units show to each side. The
                                                      // array keeps its size, so the renderer has to be
                                                      // told of the change.
                                                      for (glm::vec3& v : m.vertices) v.x += 5.0f;
                                                      m.MarkChanged();
                                                  },
                                                  false},
                                         // New arrays of another size are noticed without MarkChanged.
                                         EditCase{"RebuiltAsAnotherShape",
                                                  [](Mesh& m) {
                                                      const auto other = Mesh::Cylinder(0.5f, 1.0f, 12);
                                                      m.vertices = other->vertices;
                                                      // Shifted out of view as in the case above, so the
                                                      // background at the centre means that the new arrays
                                                      // were used.
                                                      for (glm::vec3& v : m.vertices) v.x += 5.0f;
                                                      m.normals = other->normals;
                                                      m.uvs = other->uvs;
                                                      m.indices = other->indices;
                                                  },
                                                  false}),
                         test::LabelName());

TEST_F(SceneRendererTest, EditingOneOfTwoIdenticalMeshesLeavesTheOtherAlone) {
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 8});
    // Two separate meshes with equal contents, so they start out sharing one cache entry.
    auto left = Mesh::Box(glm::vec3(1.5f));
    auto right = Mesh::Box(glm::vec3(1.5f));
    MakeShape(left, {-1.5f, 0, 8}, Color::White());
    MakeShape(right, {1.5f, 0, 8}, Color::White());
    Draw();
    EXPECT_EQ(renderer_->cachedMeshCount(), 1u) << "identical contents share buffers";

    // Once the contents differ the left mesh needs buffers of its own. Writing the new colours
    // into the shared ones would turn the right box blue as well.
    left->Paint(kBlue);
    const Frame frame = Draw();
    const auto pixel = [&](glm::vec3 world) {
        const glm::vec3 p = camera.WorldToScreenPoint(world);
        return frame.At(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
    };
    // The near faces are at 8 - 0.75 = 7.25, so a point at 7.2 is just in front of each box and
    // projects onto its face.
    EXPECT_TRUE(pixel({-1.5f, 0, 7.2f}).IsBlue()) << pixel({-1.5f, 0, 7.2f});
    const Rgb other = pixel({1.5f, 0, 7.2f});
    EXPECT_TRUE(other.r > 150 && other.g > 150 && other.b > 150) << other;
    EXPECT_EQ(renderer_->cachedMeshCount(), 2u);
}

TEST_F(SceneRendererTest, BuffersOfDeadMeshesAreReleased) {
    MakeCamera({0, 0, 0}, {0, 0, 5});
    MakeBox({0, 0, 5}, kRed);
    std::size_t most = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // A different size each frame, so nothing can be shared.
        MeshRenderer& temporary = MakeBox({1, 1, 6}, kGreen, 0.5f + 0.01f * static_cast<float>(frame));
        Draw();
        most = std::max(most, renderer_->cachedMeshCount());
        // The box is drawn once, destroyed and then removed by Step, so each pass leaves one dead
        // mesh for the renderer to let go of.
        scene().Destroy(temporary.gameObject());
        run_.Step();
    }
    // Room for the lasting box, the current temporary one and one not yet released. Without any
    // release the count would climb to 61.
    EXPECT_LE(most, 3u);
    Draw();
    // After one more draw only the red box's buffers may remain.
    EXPECT_EQ(renderer_->cachedMeshCount(), 1u);
}

TEST_F(SceneRendererTest, TransparentMeshesBlendOverOpaqueOnesWhateverTheOrder) {
    MakeCamera({0, 0, 0}, {0, 0, 5});
    // Drawn in creation order, this box would blend with the sky before the red one exists. Depth
    // writes would then keep the red out, leaving red at 153 or less; without them the red box
    // would cover the white. The checks on red and green rule out both.
    MakeBox({0, 0, 3}, {1, 1, 1, 0.5f}, 1.0f);  // nearer, made first
    MakeBox({0, 0, 6}, kRed, 3.0f);
    const Rgb centre = Draw().Centre();
    // Half white over red: red stays high, the others rise to the middle.
    EXPECT_GT(centre.r, 180) << centre;
    EXPECT_GT(centre.g, 60) << centre;
    EXPECT_LT(centre.g, 220) << centre;
}

struct FogCase {
    const char* label;
    bool fog;
    bool red;  // else faded into the background
};
void PrintTo(const FogCase& c, std::ostream* os) { *os << c.label; }

class SceneRendererFogTest : public SceneRendererTest, public testing::WithParamInterface<FogCase> {};

TEST_P(SceneRendererFogTest, DistantObjectsFadeIntoTheBackground) {
    MakeCamera({0, 0, 0}, {0, 0, 5});
    // The near face is at 8 - 1.5 = 6.5, well past the fog's end at 4, so with fog on nothing of
    // the red may remain.
    MakeBox({0, 0, 8}, kRed, 3.0f);
    renderer_->lighting().fog = GetParam().fog;
    renderer_->lighting().fogStart = 2.0f;
    renderer_->lighting().fogEnd = 4.0f;
    const Rgb centre = Draw().Centre();
    if (GetParam().red) {
        EXPECT_TRUE(centre.IsRed()) << centre;
    } else {
        EXPECT_TRUE(centre.Near(Background())) << centre;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneRendererFogTest,
                         testing::Values(FogCase{"On", true, false}, FogCase{"Off", false, true}), test::LabelName());

TEST_F(SceneRendererTest, BlobShadowsDarkenTheGroundBesideAnObject) {
    Camera& camera = MakeCamera({0, 6, -4}, {0, 0, 0});
    MakeShape(Mesh::Plane(30.0f), {0, 0, 0}, kGrey);
    MakeBox({0, 0.5f, 0}, kRed, 1.0f);
    renderer_->lighting().lightDirection = {0, -1, 0};  // the blob right under the box
    // The box ends at z = -0.5, so this is bare ground 0.12 in front of it on the camera's side,
    // where the blob shows and the box does not hide it.
    const glm::vec3 beside = camera.WorldToScreenPoint({0.0f, 0.0f, -0.62f});
    const auto ground = [&](const Frame& f) {
        return f.At(static_cast<int>(beside.x), kHeight - 1 - static_cast<int>(beside.y));
    };

    // Drawn first without blobs, for the ground's own brightness and for the number of calls that
    // the blobs then add to.
    const Rgb plain = ground(Draw());
    const int plainCalls = renderer_->stats().drawCalls;
    renderer_->lighting().blobShadows = true;
    const Rgb shadowed = ground(Draw());
    EXPECT_LT(shadowed.sum(), plain.sum() - 30) << shadowed << " vs " << plain;
    EXPECT_EQ(renderer_->stats().drawCalls, plainCalls + 1) << "all blobs in one draw";
}

// Blobs fall on what casts none, not on what casts them: a box sunk halfway
// into the blob plane has its lower front, seen through the plane, inside its
// own blob's reach, and still shows it unshaded.
TEST_F(SceneRendererTest, BlobShadowsNeverDarkenAnObjectThatCastsOne) {
    Camera& camera = MakeCamera({0, 2, -6}, {0, 0, 0});
    MakeBox({0, 0, 0}, kRed);
    renderer_->lighting().lightDirection = {0, -1, 0};
    // The front face is at z = -1, and the point is 0.1 below the box's centre at height 0, so it
    // is on the half that lies under the blob plane.
    const glm::vec3 lowFront = camera.WorldToScreenPoint({0.0f, -0.1f, -1.0f});
    const auto box = [&](const Frame& f) {
        return f.At(static_cast<int>(lowFront.x), kHeight - 1 - static_cast<int>(lowFront.y));
    };
    const Rgb plain = box(Draw());
    // Makes sure that the sampled pixel is on the box; on the background the comparison below
    // would say nothing.
    ASSERT_TRUE(plain.IsRed()) << plain;
    renderer_->lighting().blobShadows = true;
    const Rgb withBlobs = box(Draw());
    EXPECT_NEAR(withBlobs.sum(), plain.sum(), 3) << withBlobs << " vs " << plain;
    EXPECT_EQ(renderer_->stats().triangles, 12 + 2) << "the blob is drawn";
}

// A blob is round: the ground darkens as much between the axes as on them at
// the same distance from its centre, and not at all just outside its reach.
TEST_F(SceneRendererTest, BlobShadowsAreRoundAndEndAtTheirReach) {
    Camera& camera = MakeCamera({0, 6, -4}, {0, 0, 0});
    MakeShape(Mesh::Plane(30.0f), {0, 0, 0}, kGrey);
    MakeBox({0, 0.5f, 0}, kRed, 1.0f);
    renderer_->lighting().lightDirection = {0, -1, 0};
    // Half the box's width times 1.6, plus 0.1, makes 0.9. This repeats the renderer's sizing, so
    // a change to the blob's size there has to be made here too.
    constexpr float kReach = 0.5f * 1.6f + 0.1f;  // a unit box's blob
    // Draws the scene without and with blobs and returns how much the sum of the channels fell at
    // one ground point. It sets the switch both times, so calls do not depend on each other.
    const auto darkening = [&](glm::vec2 direction, float distance) {
        const glm::vec2 at = glm::normalize(direction) * distance;
        const glm::vec3 screen = camera.WorldToScreenPoint({at.x, 0.0f, at.y});
        const auto ground = [&](const Frame& f) {
            return f.At(static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y));
        };
        renderer_->lighting().blobShadows = false;
        const Rgb plain = ground(Draw());
        renderer_->lighting().blobShadows = true;
        return plain.sum() - ground(Draw()).sum();
    };
    // The box's corners are 0.707 from its centre, so 0.78 is on open ground in every direction
    // and still inside the reach of 0.9.
    const int onAxis = darkening({0, -1}, 0.78f);
    // With no shadow at all every direction would agree at zero, so the reference has to be
    // clearly dark first.
    ASSERT_GT(onAxis, 15);
    // Towards the camera and to the sides, where the box hides no ground.
    const glm::vec2 directions[] = {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, -0.4f}, {0.4f, -1}};
    for (const glm::vec2 direction : directions) {
        EXPECT_NEAR(darkening(direction, 0.78f), onAxis, 8) << direction.x << "," << direction.y;
        // 2 percent past the reach is 0.918, where the ground must look as it does without blobs.
        EXPECT_LE(darkening(direction, kReach * 1.02f), 3) << direction.x << "," << direction.y;
    }
}

TEST_F(SceneRendererTest, LinesAreRibbonsOfTheirWidthAndColour) {
    MakeCamera({0, 0, 0}, {0, 0, 5});
    LineRenderer& line = scene().CreateObject("Line").AddComponent<LineRenderer>();
    // Three points make two segments of two triangles each, hence the 4 below. The middle one is
    // 0.01 higher, so the segments meet at a slight bend.
    line.points = {{-4, 0, 5}, {0, 0.01f, 5}, {4, 0, 5}};
    line.width = 0.5f;
    line.color = kGreen;
    // At 5 away the view is about 5.8 units high, so the ribbon reaches about 14 rows to each side
    // of the middle row.
    const Frame frame = Draw();
    EXPECT_TRUE(frame.Centre().IsGreen()) << frame.Centre();
    // 0.5 wide at 5 away is about 14 of 320 rows; 30 rows off is background.
    EXPECT_TRUE(frame.At(kWidth / 2, kHeight / 2 - 30).Near(Background())) << frame.At(kWidth / 2, kHeight / 2 - 30);
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    EXPECT_EQ(renderer_->stats().triangles, 4);

    line.width = 0.0f;  // not drawable
    Draw();
    // A line without width must not reach GL at all, so the number of calls is checked and not
    // only the picture.
    EXPECT_EQ(renderer_->stats().drawCalls, 0);
}

TEST_F(SceneRendererTest, LineTextureOffsetsScrollTheNoise) {
    MakeCamera({0, 0, 0}, {0, 0, 5});
    LineRenderer& line = scene().CreateObject("Beam").AddComponent<LineRenderer>();
    line.points = {{-4, 0, 5}, {4, 0, 5}};
    line.width = 1.0f;
    line.color = {0.6f, 0.8f, 1.0f, 1.0f};
    line.material = std::make_shared<Material>("Additive");
    line.material->SetTexture("_MainTex", "beam");
    line.material->SetTexture("_Noise", "noise");
    // Repeats the noise three times along the beam, so its pattern varies enough across the row
    // for a shift to show.
    line.material->SetTextureScale("_Noise", {3.0f, 1.0f});

    // Sums the channels of each pixel in the middle row, which runs along the beam, to give one
    // brightness profile per frame.
    const auto row = [](const Frame& f) {
        std::vector<int> out;
        for (int x = 0; x < kWidth; ++x) out.push_back(f.At(x, kHeight / 2).sum());
        return out;
    };
    const std::vector<int> still = row(Draw());
    // The control: if two frames with the same offset differed, a change after moving the offset
    // would prove nothing.
    EXPECT_EQ(row(Draw()), still) << "the same offset draws the same beam";
    // A fraction, not a whole number: shifting a repeating texture by a full period would give the
    // same picture.
    line.material->SetTextureOffset("_Noise", {0.37f, 0.0f});
    const std::vector<int> moved = row(Draw());
    int changed = 0;
    // Counts pixels that changed by more than 20. Over 45 of the 180 must have, so the whole
    // pattern moves and not just a few spots.
    for (std::size_t i = 0; i < moved.size(); ++i) changed += std::abs(moved[i] - still[i]) > 20 ? 1 : 0;
    EXPECT_GT(changed, kWidth / 4);
}

struct ParticleCase {
    const char* label;
    // The systems are alike and stand one behind the other, so they should join in a single draw.
    int systems;
    // Has the particles simulated in the object's space and moves the object after they are
    // emitted.
    bool localSpaceMovedAway;
};
void PrintTo(const ParticleCase& c, std::ostream* os) { *os << c.label; }

class SceneRendererParticleTest : public SceneRendererTest, public testing::WithParamInterface<ParticleCase> {};

TEST_P(SceneRendererParticleTest, ParticlesAreSpritesInOneDraw) {
    const ParticleCase& c = GetParam();
    MakeCamera({0, 0, 0}, {0, 0, 5});
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < c.systems; ++i) {
        GameObject& object = scene().CreateObject("Sparks");
        object.transform().SetPosition({0, 0, 5.0f + static_cast<float>(i)});
        ParticleSystem& ps = object.AddComponent<ParticleSystem>();
        ps.loop = false;
        // No steady emission and a single burst give exactly 20 particles. With no speed and a
        // life of 10 they are still there when the frame is drawn after one step.
        ps.emissionRate = 0.0f;
        ps.burstCount = 20;
        ps.startSpeed = 0.0f;
        ps.startLifetime = 10.0f;
        ps.startSize = 1.0f;
        ps.startColor = {1.0f, 1.0f, 0.0f, 1.0f};
        ps.simulateInWorldSpace = !c.localSpaceMovedAway;
        systems.push_back(&ps);
    }
    run_.Step();
    // The burst has been emitted by now. In local space the particles must follow the object to x
    // = 4, which leaves the background at the centre; in world space they would stay behind.
    if (c.localSpaceMovedAway) systems.front()->transform().SetPosition({4, 0, 5});

    const Rgb centre = Draw().Centre();
    if (c.localSpaceMovedAway) {
        EXPECT_TRUE(centre.Near(Background())) << centre;
    } else {
        EXPECT_TRUE(centre.r > 200 && centre.g > 200 && centre.b < 80) << centre;
    }
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
    // Two triangles for each sprite, so three systems give 2 * 20 * 3 = 120. The counts are the
    // same for the system that was moved away.
    EXPECT_EQ(renderer_->stats().triangles, 2 * 20 * c.systems);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneRendererParticleTest,
                         testing::Values(ParticleCase{"OneSystem", 1, false}, ParticleCase{"ThreeAlike", 3, false},
                                         ParticleCase{"LocalSpaceFollowsTheObject", 1, true}),
                         test::LabelName());

struct MaterialColourCase {
    const char* label;
    bool isParticles;  // else lines
};
void PrintTo(const MaterialColourCase& c, std::ostream* os) { *os << c.label; }

class SceneRendererMaterialColourTest : public SceneRendererTest,
                                        public testing::WithParamInterface<MaterialColourCase> {};

TEST_P(SceneRendererMaterialColourTest, EffectsDifferingOnlyInMaterialColourShowItAndShareADraw) {
    const MaterialColourCase& c = GetParam();
    MakeCamera({0, 0, 0}, {0, 0, 5});
    // Makes a white line or a white particle at the given height, with a new material. White
    // leaves the material's colour as the only source of tint.
    const auto effect = [this, &c](float height, Color materialColour) {
        GameObject& object = scene().CreateObject("Effect");
        auto material = std::make_shared<Material>("Effect");
        material->color = materialColour;
        if (c.isParticles) {
            object.transform().SetPosition({0, height, 5});
            ParticleSystem& ps = object.AddComponent<ParticleSystem>();
            ps.loop = false;
            ps.emissionRate = 0.0f;
            ps.burstCount = 1;
            ps.startSpeed = 0.0f;
            ps.startLifetime = 10.0f;
            ps.startSize = 1.0f;
            ps.startColor = Color::White();
            ps.material = material;
        } else {
            LineRenderer& line = object.AddComponent<LineRenderer>();
            line.points = {{-3, height, 5}, {3, height, 5}};
            line.width = 0.4f;
            line.color = Color::White();
            line.material = material;
        }
    };
    effect(1.0f, kRed);
    effect(-1.0f, kGreen);
    // The particles need a step for their burst to appear; for the lines it changes nothing.
    run_.Step();

    // 1 up at 5 away with a 60 degree view: 55 of 320 rows from the middle.
    const Frame frame = Draw();
    const Rgb top = frame.At(kWidth / 2, kHeight / 2 - 55);
    const Rgb bottom = frame.At(kWidth / 2, kHeight / 2 + 55);
    EXPECT_GT(top.r, top.g + 80) << top;
    EXPECT_GT(bottom.g, bottom.r + 80) << bottom;
    // The two materials are separate objects with different colours, and yet they may not split
    // the draw.
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneRendererMaterialColourTest,
                         testing::Values(MaterialColourCase{"Lines", false}, MaterialColourCase{"Particles", true}),
                         test::LabelName());

struct InterleaveCase {
    const char* label;
    float sparkHeight;      // of the spark drawn between the two beams
    bool isNearBeamBent;    // turns up at its right end: its box, not its segments, holds the spark
    bool isSparkAParticle;  // else a flash of a line with a texture of its own, which cannot share the beams' draw
    // One draw for both beams plus one for the spark makes 2. With the spark kept between them in
    // depth order it is 3, and 1 means that everything shares a draw.
    int drawCalls;
};
void PrintTo(const InterleaveCase& c, std::ostream* os) { *os << c.label; }

class SceneRendererInterleaveTest : public SceneRendererTest, public testing::WithParamInterface<InterleaveCase> {};

TEST_P(SceneRendererInterleaveTest, BeamsShareADrawPastASparkOnlyWhereItCannotCoverThem) {
    const InterleaveCase& c = GetParam();
    MakeCamera({0, 0, 0}, {0, 0, 5});
    const auto beam = [this](float z, Color color) -> LineRenderer& {
        LineRenderer& line = scene().CreateObject("Beam").AddComponent<LineRenderer>();
        line.points = {{-3, 0, z}, {3, 0, z}};
        line.width = 0.3f;
        line.color = color;
        return line;
    };
    // The beams are at 9 and 5 and the spark at 7, so from back to front the spark comes between
    // them. Joining the beams moves one of them past it, which is right only where they do not
    // overlap.
    beam(9.0f, kRed);
    LineRenderer& nearest = beam(5.0f, kGreen);  // drawn last, on top
    // The extra segment rises at x = 3, which stretches the beam's bounding box up to y = 3. A
    // spark at height 2 is inside that box but touches neither segment.
    if (c.isNearBeamBent) nearest.points.push_back({3, 3, 5});
    GameObject& object = scene().CreateObject("Spark");
    object.transform().SetPosition({0, c.sparkHeight, 7});
    if (c.isSparkAParticle) {
        ParticleSystem& spark = object.AddComponent<ParticleSystem>();
        spark.loop = false;
        spark.emissionRate = 0.0f;
        spark.burstCount = 1;
        spark.startSpeed = 0.0f;
        spark.startLifetime = 10.0f;
        spark.startSize = 1.5f;
        spark.startColor = {1.0f, 1.0f, 0.0f, 1.0f};
    } else {
        LineRenderer& flash = object.AddComponent<LineRenderer>();
        flash.points = {{-0.5f, c.sparkHeight, 7}, {0.5f, c.sparkHeight, 7}};
        flash.width = 1.0f;
        flash.color = {1.0f, 1.0f, 0.0f, 1.0f};
        // A texture of its own keeps the flash out of the beams' draw, so the order of the draws
        // starts to matter.
        flash.material = std::make_shared<Material>("Flash");
        flash.material->SetTexture("_MainTex", "beam");
    }
    run_.Step();

    const Rgb centre = Draw().Centre();
    // True in every case: the near beam has to stay on top however the draws are joined.
    EXPECT_TRUE(centre.IsGreen()) << centre;
    EXPECT_EQ(renderer_->stats().drawCalls, c.drawCalls);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneRendererInterleaveTest,
                         testing::Values(InterleaveCase{"SparkAwayFromTheBeams", -2.5f, false, false, 2},
                                         InterleaveCase{"SparkInTheBendOfTheNearBeam", 2.0f, true, false, 2},
                                         InterleaveCase{"SparkAcrossTheBeams", 0.0f, false, false, 3},
                                         // Lines and particles are one kind of draw: the order inside it keeps
                                         // the near beam on top.
                                         InterleaveCase{"ParticleAcrossTheBeams", 0.0f, false, true, 1}),
                         test::LabelName());

struct BlendCase {
    const char* label;
    bool isParticle;  // else a line
    bool isAdditive;
};
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.label; }

class SceneRendererBlendTest : public SceneRendererTest, public testing::WithParamInterface<BlendCase> {};

// Half-transparent green over a red box: additive light keeps the red, blending covers half of it; a line
// and a particle of the other kind and blending beside it share its draw.
TEST_P(SceneRendererBlendTest, AdditiveEffectsAddTheirLightAndBlendedOnesCoverAllInOneDraw) {
    const BlendCase& c = GetParam();
    MakeCamera({0, 0, 0}, {0, 0, 5});
    // The near face is at 9 - 4 = 5 and, at 8 units across, fills the whole view. The effects at z
    // = 4 are in front of it, so all of them have red behind them.
    MakeBox({0, 0, 9}, kRed, 8.0f);
    const auto effect = [this](bool isParticle, bool isAdditive, float x) -> GameObject& {
        GameObject& object = scene().CreateObject("Effect");
        object.transform().SetPosition({x, 0, 4});
        // The two materials differ only in the shader's name, so the kind of blending has to come
        // from there.
        auto material = std::make_shared<Material>(isAdditive ? "Particles/Additive" : "Particles/Blended");
        const Color green{0.0f, 1.0f, 0.0f, 0.5f};
        if (isParticle) {
            ParticleSystem& ps = object.AddComponent<ParticleSystem>();
            ps.loop = false;
            ps.emissionRate = 0.0f;
            ps.burstCount = 1;
            ps.startSpeed = 0.0f;
            ps.startLifetime = 10.0f;
            ps.startSize = 1.0f;
            ps.startColor = green;
            ps.material = material;
        } else {
            LineRenderer& line = object.AddComponent<LineRenderer>();
            line.points = {{x - 0.5f, 0, 4}, {x + 0.5f, 0, 4}};
            line.width = 0.6f;
            line.color = green;
            line.material = material;
        }
        return object;
    };
    GameObject& shown = effect(c.isParticle, c.isAdditive, 0.0f);
    // The opposite in both respects, so one draw has to hold a line and a particle, one additive
    // and one blended. At x = 1.5 it stays clear of the centre pixel.
    GameObject& beside = effect(!c.isParticle, !c.isAdditive, 1.5f);
    run_.Step();
    const Frame frame = Draw();
    EXPECT_EQ(renderer_->stats().drawCalls, 2) << "the box, then both effects";
    const Rgb over = frame.Centre();
    // With both effects hidden the same pixel gives the box's lit red, which the sums below start
    // from.
    shown.SetActive(false);
    beside.SetActive(false);
    const Rgb box = Draw().Centre();

    // The soft disc is not quite full at its centre.
    const int half = 255 / 2;
    if (c.isAdditive) {
        // Adding leaves red as it was and raises green by half of 255, about 127.
        EXPECT_NEAR(over.r, box.r, 3) << over << " over " << box;
        EXPECT_NEAR(over.g, box.g + half, 20) << over << " over " << box;
    } else {
        // Blending keeps half of what was behind and adds half of the green: a box red of 200
        // would come out near 100, with green near 127.
        EXPECT_NEAR(over.r, box.r / 2, 20) << over << " over " << box;
        EXPECT_NEAR(over.g, box.g / 2 + half, 20) << over << " over " << box;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneRendererBlendTest,
                         testing::Values(BlendCase{"BlendedLine", false, false}, BlendCase{"AdditiveLine", false, true},
                                         BlendCase{"BlendedParticle", true, false},
                                         BlendCase{"AdditiveParticle", true, true}),
                         test::LabelName());

// Background means that a camera cleared to its own colour but showed no box there. Untouched
// means that no camera did even that, so the frame is still black.
enum class Shown { Red, Green, Background, Untouched };

struct CameraCase {
    const char* label;
    // The first camera looks at a red box, a later second one the other way at a green box.
    std::function<void(Camera& first, Camera& second, GameObject& red, GameObject& green)> setup;
    Shown centre;
};
void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.label; }

class SceneRendererCameraTest : public SceneRendererTest, public testing::WithParamInterface<CameraCase> {};

TEST_P(SceneRendererCameraTest, CamerasDrawTheLayersOfTheirMaskInDepthOrder) {
    // Both cameras stand at the origin between the boxes and look opposite ways, so the colour at
    // the centre tells which camera's picture is on top. The second has depth 1 and draws later
    // unless a case changes that.
    Camera& first = MakeCamera({0, 0, 0}, {0, 0, 5});
    GameObject& red = MakeBox({0, 0, 5}, kRed).gameObject();
    GameObject& green = MakeBox({0, 0, -5}, kGreen).gameObject();
    Camera& second = MakeCamera({0, 0, 0}, {0, 0, -5}, 1, "Second");
    // Runs after the whole scene is built, so a case only has to state what differs from the usual
    // arrangement.
    GetParam().setup(first, second, red, green);
    const Rgb centre = Draw().Centre();
    switch (GetParam().centre) {
        case Shown::Red:
            EXPECT_TRUE(centre.IsRed()) << centre;
            break;
        case Shown::Green:
            EXPECT_TRUE(centre.IsGreen()) << centre;
            break;
        case Shown::Background:
            EXPECT_TRUE(centre.Near(Background())) << centre;
            break;
        case Shown::Untouched:  // as Draw's BeginFrame left it
            EXPECT_EQ(centre.sum(), 0) << centre;
            break;
    }
}

// Different from layer 0, where objects start, so a mask for it separates an object that was moved
// there from everything else.
constexpr int kLayer = 7;

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneRendererCameraTest,
    testing::Values(
        CameraCase{"LaterDrawsOver", [](Camera&, Camera&, GameObject&, GameObject&) {}, Shown::Green},
        CameraCase{"EarlierIsDrawnOver", [](Camera&, Camera& c, GameObject&, GameObject&) { c.depth = -1; },
                   Shown::Red},
        // Of equal depths, the one later in the scene draws later.
        CameraCase{"ATieKeepsSceneOrder", [](Camera&, Camera& c, GameObject&, GameObject&) { c.depth = 0; },
                   Shown::Green},
        CameraCase{"Disabled", [](Camera&, Camera& c, GameObject&, GameObject&) { c.SetEnabled(false); }, Shown::Red},
        CameraCase{"Inactive", [](Camera&, Camera& c, GameObject&, GameObject&) { c.gameObject().SetActive(false); },
                   Shown::Red},
        CameraCase{"EmptyMask", [](Camera&, Camera& c, GameObject&, GameObject&) { c.cullingMask = 0; }, Shown::Red},
        // No layers: not even their clears reach the frame.
        CameraCase{"OnlyEmptyMasks",
                   [](Camera& first, Camera& second, GameObject&, GameObject&) {
                       // With both masks empty nothing is left to draw, so the centre keeps the
                       // black of BeginFrame.
                       first.cullingMask = 0;
                       second.cullingMask = 0;
                   },
                   Shown::Untouched},
        CameraCase{"MaskWithoutTheBoxsLayer",
                   [](Camera&, Camera& c, GameObject&, GameObject& green) {
                       // The second camera still draws later but has nothing to show. Red is
                       // expected, so its background must not be painted over the first camera's
                       // picture.
                       green.SetLayer(kLayer);
                       c.cullingMask = ~Layers::Bit(kLayer);
                   },
                   Shown::Red},
        CameraCase{"MaskOfJustTheBoxsLayer",
                   [](Camera&, Camera& c, GameObject&, GameObject& green) {
                       green.SetLayer(kLayer);
                       c.cullingMask = Layers::Bit(kLayer);
                   },
                   Shown::Green},
        CameraCase{"FirstMasksOutItsBox",
                   [](Camera& first, Camera& second, GameObject& red, GameObject&) {
                       // The one remaining camera sees no box but does have layers in its mask, so
                       // it still clears to its background, unlike a camera whose mask is empty.
                       red.SetLayer(kLayer);
                       first.cullingMask = ~Layers::Bit(kLayer);
                       second.SetEnabled(false);
                   },
                   Shown::Background}),
    test::LabelName());

// A box of six face colours, as the generated bodies are: one colour and one normal per face.
std::shared_ptr<Mesh> PaintedBox() {
    auto mesh = Mesh::Box(glm::vec3(2.0f));
    mesh->uvs.clear();
    const Color faces[] = {kRed, kGreen, kBlue, kGrey, {1, 1, 0, 1}, {1, 0, 1, 1}};
    // The box's vertices come four to a face, so v / 4 is the face: 0 to 3 are red and 20 to 23
    // take the sixth colour. A mesh with more than 24 vertices would read past the array.
    for (std::size_t v = 0; v < mesh->vertices.size(); ++v) mesh->colors.push_back(faces[v / 4]);
    return mesh;
}

// Three faces in view, lit from three sides: each face must keep its own colour and shade with corners shared.
TEST_F(SceneRendererTest, FlatShadedMeshesDrawAsTheirUnsharedFaces) {
    // Far off and narrow, as the play field's camera sees a body: the light along a face hardly changes.
    MakeCamera({10.5f, 9.0f, -7.0f}, {0, 0, 5}).fieldOfView = 15.0f;
    MeshRenderer& box = MakeShape(PaintedBox(), {0, 0, 5}, Color::White());
    box.transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    const Frame unshared = Draw();
    auto shared = PaintedBox();
    // If no corners were joined, the comparison would set two equal meshes side by side and prove
    // nothing.
    ASSERT_TRUE(shared->ShareCorners());
    // Only the mesh is swapped; the object, its turn, the material and the camera stay, so both
    // frames should match pixel for pixel away from the edges.
    box.gameObject().GetComponent<MeshFilter>()->mesh = shared;
    const Frame flat = Draw();
    EXPECT_EQ(renderer_->stats().triangles, 12);
    int faceColoured = 0;
    // Every second pixel both ways makes 90 by 160 samples.
    for (int y = 0; y < kHeight; y += 2) {
        for (int x = 0; x < kWidth; x += 2) {
            const Rgb a = unshared.At(x, y);
            const Rgb b = flat.At(x, y);
            // A pixel on an edge may fall to the other face.
            const bool onEdge = std::abs(a.sum() - b.sum()) > 60;
            if (!onEdge) {
                // Differences over 60 count as edges and are skipped, so what fails here is one
                // between 3 and 60: a face with slightly wrong shading, or a colour bleeding
                // across it.
                ASSERT_TRUE(a.Near(b, 3)) << a << " vs " << b << " at " << x << "," << y;
            }
            faceColoured += !a.Near(Background());
        }
    }
    // Two empty frames would match as well, so enough samples must lie on the body.
    EXPECT_GT(faceColoured, 500);
}

// Draw uses only what Prepare read: the scene changing in between (as the steps do) does not show until the
// next Prepare, and a second Draw without one draws nothing.
TEST_F(SceneRendererTest, DrawShowsTheSceneAsItWasPrepared) {
    MakeCamera({0, 0, 0}, {0, 0, 5});
    MeshRenderer& box = MakeBox({0, 0, 5}, kRed);
    // Done before the colour and position change, so the renderer must have taken its own copy of
    // both by the time it returns.
    renderer_->Prepare(scene(), kWidth, kHeight);
    box.material().color = kGreen;
    box.transform().SetPosition({30, 0, 5});
    // Opens a black frame and calls the renderer's Draw without a Prepare, unlike the fixture's
    // Draw, which renders the scene afresh. A frame with nothing drawn then sums to 0.
    const auto drawn = [this](bool draw) {
        window_->BeginFrame(0.0f, 0.0f, 0.0f);
        if (draw) renderer_->Draw();
        std::string error;
        Frame frame{window_->ReadPixels(0, 0, kWidth, kHeight, error)};
        window_->EndFrame();
        frame.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
        return frame.Centre();
    };
    const Rgb prepared = drawn(true);
    EXPECT_TRUE(prepared.IsRed()) << prepared;
    EXPECT_EQ(drawn(true).sum(), 0) << "drawn again without a Prepare";
    EXPECT_TRUE(Draw().Centre().Near(Background())) << "moved away once prepared again";
}

// A mask covers every kind of object the renderer draws, and the shadows of the meshes it leaves out.
TEST_F(SceneRendererTest, AMaskLeavesOutMeshesShadowsLinesAndParticlesOffItsLayers) {
    renderer_->lighting().blobShadows = true;
    Camera& camera = MakeCamera({0, 6, -6}, {0, 0, 0});
    MakeShape(Mesh::Plane(20.0f), {0, 0, 0}, kGrey).castShadows = false;  // 2 triangles, on layer 0
    MeshRenderer& box = MakeBox({0, 1, 0}, kRed);                         // 12, and a blob of 2
    LineRenderer& line = scene().CreateObject("Line").AddComponent<LineRenderer>();
    line.points = {{-3, 0.5f, -2}, {3, 0.5f, -2}};  // 2
    line.width = 0.3f;
    ParticleSystem& particles = scene().CreateObject("Particles").AddComponent<ParticleSystem>();
    particles.transform().SetPosition({2, 1, 2});
    particles.Emit(5);  // 2 each
    // Moves everything except the ground to the other layer, so one mask splits the scene into
    // ground and the rest.
    for (GameObject* object : {&box.gameObject(), &line.gameObject(), &particles.gameObject()}) {
        object->SetLayer(kLayer);
    }

    struct MaskCase {
        // Changes on the same camera between draws. The triangles come to 28 for all layers, 2 for
        // the ground alone and 26 for the rest, so a kind that ignored the mask would show in the
        // sum.
        LayerMask mask;
        int triangles;
    };
    const MaskCase cases[] = {
        {~LayerMask{0}, 2 + 12 + 2 + 2 + 10},
        {~Layers::Bit(kLayer), 2},
        {Layers::Bit(kLayer), 12 + 2 + 2 + 10},
    };
    for (const MaskCase& c : cases) {
        camera.cullingMask = c.mask;
        Draw();
        EXPECT_EQ(renderer_->stats().triangles, c.triangles) << "mask " << c.mask;
    }
}

TEST_F(SceneRendererTest, HiddenRenderersAndNoCamerasDrawNothing) {
    // Stays for the whole test: first to show that a drawable object without a camera gives no
    // calls, then as the one box that is drawn.
    MakeBox({0, 0, 5}, kRed);
    Draw();
    EXPECT_EQ(renderer_->stats().drawCalls, 0) << "no camera";

    MakeCamera({0, 0, 0}, {0, 0, 5});
    MeshRenderer& disabled = MakeBox({1, 0, 5}, kRed);
    disabled.SetEnabled(false);
    MeshRenderer& inactive = MakeBox({-1, 0, 5}, kRed);
    inactive.gameObject().SetActive(false);
    MeshRenderer& noMesh = MakeBox({0, 1, 5}, kRed);
    // The filter stays on the object but has no mesh, so the renderer must cope with a null mesh
    // and skip it.
    noMesh.gameObject().GetComponent<MeshFilter>()->mesh.reset();
    Draw();
    // Just the first box's 12; each of the other three would add another 12.
    EXPECT_EQ(renderer_->stats().triangles, 12);
}

// One object in front of the camera, built some way; what it should draw.
enum class Seen { Nothing, Red, Green };
struct PairingCase {
    const char* label;
    // Given an object already placed in front of the camera, it adds the components in the order
    // that the case is about.
    std::function<void(Scene&, GameObject&)> build;
    Seen seen;
};
void PrintTo(const PairingCase& c, std::ostream* os) { *os << c.label; }

// Unlit, so the colour does not depend on how a face stands to the light. The renderer is switched
// off only after it has been added.
MeshRenderer& AddRenderer(GameObject& object, Color color, bool enabled = true) {
    auto material = std::make_shared<Material>("Unlit");
    material->color = color;
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>(std::move(material));
    renderer.SetEnabled(enabled);
    return renderer;
}
// Drawn, it shows a box's triangles; the other meshes here would show more.
std::shared_ptr<Mesh> Box() { return Mesh::Box(glm::vec3(2.0f)); }
std::shared_ptr<Mesh> Sphere() { return Mesh::Sphere(1.0f, 16, 12); }

// The triangle count tells which mesh was used and the colour which renderer, so each case gives
// them different values where the choice matters.
const PairingCase kPairingCases[] = {
    {"TheFirstFilterGivesTheMesh",
     [](Scene&, GameObject& o) {
         // Both filters have a mesh, but only the first one's gives 12 triangles; the sphere has
         // more.
         o.AddComponent<MeshFilter>(Box());
         o.AddComponent<MeshFilter>(Sphere());
         AddRenderer(o, kRed);
     },
     Seen::Red},
    {"ADestroyingFilterLeavesItToTheNext",
     [](Scene& s, GameObject& o) {
         // The filter is marked but still on the object when the frame is drawn, since no EndFrame
         // comes in between. It has to be passed over all the same.
         s.Destroy(o.AddComponent<MeshFilter>(Sphere()));
         o.AddComponent<MeshFilter>(Box());
         AddRenderer(o, kRed);
     },
     Seen::Red},
    {"TheFirstEnabledRendererDraws",
     [](Scene&, GameObject& o) {
         o.AddComponent<MeshFilter>(Box());
         // The disabled one must not end the search, and the red one after the green must not
         // replace it, so only green is right.
         AddRenderer(o, kRed, false);
         AddRenderer(o, kGreen);
         AddRenderer(o, kRed);
     },
     Seen::Green},
    {"ADestroyingRendererLeavesItToTheNext",
     [](Scene& s, GameObject& o) {
         o.AddComponent<MeshFilter>(Box());
         s.Destroy(AddRenderer(o, kRed));
         AddRenderer(o, kGreen);
     },
     Seen::Green},
    {"AFilterAddedAfterTheRendererPairsWithIt",
     [](Scene&, GameObject& o) {
         // With the renderer first, pairing cannot depend on the filter already being there when
         // the renderer wakes.
         AddRenderer(o, kRed);
         o.AddComponent<MeshFilter>(Box());
     },
     Seen::Red},
    {"AFilterAloneDrawsNothing", [](Scene&, GameObject& o) { o.AddComponent<MeshFilter>(Box()); }, Seen::Nothing},
    {"ADestroyingObjectDrawsNothing",
     [](Scene& s, GameObject& o) {
         o.AddComponent<MeshFilter>(Box());
         AddRenderer(o, kRed);
         s.Destroy(o);
     },
     Seen::Nothing},
    {"AnObjectUnderAnInactiveParentDrawsNothing",
     [](Scene& s, GameObject& o) {
         o.AddComponent<MeshFilter>(Box());
         AddRenderer(o, kRed);
         GameObject& parent = s.CreateObject("Parent");
         parent.SetActive(false);
         // The object itself stays switched on; only its parent is off, so checking the object's
         // own flag would not be enough.
         o.transform().SetParent(&parent.transform());
     },
     Seen::Nothing},
    {"AnObjectWokenLateDraws",
     [](Scene&, GameObject& o) {
         o.SetActive(false);
         o.AddComponent<MeshFilter>(Box());
         AddRenderer(o, kRed);
         // The components were added asleep, so they join the scene's drawing only now.
         o.SetActive(true);
     },
     Seen::Red},
};

class SceneRendererPairingTest : public SceneRendererTest, public testing::WithParamInterface<PairingCase> {};

TEST_P(SceneRendererPairingTest, AnObjectDrawsItsFirstFilterWithItsFirstEnabledRenderer) {
    const PairingCase& c = GetParam();
    MakeCamera({0, 0, 0}, {0, 0, 5});
    GameObject& object = scene().CreateObject("Object");
    object.transform().SetPosition({0, 0, 5});
    // The frame is drawn straight after this, without a step or EndFrame, so whatever a case
    // destroys is still waiting to go.
    c.build(scene(), object);
    const Rgb centre = Draw().Centre();
    switch (c.seen) {
        case Seen::Nothing:
            EXPECT_TRUE(centre.Near(Background())) << centre;
            // Nothing may be submitted at all; something drawn out of sight would pass the colour
            // check alone.
            EXPECT_EQ(renderer_->stats().triangles, 0);
            break;
        case Seen::Red:
            EXPECT_TRUE(centre.IsRed()) << centre;
            EXPECT_EQ(renderer_->stats().triangles, 12);
            break;
        case Seen::Green:
            EXPECT_TRUE(centre.IsGreen()) << centre;
            EXPECT_EQ(renderer_->stats().triangles, 12);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneRendererPairingTest, testing::ValuesIn(kPairingCases), test::LabelName());

// Pooled and recycled trees are drawn while out of the pool, once each, as themselves.
TEST_F(SceneRendererTest, PooledAndRebuiltObjectsDrawOnceWhileOut) {
    MakeCamera({0, 0, 0}, {0, 0, 5});
    const Template recipe{"Box", [](Scene& s, Transform* parent) -> GameObject& {
                              GameObject& root = s.CreateObject("Box", parent);
                              root.transform().SetLocalPosition({0, 0, 5});
                              root.AddComponent<MeshFilter>(Box());
                              AddRenderer(root, kRed);
                              return root;
                          }};
    // The spares go from 2 to 1 when one is built for later, back to 2 when it is destroyed and to
    // 1 when the last Instantiate takes one. The assertion below relies on this count.
    scene().Prewarm(recipe, 2);
    GameObject& pool = scene().CreateObject("Pool");
    pool.SetActive(false);
    GameObject& spare = scene().InstantiateForLater(recipe, &pool.transform());
    Draw();
    EXPECT_EQ(renderer_->stats().triangles, 0) << "asleep in the pool";

    // Leaving the sleeping pool makes the tree active, which is all it takes for it to be drawn.
    spare.transform().SetParent(nullptr, false);
    EXPECT_TRUE(Draw().Centre().IsRed());
    EXPECT_EQ(renderer_->stats().triangles, 12);

    scene().Destroy(spare);
    scene().EndFrame();
    GameObject& rebuilt = scene().Instantiate(recipe);
    ASSERT_EQ(scene().SpareInstanceCount(recipe), 1u) << "the rebuild must reuse a destroyed tree";
    // Painted green after the rebuild, so the frame shows that the new instance is drawn with its
    // present material and not with anything kept from its earlier life.
    rebuilt.GetComponent<MeshRenderer>()->sharedMaterial->color = kGreen;
    EXPECT_TRUE(Draw().Centre().IsGreen());
    EXPECT_EQ(renderer_->stats().triangles, 12);
}

TEST_F(SceneRendererTest, LeavesDefaultStateForWhatDrawsNext) {
    MakeCamera({0, 0, 0}, {0, 0, 5});
    // Half transparent, and together with the line it takes the renderer through its blended
    // drawing, where the state checked below is most likely to be changed.
    MakeBox({0, 0, 5}, {1, 0, 0, 0.5f});
    LineRenderer& line = scene().CreateObject("Line").AddComponent<LineRenderer>();
    line.points = {{-1, 0, 5}, {1, 0, 5}};
    Draw();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // Starts at the opposite of the expected value, so a query that wrote nothing would fail. The
    // mask matters to whoever draws next because glClear leaves depth alone while it is off.
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    // Neither can really be -1, so a 0 must have come from GL.
    GLint program = -1, vertexArray = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(vertexArray, 0);
    // GL keeps an error until it is asked for, so this also covers errors raised earlier, while
    // drawing.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A plain TEST without the fixture, so no window has made a context current. Create has to report
// this through its result and the message instead of calling into GL.
TEST(SceneRendererCreate, RefusesWithoutAGlContext) {
    std::string error;
    EXPECT_EQ(SceneRenderer::Create(error), nullptr);
    EXPECT_NE(error.find("context"), std::string::npos) << error;
}

}  // namespace
}  // namespace gw
