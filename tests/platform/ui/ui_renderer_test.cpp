// The UI pass on the offscreen window: what lands on which pixels, blending, text, order and batching.
#include "platform/ui/ui_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/window.h"
#include "platform/input/pointer_event.h"
#include "platform/render/camera.h"
#include "platform/scene/layers.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/facing_camera_world_canvas.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_support.h"
#include "support/param_name.h"
#include "support/temp_dir.h"
#include "support/test_engine.h"

namespace gw {
namespace {

using Rgba = std::array<int, 4>;

// The tests' canvas scale is 0.5 and the canvas centre is pixel (270, 480), so a canvas point (x,
// y) lands on (270 + x / 2, 480 + y / 2). For example {100, 50} becomes (320, 505). The literal
// pixel bounds in the tests are worked out this way and hold only for this window size.
constexpr int kWidth = 540;  // the window's and the test engine's screen
constexpr int kHeight = 960;

// Builds the texels row by row, x running fastest, four bytes per texel. `texel` returns ints that
// are narrowed to bytes, so its channels must stay within 0..255.
Sprite Filled(const std::string& name, int width, int height, const std::function<Rgba(int x, int y)>& texel) {
    Sprite sprite;
    sprite.name = name;
    sprite.width = width;
    sprite.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c : texel(x, y)) sprite.rgba.push_back(static_cast<std::uint8_t>(c));
        }
    }
    return sprite;
}

// "Red" solid; "Framed" a red two-pixel ring round a blue middle, sliced on
// the ring and small in canvas units per pixel; "Green" solid, text icon 0.
// Text icon 1 names a sprite that does not exist.
std::shared_ptr<SpriteLibrary> TestSprites() {
    auto library = std::make_shared<SpriteLibrary>();
    std::string error;
    library->Add(Filled("Red", 4, 4, [](int, int) { return Rgba{255, 0, 0, 255}; }), error);
    // Texels run 0..7, so the test leaves two red texels on each side and a blue 4 x 4 middle at
    // 2..5.
    Sprite framed = Filled("Framed", 8, 8, [](int x, int y) {
        const bool ring = x < 2 || y < 2 || x > 5 || y > 5;
        return ring ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
    });
    // The slice border has to equal the ring's two texels: the cuts then fall where red meets
    // blue, which is what the nine-slice test probes.
    framed.border = {2, 2, 2, 2};
    framed.pixelsPerUnit = 0.1f;  // 2 pixels of border are 20 canvas units
    library->Add(std::move(framed), error);
    library->Add(Filled("Green", 4, 4, [](int, int) { return Rgba{0, 255, 0, 255}; }), error);
    library->textIcons = {"Green", "Absent"};
    return library;
}

// The window and renderer are static and opened once per suite, while the engine in `run` is a
// plain member and so new for each test. A test builds its objects in scene(), calls Draw() to
// render and read back one frame, then inspects `pixels_` through At, Lit and Count.
class UiRendererTest : public testing::Test {
protected:
    // A failure here is only recorded in `setupError_`; SetUp turns it into a failure of each
    // test, with the reason in the message.
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already set in the environment, so a run can choose
        // another one. It has to come before the window is opened to have an effect.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        window_ = Window::Open(WindowSettings{}, error);
        if (!window_) {
            setupError_ = "window: " + error;
            return;
        }
        // The library is held only by this temporary and is released at the end of the statement,
        // so Create has to take what it needs from it during the call.
        renderer_ = UiRenderer::Create(TestSprites().get(), error);
        if (!renderer_) setupError_ = "renderer: " + error;
    }
    static void TearDownTestSuite() {
        // The renderer goes before the window it was created on, the reverse of the order in
        // SetUpTestSuite. After a failed setup these pointers may be null, and reset() on null
        // does nothing.
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, and it also returns
        // here before a null `window_` is used below.
        ASSERT_TRUE(setupError_.empty()) << setupError_;
        // At() indexes `pixels_` with kWidth and kHeight, so a window of another size would give
        // wrong rows and make the expected coordinates meaningless.
        ASSERT_EQ(window_->DrawableWidth(), kWidth);
        ASSERT_EQ(window_->DrawableHeight(), kHeight);
    }

    Scene& scene() { return run.scene(); }

    // Draws the scene's UI over black and reads the frame back.
    void Draw(UiRenderer& renderer) {
        // Clearing to black is what lets the tests treat a pixel with any colour as drawn.
        window_->BeginFrame(0.0f, 0.0f, 0.0f);
        renderer.Render(scene(), kWidth, kHeight);
        std::string error;
        // The read sits between Render and EndFrame, so it sees the frame just drawn while it is
        // still open.
        pixels_ = window_->ReadPixels(0, 0, kWidth, kHeight, error);
        window_->EndFrame();
        EXPECT_FALSE(pixels_.empty()) << error;
        // After a full read of 540 * 960 * 4 = 2073600 bytes this changes nothing. After a failed
        // one it fills with zeros, so At() stays within the buffer and the test goes on to report
        // its own expectations too.
        pixels_.resize(static_cast<std::size_t>(kWidth * kHeight * 4));  // a failed read shows as black
    }
    void Draw() { Draw(*renderer_); }

    // Screen pixels from the lower left, as the canvas maps them (the rows read back run top first).
    Rgba At(int x, int y) const {
        // Flips the row: y = 0 reads row 959, the last one in the buffer, and y = 959 reads row 0.
        // There is no bounds check, so callers must keep x and y inside the window.
        const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + static_cast<std::size_t>(x)) * 4;
        // Alpha is reported as 255 whatever was read back, so whole pixels can be compared with
        // constants such as kRedPixel.
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2], 255};
    }
    // Something drawn in pure black counts as unlit, so tests that rely on this use colours that
    // show.
    bool Lit(int x, int y) const {
        const Rgba p = At(x, y);
        return p[0] + p[1] + p[2] > 0;
    }
    // Pixels in [x0, x1) x [y0, y1) that pass `test`.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Rgba)>& test) const {
        int n = 0;
        // The bounds are clamped to the window, so a region reaching past an edge is safe to ask
        // for and an empty or reversed one counts 0.
        for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) n += test(At(x, y)) ? 1 : 0;
        }
        return n;
    }
    int CountLit(int x0, int y0, int x1, int y1) const {
        return Count(x0, y0, x1, y1, [](Rgba p) { return p[0] + p[1] + p[2] > 0; });
    }

    Canvas& MakeCanvas(int sortingOrder = 0) { return test::MakeCanvas(scene(), "Canvas", sortingOrder); }
    // An image of `size` canvas units whose centre is `centre` from the canvas centre.
    Image& Box(GameObject& parent, glm::vec2 centre, glm::vec2 size, Color color, const std::string& sprite = "") {
        // The centre is taken from the parent's centre, so a box at {0, 0} inside another box lies
        // in that box's middle, wherever it stands on the canvas.
        Image& image = test::Get<Image>(test::MakeBox(parent, "Box", centre, size));
        image.color = color;
        image.sprite = sprite;
        return image;
    }
    // No position is set, so the label's rect is centred on its parent. Colour and alignment stay
    // at the component's defaults unless the test changes them.
    Text& Label(GameObject& parent, const std::string& text, glm::vec2 size, float fontSize = 48.0f) {
        GameObject& object = scene().CreateObject("Label", &parent.transform());
        object.AddComponent<RectTransform>().sizeDelta = size;
        Text& label = object.AddComponent<Text>();
        label.text = text;
        label.fontSize = fontSize;
        return label;
    }

    // Being an ordinary member, it gives each test its own scene. A test that loops over cases has
    // to clear away its canvas itself.
    test::TestEngine run;
    static inline std::unique_ptr<Window> window_;
    static inline std::unique_ptr<UiRenderer> renderer_;
    static inline std::string setupError_;
    std::vector<std::uint8_t> pixels_;
};

// Image colours are floats from 0 to 1, while pixels read back are bytes from 0 to 255, hence the
// two sets of constants.
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Rgba kRedPixel{255, 0, 0, 255};
const Rgba kBluePixel{0, 0, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

TEST_F(UiRendererTest, AnImageCoversExactlyItsRect) {
    // Canvas (0..200, 0..100) is pixels (270..370, 480..530) at scale 0.5.
    for (const char* sprite : {"", "Red"}) {
        SCOPED_TRACE(std::string("sprite '") + sprite + "'");
        Canvas& canvas = MakeCanvas();
        // The centre {100, 50} and size {200, 100} put the lower left corner on the canvas centre,
        // so the image covers 100 x 50 = 5000 pixels.
        Box(canvas.gameObject(), {100, 50}, {200, 100}, kRed, sprite);
        Draw();
        const int inside = Count(270, 480, 370, 530, [](Rgba p) { return p == kRedPixel; });
        // The two counts work together: this one shows that the rect is filled with exact red, and
        // the next, over the whole window, that no further pixel was touched.
        EXPECT_EQ(inside, 100 * 50);
        EXPECT_EQ(CountLit(0, 0, kWidth, kHeight), 100 * 50) << "nothing outside the rect";
        // The canvas is destroyed and the engine stepped so that the next pass draws a single
        // canvas; otherwise the first image would still be there and could hide a missing second
        // one.
        scene().Destroy(canvas.gameObject());
        run.Step();
    }
}

TEST_F(UiRendererTest, WithoutSpritesImagesArePlainRectanglesOfTheirColour) {
    std::string error;
    // The null library means no sprite name can be resolved, not even one that the shared renderer
    // knows.
    auto plain = UiRenderer::Create(nullptr, error);
    ASSERT_NE(plain, nullptr) << error;
    Canvas& canvas = MakeCanvas();
    // Blue tells the two outcomes apart: with the real sprite, its red ring multiplied by blue
    // would come out black, and the count of 50 * 50 blue pixels would fall short.
    Box(canvas.gameObject(), {0, 0}, {100, 100}, kBlue, "Framed");
    Box(canvas.gameObject(), {200, 0}, {100, 100}, kBlue, "NoSuchSprite");
    Draw(*plain);
    EXPECT_EQ(Count(245, 455, 295, 505, [](Rgba p) { return p == kBluePixel; }), 50 * 50);
    EXPECT_EQ(Count(345, 455, 395, 505, [](Rgba p) { return p == kBluePixel; }), 50 * 50);
    // The full renderer does not know the second name either.
    Draw();
    EXPECT_EQ(Count(345, 455, 395, 505, [](Rgba p) { return p == kBluePixel; }), 50 * 50);
}

TEST_F(UiRendererTest, NineSliceBordersKeepTheirSizeWhileTheMiddleStretches) {
    Canvas& canvas = MakeCanvas();
    // 400 x 200 units: pixels 170..370 by 430..530. The border is 20 units = 10 pixels.
    Box(canvas.gameObject(), {0, 0}, {400, 200}, Color::White(), "Framed");
    Draw();
    // With 10 pixel borders the middle is 180 x 80 pixels for 4 x 4 texels, so one texel is 45 x
    // 20 pixels. Half a texel in from the border, blue is pure from about x = 203 to 337 and y =
    // 450 to 510, and the blue probes lie inside that.
    struct Probe {
        int x, y;
        Rgba expected;
    };
    // Blue starts half a middle texel in, where filtering stops mixing in the ring;
    // stretched whole, the ring would be 50 pixels wide and 25 tall.
    const Probe probes[] = {
        {172, 480, kRedPixel},  {176, 480, kRedPixel},  {367, 480, kRedPixel},  {270, 432, kRedPixel},
        {270, 527, kRedPixel},  {175, 435, kRedPixel},  // a corner
        {210, 480, kBluePixel}, {330, 480, kBluePixel}, {270, 458, kBluePixel}, {270, 502, kBluePixel},
    };
    for (const Probe& p : probes) {
        const Rgba got = At(p.x, p.y);
        // The tolerance of 8 leaves room for texture filtering. Only the three colour channels are
        // compared, since At() makes up the alpha.
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(got[c], p.expected[c], 8) << p.x << "," << p.y;
    }
}

// One row of the fill table: the image settings and, in `filled`, an independent statement of
// which part should show. `filled` is a plain function pointer, so its lambdas cannot capture.
// `name` becomes part of the test's name and must be unique and made of letters and digits.
struct FillCase {
    const char* name;
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount;
    // Over the image's unit square, (0, 0) lower left.
    bool (*filled)(float u, float v);
};

// Radial cases follow the sweep from its origin. Three quarters clockwise from the left pass the
// top, the right and the bottom, so only the lower left quadrant stays empty, which is u > 0.5 or
// v > 0.5. An amount of 1.5 must act as a full image and not wrap round to a half.
const FillCase kFillCases[] = {
    {"HorizontalHalfFromTheLeft", FillMethod::Horizontal, FillOrigin::Left, true, 0.5f,
     [](float u, float) { return u < 0.5f; }},
    {"HorizontalQuarterFromTheRight", FillMethod::Horizontal, FillOrigin::Right, true, 0.25f,
     [](float u, float) { return u > 0.75f; }},
    {"RadialQuarterClockwiseFromTheTop", FillMethod::Radial360, FillOrigin::Top, true, 0.25f,
     [](float u, float v) { return u > 0.5f && v > 0.5f; }},
    {"RadialHalfCounterClockwiseFromTheBottom", FillMethod::Radial360, FillOrigin::Bottom, false, 0.5f,
     [](float u, float) { return u > 0.5f; }},
    {"RadialThreeQuartersClockwiseFromTheLeft", FillMethod::Radial360, FillOrigin::Left, true, 0.75f,
     [](float u, float v) { return u > 0.5f || v > 0.5f; }},
    {"Empty", FillMethod::Horizontal, FillOrigin::Left, true, 0.0f, [](float, float) { return false; }},
    {"Overfilled", FillMethod::Radial360, FillOrigin::Top, true, 1.5f, [](float, float) { return true; }},
};

class UiRendererFillTest : public UiRendererTest, public testing::WithParamInterface<FillCase> {};

TEST_P(UiRendererFillTest, TheFillCoversItsPartOfTheImage) {
    const FillCase& c = GetParam();
    Canvas& canvas = MakeCanvas();
    // 200 units square at the centre: pixels 220..320 by 430..530.
    Image& image = Box(canvas.gameObject(), {0, 0}, {200, 200}, kRed);
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.fillAmount = c.amount;
    Draw();
    // Mismatches are summed and checked once, so a wrong fill gives one failure with a size
    // instead of thousands of messages.
    int wrong = 0;
    for (int y = 430; y < 530; ++y) {
        for (int x = 220; x < 320; ++x) {
            // Samples at the pixel's centre: x = 220 gives u = 0.005 and x = 319 gives 0.995, so u
            // and v never reach the edges of the unit square.
            const float u = (static_cast<float>(x - 220) + 0.5f) / 100.0f;
            const float v = (static_cast<float>(y - 430) + 0.5f) / 100.0f;
            // Pixels on a cut may go either way.
            bool nearCut = std::abs(v - 0.5f) < 0.01f;
            // One pixel is 0.01 wide here, so the two columns beside a cut are left out: for 0.5
            // those are x = 269 and 270, at u = 0.495 and 0.505. The same columns are skipped in
            // all cases, whether or not the fill has a cut there.
            for (float cut : {0.25f, 0.5f, 0.75f}) nearCut = nearCut || std::abs(u - cut) < 0.01f;
            if (nearCut) continue;
            if (Lit(x, y) != c.filled(u, v)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The loop looked only inside the image, so this compares the lit pixels of the whole window
    // with those inside it.
    EXPECT_EQ(CountLit(0, 0, kWidth, kHeight), CountLit(220, 430, 320, 530)) << "nothing outside the image";
}

INSTANTIATE_TEST_SUITE_P(Cases, UiRendererFillTest, testing::ValuesIn(kFillCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(UiRendererTest, CanvasGroupsAndColourAlphaMultiplyIntoTheBlend) {
    // Expected values are 255 times the product of the alphas that count: 0.5 gives 128, 0.25
    // gives 64, and 0.5 * 0.5 * 0.5 gives 32 after rounding. A case with `isAboveCanvas` needs at
    // least one group, because the canvas is then hung under the last of them.
    struct Case {
        const char* name;
        std::vector<float> groups;  // outermost first; a negative alpha is a disabled group of 0
        float colourAlpha;
        int expected;                // white over black
        bool isAboveCanvas = false;  // the groups hold the canvas rather than sit on it
    };
    const Case cases[] = {
        {"one group at a half", {0.5f}, 1.0f, 128},
        {"nested halves", {0.5f, 0.5f}, 1.0f, 64},
        {"group and colour", {0.5f}, 0.5f, 64},
        {"a disabled group does nothing", {-1.0f}, 1.0f, 255},
        {"a group at zero hides it", {0.0f}, 1.0f, 0},
        {"a group above the canvas", {0.5f}, 1.0f, 128, true},
        {"groups above the canvas and colour", {0.5f, -1.0f, 0.5f}, 0.5f, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas& canvas = MakeCanvas();
        // A null parent makes the first group a root object, to be placed above the canvas
        // afterwards; otherwise the chain starts on the canvas.
        GameObject* parent = c.isAboveCanvas ? nullptr : &canvas.gameObject();
        GameObject* top = nullptr;
        for (float alpha : c.groups) {
            GameObject& node = scene().CreateObject("Group", parent ? &parent->transform() : nullptr);
            node.AddComponent<RectTransform>().Stretch();
            CanvasGroup& group = node.AddComponent<CanvasGroup>();
            // A disabled group is given alpha 0 on purpose: if it still counted, the image would
            // vanish and not keep its full 255.
            group.SetAlpha(alpha < 0.0f ? 0.0f : alpha);
            if (alpha < 0.0f) group.SetEnabled(false);
            // Remembers the outermost group, which is the object to destroy when the groups hold
            // the canvas.
            if (top == nullptr) top = &node;
            parent = &node;
        }
        // By now `parent` is the innermost group, so the canvas ends up below the whole chain and
        // all the alphas apply to it.
        if (c.isAboveCanvas) canvas.transform().SetParent(&parent->transform(), false);
        Box(c.isAboveCanvas ? canvas.gameObject() : *parent, {0, 0}, {100, 100}, {1, 1, 1, c.colourAlpha});
        Draw();
        const Rgba p = At(270, 480);
        for (std::size_t channel = 0; channel < 3; ++channel) EXPECT_NEAR(p[channel], c.expected, 2) << channel;
        // Destroys the root of whichever hierarchy was built, so groups and canvas go together and
        // the next case is not blended over this one.
        scene().Destroy(c.isAboveCanvas ? *top : canvas.gameObject());
        run.Step();
    }
}

TEST_F(UiRendererTest, ButtonStateTintsItsTargetGraphic) {
    Canvas& canvas = MakeCanvas();
    Image& normal = Box(canvas.gameObject(), {-300, 0}, {100, 100}, Color::White());
    // With no target set, the button tints the image on its own object.
    normal.gameObject().AddComponent<Button>();
    Image& disabled = Box(canvas.gameObject(), {-100, 0}, {100, 100}, Color::White());
    disabled.gameObject().AddComponent<Button>().interactable = false;
    Image& pressed = Box(canvas.gameObject(), {100, 0}, {100, 100}, Color::White());
    // Calling the handler directly puts the button in its pressed state without a pointer or an
    // event system; no release follows, so it is still pressed when drawn.
    pressed.gameObject().AddComponent<Button>().OnPointerDown(PointerEventData{});
    // A button whose target is another object's image tints that one, not its own.
    Image& own = Box(canvas.gameObject(), {300, 100}, {100, 100}, Color::White());
    Image& target = Box(canvas.gameObject(), {300, -100}, {100, 100}, Color::White());
    Button& remote = own.gameObject().AddComponent<Button>();
    // This button is disabled, so the tint must show on `target`, while `own`, which carries the
    // button, has to stay white.
    remote.targetGraphic = static_cast<Graphic&>(target);
    remote.interactable = false;
    // A switched-off button leaves its graphic alone.
    Image& off = Box(canvas.gameObject(), {-300, 300}, {100, 100}, Color::White());
    Button& offButton = off.gameObject().AddComponent<Button>();
    // Not interactable would mean the disabled tint, so a white result shows that switching the
    // component off overrides it.
    offButton.interactable = false;
    offButton.SetEnabled(false);
    Draw();

    // Reads the green channel at a box's centre. The boxes are white, so the value is the tint's
    // brightness times its alpha over black: 0.78 * 0.5 * 255 is about 99.
    const auto grey = [this](glm::vec2 centre) {
        return At(static_cast<int>(test::ToScreen(centre).x), static_cast<int>(test::ToScreen(centre).y))[1];
    };
    EXPECT_NEAR(grey({-300, 0}), 255, 1);
    EXPECT_NEAR(grey({-100, 0}), 0.78 * 0.5 * 255, 2) << "disabled: 0.78 grey at half alpha";
    EXPECT_NEAR(grey({100, 0}), 0.78 * 255, 2);
    EXPECT_NEAR(grey({300, 100}), 255, 1);
    EXPECT_NEAR(grey({300, -100}), 0.78 * 0.5 * 255, 2);
    EXPECT_NEAR(grey({-300, 300}), 255, 1);
}

// Tints of buttons sharing a graphic multiply; a button whose object is on its way out tints nothing.
TEST_F(UiRendererTest, TintsOfButtonsOnOneGraphicMultiply) {
    Canvas& canvas = MakeCanvas();
    Image& shared = Box(canvas.gameObject(), {-200, 0}, {100, 100}, Color::White());
    shared.gameObject().AddComponent<Button>().OnPointerDown(PointerEventData{});
    // This button's object lies outside the canvas and has no image; it reaches the shared one
    // only through its target.
    Button& remote = canvas.gameObject().scene().CreateObject("Remote").AddComponent<Button>();
    remote.targetGraphic = static_cast<Graphic&>(shared);
    remote.OnPointerDown(PointerEventData{});
    Image& orphan = Box(canvas.gameObject(), {200, 0}, {100, 100}, Color::White());
    Button& leaving = scene().CreateObject("Leaving").AddComponent<Button>();
    leaving.targetGraphic = static_cast<Graphic&>(orphan);
    leaving.interactable = false;
    // No engine step follows, so the button is drawn against while its destruction is still
    // pending, and its disabled tint must already be ignored.
    scene().Destroy(leaving.gameObject());
    Draw();

    const auto grey = [this](glm::vec2 centre) {
        return At(static_cast<int>(test::ToScreen(centre).x), static_cast<int>(test::ToScreen(centre).y))[1];
    };
    // Two tints give about 155. If only one of them were applied the result would be about 199,
    // well outside the tolerance.
    EXPECT_NEAR(grey({-200, 0}), 0.78 * 0.78 * 255, 2) << "two pressed tints on one image";
    EXPECT_NEAR(grey({200, 0}), 255, 1);
}

// A nested canvas lays out and draws as part of its root canvas; switched off, it hides its subtree.
TEST_F(UiRendererTest, ADisabledNestedCanvasHidesWhatIsUnderIt) {
    Canvas& canvas = MakeCanvas();
    // Stretching makes the nested canvas fill its parent, so boxes inside it use the same offsets
    // as boxes on the root canvas. The explicit return type hands back the object itself and not a
    // copy.
    const auto nested = [&](const std::string& name, bool isEnabled) -> GameObject& {
        GameObject& object = scene().CreateObject(name, &canvas.transform());
        object.AddComponent<RectTransform>().Stretch();
        object.AddComponent<Canvas>().SetEnabled(isEnabled);
        return object;
    };
    Box(nested("On", true), {-200, 0}, {100, 100}, Color::White());
    Box(nested("Off", false), {200, 0}, {100, 100}, Color::White());
    Draw();

    const auto grey = [this](glm::vec2 centre) {
        return At(static_cast<int>(test::ToScreen(centre).x), static_cast<int>(test::ToScreen(centre).y))[1];
    };
    EXPECT_NEAR(grey({-200, 0}), 255, 1);
    EXPECT_NEAR(grey({200, 0}), 0, 1);
}

TEST_F(UiRendererTest, TextDrawsInsideItsRectOnly) {
    Canvas& canvas = MakeCanvas();
    // 400 x 100 units at the centre: pixels 170..370 by 455..505.
    Text& label = Label(canvas.gameObject(), "Wave:1/3", {400, 100});
    label.color = Color::White();
    Draw();
    const int inside = CountLit(170, 455, 370, 505);
    // The lower bound shows that glyphs were drawn at all, the upper one, half of the 200 x 50
    // pixel rect, that they are not solid blocks.
    EXPECT_GT(inside, 300);
    EXPECT_LT(inside, 200 * 50 / 2) << "glyphs, not a filled box";
    EXPECT_EQ(CountLit(0, 0, kWidth, kHeight), inside);
}

TEST_F(UiRendererTest, TextSitsWhereItsAlignmentSays) {
    // Each band is a part of the rect that only the matching alignment should put the word in:
    // TopLeft has to stay in x 170..250 and y 480..530, BottomRight in the opposite corner.
    struct Case {
        TextAlignment alignment;
        int left, right, bottom, top;  // the lit pixels' box must fall in these bands
    };
    // The rect is 400 x 200 units: pixels 170..370 by 430..530.
    const Case cases[] = {
        {TextAlignment::TopLeft, 170, 250, 480, 530},
        {TextAlignment::Center, 210, 330, 455, 505},
        {TextAlignment::BottomRight, 290, 370, 430, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        Canvas& canvas = MakeCanvas();
        Label(canvas.gameObject(), "Gears", {400, 200}).alignment = c.alignment;
        Draw();
        // The box starts inside out, so the first lit pixel sets all four sides. With nothing lit
        // the band checks would pass, and it is the width check, with -1 - 540 = -541, that fails.
        int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!Lit(x, y)) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        EXPECT_GE(minX, c.left);
        EXPECT_LE(maxX, c.right);
        EXPECT_GE(minY, c.bottom);
        EXPECT_LE(maxY, c.top);
        EXPECT_GT(maxX - minX, 40) << "the word is there";
        scene().Destroy(canvas.gameObject());
        run.Step();
    }
}

TEST_F(UiRendererTest, SpriteTagsDrawTheirIconUntintedBesideTheText) {
    Canvas& canvas = MakeCanvas();
    // Index 0 resolves to the green sprite, index 1 to a name with no sprite, and 9 lies past the
    // two entries. The last tag also uses the short form without the word index.
    Text& label = Label(canvas.gameObject(), "<sprite index=0>W<sprite index=1><sprite=9>", {600, 200}, 80.0f);
    // A red label makes tinting visible: green multiplied by red would turn the icon black.
    label.color = kRed;
    label.alignment = TextAlignment::Left;
    Draw();
    const auto green = [](Rgba p) { return p[1] > 200 && p[0] < 40 && p[2] < 40; };
    const auto red = [](Rgba p) { return p[0] > 200 && p[1] < 40; };
    // The line box is about 1.16 em: 93 units, 46 pixels square.
    const int icon = Count(0, 0, kWidth, kHeight, green);
    // The font size of 80 gives a line box of 1.16 * 80 = 93 units, about 46 pixels. The slack of
    // 46 * 8 allows the square to be about eight columns larger or smaller.
    EXPECT_NEAR(icon, 46 * 46, 46 * 8);
    int iconRight = 0;
    // Starts at the far right, so without a W the order check below would pass by itself; the
    // count of red pixels that follows it rules that out.
    int textLeft = kWidth;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (green(At(x, y))) iconRight = std::max(iconRight, x);
            if (red(At(x, y))) textLeft = std::min(textLeft, x);
        }
    }
    EXPECT_LT(iconRight, textLeft) << "the W follows the icon";
    EXPECT_GE(Count(0, 0, kWidth, kHeight, red), 100);
    // Icons 1 (named, missing) and 9 (no such index) draw nothing after the W.
    int textRight = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (Lit(x, y)) textRight = std::max(textRight, x);
        }
    }
    EXPECT_GT(textRight, textLeft);
    EXPECT_EQ(Count(0, 0, kWidth, kHeight, [&](Rgba p) { return !green(p) && !red(p) && p != kBlack; }) > 0, true)
        << "the W's edges blend";
    // An icon drawn for either of the last two tags would add about 46 pixels after the W and push
    // the lit run past this limit.
    EXPECT_LT(textRight - textLeft, 60) << "only the W is right of the icon";
}

TEST_F(UiRendererTest, LaterCanvasesAndLaterSiblingsDrawOnTop) {
    Canvas& high = MakeCanvas(1);
    Box(high.gameObject(), {0, 0}, {100, 100}, kRed);
    Canvas& low = MakeCanvas(0);  // created later, sorted earlier
    // This box spans x -50..150 and so lies behind all of the red one, yet shows alone to its
    // right: {0, 30} tests the overlap and {120, 0} the free part.
    Box(low.gameObject(), {50, 0}, {200, 100}, kBlue);
    // Same order: hierarchy order, so this later canvas covers the lower part of `high`'s image.
    Canvas& sameAsHigh = MakeCanvas(1);
    // Covers y -75..-25, so {0, -40} lies in both this box and the red one of the same sorting
    // order.
    Box(sameAsHigh.gameObject(), {0, -50}, {100, 50}, kBlue);
    // Inside a canvas: a child over its parent, a later sibling over an earlier one.
    Canvas& top = MakeCanvas(5);
    Image& parent = Box(top.gameObject(), {0, 400}, {200, 200}, kBlue);
    Box(parent.gameObject(), {0, 0}, {100, 100}, kRed);
    // Spans y 335..385, overlapping both the blue parent and its red child, which starts at 350.
    // The point {0, 370} is therefore inside all three boxes, and the last sibling has to win
    // there.
    Box(top.gameObject(), {0, 360}, {50, 50}, kBlue);
    Draw();
    const auto at = [this](glm::vec2 canvasPoint) {
        const glm::vec2 p = test::ToScreen(canvasPoint);
        return At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_EQ(at({0, 30}), kRedPixel) << "high over low";
    EXPECT_EQ(at({120, 0}), kBluePixel);
    EXPECT_EQ(at({0, -40}), kBluePixel) << "equal order: the later canvas on top";
    EXPECT_EQ(at({0, 400}), kRedPixel) << "child over parent";
    EXPECT_EQ(at({0, 370}), kBluePixel) << "later sibling over the earlier one's child";
    EXPECT_EQ(at({80, 480}), kBluePixel);
}

TEST_F(UiRendererTest, AWorldCanvasIsSeenThroughTheCameraThatDrawsItsLayer) {
    GameObject& eye = scene().CreateObject("Camera");
    eye.transform().SetPosition({0, 0, -10});  // looking along +z at the origin
    Camera& camera = eye.AddComponent<Camera>();
    Canvas& canvas = MakeCanvas();
    canvas.renderMode = RenderMode::WorldSpace;
    // A world canvas is measured in world units, so this one is 4 wide and 2 tall, without the
    // screen canvases' 0.5 scale.
    canvas.gameObject().GetComponent<RectTransform>()->sizeDelta = {4, 2};
    Image& plate = Box(canvas.gameObject(), {0, 0}, {4, 2}, kBlue);
    Box(plate.gameObject(), {1.5f, 0}, {0.5f, 0.5f}, kRed);  // marks the canvas's +x side
    Draw();
    // 2 units tall at 10 in front with a 60 degree view: about 166 pixels.
    EXPECT_EQ(At(270, 480), kBluePixel);
    // At distance 10 the 60 degree view is about 11.5 units tall, or 83 pixels per unit. The
    // canvas reaches 83 pixels above the centre, so 70 is inside and 95 outside; the red mark at
    // 1.5 units lands 125 pixels to the right.
    EXPECT_EQ(At(270, 480 + 70), kBluePixel);
    EXPECT_EQ(At(270, 480 + 95), kBlack);
    EXPECT_EQ(At(270 + 125, 480), kRedPixel) << "+x is on the right";
    EXPECT_EQ(At(270 - 125, 480), kBluePixel);
    EXPECT_EQ(renderer_->stats().drawCalls, 1);

    // Without a camera drawing its layer the canvas is not drawn at all.
    camera.cullingMask = ~Layers::Bit(canvas.gameObject().layer());
    Draw();
    EXPECT_EQ(CountLit(0, 0, kWidth, kHeight), 0);
    EXPECT_EQ(renderer_->stats().drawCalls, 0);
}

TEST_F(UiRendererTest, WorldCanvasesOnTwoLayersAreEachSeenThroughTheirOwnLayersCamera) {
    // Two cameras at one spot, each drawing one layer: the narrow one shows
    // its canvas twice the size of the wide one.
    constexpr int kWideLayer = 8;
    constexpr int kNarrowLayer = 9;
    // Both cameras stand at the same place, so only the field of view and the layer mask can make
    // their pictures differ.
    const auto eye = [this](const char* name, int layer, float fieldOfView) {
        GameObject& object = scene().CreateObject(name);
        object.transform().SetPosition({0, 0, -10});
        Camera& camera = object.AddComponent<Camera>();
        camera.cullingMask = Layers::Bit(layer);
        camera.fieldOfView = fieldOfView;
    };
    eye("Wide", kWideLayer, 60.0f);
    eye("Narrow", kNarrowLayer, 30.0f);
    const auto canvasOn = [this](int layer, int order, glm::vec3 at, Color color) {
        Canvas& canvas = MakeCanvas(order);
        canvas.renderMode = RenderMode::WorldSpace;
        canvas.gameObject().SetLayer(layer);
        canvas.transform().SetPosition(at);
        canvas.gameObject().GetComponent<RectTransform>()->sizeDelta = {1, 1};
        Box(canvas.gameObject(), {0, 0}, {1, 1}, color);
    };
    canvasOn(kWideLayer, 0, {2, 0, 0}, kBlue);
    canvasOn(kNarrowLayer, 1, {0, 0, 0}, kRed);
    // The scene does not change between the two passes, so the second frame must match the first;
    // state left over from one camera or canvas would show there.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Draw();
        // Half a unit at 10: 42 pixels through the wide view, 90 through the narrow.
        EXPECT_EQ(At(270 + 166, 480), kBluePixel) << "2 units right in the wide view";
        // 65 pixels lie between the two half sizes of 42 and 90, so this pixel is red only if the
        // canvas went through the narrow view.
        EXPECT_EQ(At(270, 480 + 65), kRedPixel) << "the narrow camera's canvas, magnified";
        EXPECT_EQ(At(270 + 65, 480), kRedPixel);
    }
}

// One arrangement of the two cameras and which of them should win. The wide camera is created
// first, so with equal depths the narrow one is the later of the two.
struct EventCameraCase {
    const char* label;
    int narrowDepth;  // the wide camera, made first, has depth 0
    bool isNarrowEnabled;
    bool isNarrowActive;
    bool isNarrowSeen;  // else the wide one
};
// The test framework finds this through the type's namespace and prints the label in place of the
// raw bytes of the struct.
void PrintTo(const EventCameraCase& c, std::ostream* os) { *os << c.label; }

class UiRendererEventCameraTest : public UiRendererTest, public testing::WithParamInterface<EventCameraCase> {};

// Two cameras draw the canvas's layer from one spot; the narrow one magnifies it.
TEST_P(UiRendererEventCameraTest, AWorldCanvasIsSeenThroughTheDeepestLiveCameraOfItsLayer) {
    const EventCameraCase& c = GetParam();
    const auto eye = [this](const char* name, float fieldOfView, int depth) -> Camera& {
        GameObject& object = scene().CreateObject(name);
        object.transform().SetPosition({0, 0, -10});
        Camera& camera = object.AddComponent<Camera>();
        camera.fieldOfView = fieldOfView;
        camera.depth = depth;
        return camera;
    };
    eye("Wide", 60.0f, 0);
    Camera& narrow = eye("Narrow", 30.0f, c.narrowDepth);
    // The component's switch and the object's active flag are separate ways to take a camera out
    // of play, and the table turns off one at a time.
    narrow.SetEnabled(c.isNarrowEnabled);
    narrow.gameObject().SetActive(c.isNarrowActive);
    Canvas& canvas = MakeCanvas();
    canvas.renderMode = RenderMode::WorldSpace;
    canvas.gameObject().GetComponent<RectTransform>()->sizeDelta = {1, 1};
    Box(canvas.gameObject(), {0, 0}, {1, 1}, kRed);
    Draw();
    // Half a unit at 10: 42 pixels through the wide view, 90 through the narrow.
    EXPECT_EQ(At(270, 480 + 65), c.isNarrowSeen ? kRedPixel : kBlack);
    EXPECT_EQ(At(270, 480 + 30), kRedPixel);
}

INSTANTIATE_TEST_SUITE_P(Cases, UiRendererEventCameraTest,
                         testing::Values(EventCameraCase{"DeeperWins", 1, true, true, true},
                                         EventCameraCase{"ShallowerLoses", -1, true, true, false},
                                         EventCameraCase{"LaterOfEqualDepthWins", 0, true, true, true},
                                         EventCameraCase{"DisabledIsPassedOver", 1, false, true, false},
                                         EventCameraCase{"InactiveIsPassedOver", 1, true, false, false}),
                         test::LabelName());

TEST_F(UiRendererTest, ACanvasTurnedToTheMovingCameraDrawsFaceOnWhereItsWorldPointProjects) {
    GameObject& eye = scene().CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    const Camera& camera = eye.AddComponent<Camera>();
    Canvas& canvas = MakeCanvas();
    canvas.renderMode = RenderMode::WorldSpace;
    canvas.gameObject().GetComponent<RectTransform>()->sizeDelta = {1, 1};
    canvas.gameObject().AddComponent<FacingCameraWorldCanvas>();
    Box(canvas.gameObject(), {0, 0}, {1, 1}, kBlue);
    // Spans x 0.3..0.5, flush with the canvas's right edge, which leaves the middle blue for the
    // centre check.
    Box(canvas.gameObject(), {0.4f, 0}, {0.2f, 0.2f}, kRed);  // marks the canvas's +x side

    struct View {
        const char* label;
        glm::vec3 eye;
        glm::vec3 point;  // where the canvas stands, off the middle of the view
    };
    // One camera moved between views: the canvas follows where it looks now.
    const View views[] = {
        {"steeply from above", {0, 12, -5}, {1.5f, 0.5f, 1}},
        {"from low at the side", {-9, 2, 3}, {0, 1, -2}},
        {"tilted and turned", {6, 7, 7}, {-1, 0, 1}},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.label);
        eye.transform().SetPosition(v.eye);
        // The direction depends on where the camera stands, so the position has to be set first.
        eye.transform().LookAt({0, 0, 0});
        canvas.transform().SetPosition(v.point);
        // The step must come after both the camera and the canvas have moved and before drawing,
        // or the canvas would still face the previous view.
        run.Step();  // turns the canvas
        Draw();
        const glm::vec2 centre(camera.WorldToScreenPoint(v.point));
        const int cx = static_cast<int>(centre.x);
        const int cy = static_cast<int>(centre.y);
        // Fatal because the next lines index `pixels_` with this point, and a point off the window
        // would read the wrong pixel or run past the buffer.
        ASSERT_TRUE(cx > 0 && cx < kWidth && cy > 0 && cy < kHeight) << cx << ", " << cy;
        EXPECT_EQ(At(cx, cy), kBluePixel) << "drawn over its world point";

        // Face-on, the square stays square: equal lit runs across and up through its middle.
        int across = 0;
        int up = 0;
        // Counts the red mark as well as the blue, since both are lit, so the row gives the
        // canvas's full width.
        for (int x = 0; x < kWidth; ++x) across += Lit(x, cy) ? 1 : 0;
        for (int y = 0; y < kHeight; ++y) up += Lit(cx, y) ? 1 : 0;
        EXPECT_GT(across, 20);
        // A canvas turned away from the view would be shortened along one direction, and the two
        // runs would differ.
        EXPECT_NEAR(across, up, 3);

        // Its +x side is on the screen's right, level with the middle.
        const glm::vec2 marker(camera.WorldToScreenPoint(v.point + 0.4f * eye.transform().right()));
        EXPECT_GT(marker.x, centre.x + 0.3f * static_cast<float>(across));
        EXPECT_NEAR(marker.y, centre.y, 1.0f);
        EXPECT_EQ(At(static_cast<int>(marker.x), static_cast<int>(marker.y)), kRedPixel);
    }
}

TEST_F(UiRendererTest, StatsCountOneDrawPerRunOfScreenOrWorldCanvases) {
    // Drawn before anything exists, so the counts must come out as zero and not keep older values,
    // the renderer being shared with the other tests.
    Draw();
    EXPECT_EQ(renderer_->stats().drawCalls, 0) << "an empty scene draws nothing";
    EXPECT_EQ(renderer_->stats().triangles, 0);

    Canvas& a = MakeCanvas(0);
    Box(a.gameObject(), {0, 0}, {100, 100}, kRed);
    // At 100 units with borders of 20, a middle of 60 is left, so all nine patches have an area
    // and give 9 * 2 = 18 triangles.
    Box(a.gameObject(), {0, 200}, {100, 100}, kRed, "Framed");  // nine patches
    Canvas& b = MakeCanvas(2);
    Box(b.gameObject(), {0, -200}, {100, 100}, kRed);
    Box(b.gameObject(), {0, -400}, {100, 100}, {1, 0, 0, 0});  // invisible: skipped
    Label(b.gameObject(), "ab", {300, 100});
    Draw();
    EXPECT_EQ(renderer_->stats().drawCalls, 1) << "both screen canvases share the atlas and the draw";
    // In order: the plain box 2, the sliced box 18, the box of the second canvas 2, and one quad
    // for each of the two letters 4, making 26. The box with zero alpha adds none.
    EXPECT_EQ(renderer_->stats().triangles, 2 + 18 + 2 + 4);

    // A world canvas sorted between them needs the depth test: three runs.
    GameObject& eye = scene().CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0, 0, -10});
    eye.AddComponent<Camera>();
    // Sorting order 1 puts it between the screen canvases at 0 and 2, so they can no longer share
    // a draw: screen, world, screen. Its box adds the last 2 triangles.
    Canvas& world = MakeCanvas(1);
    world.renderMode = RenderMode::WorldSpace;
    Box(world.gameObject(), {0, 0}, {1, 1}, kBlue);
    Draw();
    EXPECT_EQ(renderer_->stats().drawCalls, 3);
    EXPECT_EQ(renderer_->stats().triangles, 2 + 18 + 2 + 4 + 2);
}

TEST_F(UiRendererTest, AMissingFontIsAnErrorThatNamesIt) {
    test::TempDir dir;
    const std::string notAFont = dir.Write("words.ttf", "no glyphs in here");
    // Covers both ways to fail: a path where no file exists, and a file that can be read but is
    // not a font.
    for (const std::string& path : {dir.File("missing.ttf"), notAFont}) {
        UiFontFiles fonts;
        // Only the bold font is replaced, so the other entries keep their defaults and the error
        // has to name this path.
        fonts.bold = path;
        std::string error;
        EXPECT_EQ(UiRenderer::Create(nullptr, fonts, error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace gw
