// The window on the offscreen video driver: context, events, read-back and PNG capture.
#include "platform/app/window.h"

#include <epoxy/gl.h>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace gw {
namespace {

namespace fs = std::filesystem;

// Drives a real Window on SDL's offscreen driver and judges it from outside, through GL state, SDL
// queries and PNG files decoded again. The fixture opens a fresh default window before each of its
// tests and destroys it afterwards; raw GL calls in the tests act on that window's context, which
// must stay current. Input tests push made-up SDL events into the queue and then call PumpEvents,
// which turns them into callbacks or a request to close. Drawing tests start with BeginFrame and
// read the pixels back while the frame is still open.
class WindowTest : public ::testing::Test {
protected:
    // Runs once before the first test, so the variable is in place when SetUp first starts SDL
    // video. The final 0 keeps a value that is already set, which lets a hand run pick another
    // driver.
    static void SetUpTestSuite() {
        // ctest sets this; a hand run should not pop up windows either.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }

    void SetUp() override {
        std::string error;
        window_ = Window::Open(WindowSettings{}, error);
        // A fatal failure in SetUp makes gtest skip the test body, so tests can use window_
        // without checking it first.
        ASSERT_NE(window_, nullptr) << error;
        // The process id and the test name keep the folders apart when ctest runs several tests at
        // once.
        dir_ = fs::temp_directory_path() / ("gw_window_test_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }

    void TearDown() override {
        // Only one window may be open at a time, so this one has to be gone before the next SetUp
        // opens its own.
        window_.reset();
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir_, ignored);
    }

    // Finds the SDL window through the current GL context, so it works only while window_ is open
    // on this thread.
    static SDL_Window* Native() { return SDL_GL_GetCurrentWindow(); }

    // SDL copies the event into its queue, and 1 means it was accepted. ASSERT returns only from
    // this helper; after a failed push the calling test carries on.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    // Zeroes the whole event first, then fills in the type, the id of the open window and the kind
    // of window event.
    static SDL_Event WindowEvent(SDL_WindowEventID which) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(Native());
        event.window.event = static_cast<Uint8>(which);
        return event;
    }

    std::unique_ptr<Window> window_;
    fs::path dir_;
};

struct Image {
    int width = 0;
    int height = 0;
    // The channel count stored in the file, which can differ from the 3 channels held in pixels.
    int channels = 0;
    // The deleter is a function pointer, so it has to be supplied here; a unique_ptr of this type
    // has no default constructor.
    std::unique_ptr<unsigned char, decltype(&stbi_image_free)> pixels{nullptr, stbi_image_free};

    // Always 3 channels, whatever the file holds.
    const unsigned char* At(int x, int y) const {
        // For a 540-wide image, pixel (1, 2) starts at byte (2 * 540 + 1) * 3 = 3243. Nothing
        // checks the range, so x and y must lie inside the image.
        return pixels.get() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }
};

// A file that cannot be decoded leaves pixels null, so callers test that before using At. The
// final 3 converts the pixels to RGB, while channels still reports what the file holds.
Image Load(const fs::path& path) {
    Image image;
    image.pixels.reset(stbi_load(path.c_str(), &image.width, &image.height, &image.channels, 3));
    return image;
}

// Colours are compared as text so that a failed check prints readable values. Only three bytes are
// read, so this also serves RGBA pixels and ignores their alpha.
std::string Rgb(const unsigned char* p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

TEST_F(WindowTest, OpensPortraitEsContext) {
    EXPECT_EQ(window_->DrawableWidth(), 540);
    EXPECT_EQ(window_->DrawableHeight(), 960);
    // A search with rfind from position 0 can match only at the very start, so a result of 0 means
    // the text begins with this prefix. The minor version is left open.
    EXPECT_EQ(window_->Describe().rfind("OpenGL ES 3.", 0), 0u) << window_->Describe();
    EXPECT_STREQ(SDL_GetWindowTitle(Native()), "Gearward");
    EXPECT_NE(SDL_GetWindowFlags(Native()) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_TRUE(window_->PumpEvents());
}

TEST_F(WindowTest, RefusesASecondWindow) {
    std::string error;
    EXPECT_EQ(Window::Open(WindowSettings{}, error), nullptr);
    EXPECT_NE(error.find("already open"), std::string::npos) << error;
    // The refused attempt must not have shut down the first one's video.
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(WindowTest, ClosingStopsVideoSoTheNextOpenWorks) {
    window_.reset();
    // SDL counts how often video was started, so zero shows that destroying the window gave back
    // what Open took.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    std::string error;
    window_ = Window::Open(WindowSettings{"Again", 200, 300}, error);
    ASSERT_NE(window_, nullptr) << error;
    EXPECT_EQ(window_->DrawableWidth(), 200);
    EXPECT_EQ(window_->DrawableHeight(), 300);
}

TEST_F(WindowTest, ScreenshotIsTopDownRgbOfTheFrame) {
    // 0.2/0.4/0.6 land exactly on 51/102/153.
    window_->BeginFrame(0.2f, 0.4f, 0.6f);
    // Paint the top-left quadrant (GL counts rows from the bottom) so a
    // missing or doubled flip, or a mirror, shows up.
    const int w = window_->DrawableWidth();
    const int h = window_->DrawableHeight();
    glEnable(GL_SCISSOR_TEST);
    // At 540 x 960 this covers columns 0 to 269 and GL rows 480 to 959, which are image rows 0 to
    // 479. Using h - h / 2 as the height reaches the top edge even when h is odd.
    glScissor(0, h / 2, w / 2, h - h / 2);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    const fs::path path = dir_ / "frame.png";
    std::string error;
    ASSERT_TRUE(window_->SaveScreenshot(path.string(), error)) << error;
    window_->EndFrame();

    const Image image = Load(path);
    ASSERT_NE(image.pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    EXPECT_EQ(image.channels, 3);

    struct Probe {
        int x, y;
        const char* rgb;
    };
    // The probes sit on both sides of the quadrant's edges: at 540 x 960, (269, 479) is its last
    // red pixel, (270, 0) is just right of it and (0, 480) just below. A missing flip or a mirror
    // would turn (0, 0) into the background colour.
    const Probe probes[] = {
        {0, 0, "255,0,0"},        {w / 2 - 1, h / 2 - 1, "255,0,0"}, {w / 2, 0, "51,102,153"},
        {0, h / 2, "51,102,153"}, {w - 1, h - 1, "51,102,153"},      {w / 2, h / 2, "51,102,153"},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(Rgb(image.At(p.x, p.y)), p.rgb) << "at " << p.x << "," << p.y;
    }
}

TEST_F(WindowTest, ReadPixelsGivesTheRectangleTopRowFirst) {
    window_->BeginFrame(0.2f, 0.4f, 0.6f);
    const int w = window_->DrawableWidth();
    const int h = window_->DrawableHeight();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, h / 2, w / 2, h - h / 2);  // the top-left quadrant
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // 4 x 3 around the quadrant's corner: its top two rows reach into the
    // quadrant on the left, the bottom row is under it.
    std::string error;
    // Here y counts from the bottom, although the result starts with the top row. At 540 x 960
    // this asks for columns 268 to 271 and GL rows 479 to 481; rows 481 and 480 are in the red
    // quadrant and come first, and row 479 comes last.
    const std::vector<std::uint8_t> rgba = window_->ReadPixels(w / 2 - 2, h / 2 - 1, 4, 3, error);
    window_->EndFrame();
    ASSERT_EQ(rgba.size(), 4u * 3u * 4u) << error;
    const char* const expected[3][4] = {
        {"255,0,0", "255,0,0", "51,102,153", "51,102,153"},
        {"255,0,0", "255,0,0", "51,102,153", "51,102,153"},
        {"51,102,153", "51,102,153", "51,102,153", "51,102,153"},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Four bytes per pixel and four pixels per row: row 2, column 1 starts at byte (2 * 4
            // + 1) * 4 = 36.
            EXPECT_EQ(Rgb(&rgba[static_cast<std::size_t>((row * 4 + column) * 4)]), expected[row][column])
                << "row " << row << " column " << column;
        }
    }
}

TEST_F(WindowTest, ReadPixelsRefusesRectanglesOutsideTheDrawable) {
    window_->BeginFrame(0.0f, 0.0f, 0.0f);
    const int w = window_->DrawableWidth();
    const int h = window_->DrawableHeight();
    struct Rect {
        int x, y, width, height;
    };
    // These cover a negative x, a negative y, one column too many (539 + 2 = 541 of 540), a start
    // just past the last row, a zero width and a negative height. In the last one, 1 plus the
    // largest int does not fit in an int, so a check that simply adds x and width would overflow.
    const Rect cases[] = {
        {-1, 0, 1, 1},
        {0, -1, 1, 1},
        {w - 1, 0, 2, 1},
        {0, h, 1, 1},
        {0, 0, 0, 1},
        {0, 0, 1, -1},
        {1, 0, std::numeric_limits<int>::max(), 1},
    };
    for (const Rect& r : cases) {
        std::string error;
        EXPECT_TRUE(window_->ReadPixels(r.x, r.y, r.width, r.height, error).empty())
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_NE(error.find("cannot read pixels"), std::string::npos) << error;
    }
    std::string error;
    // The full drawable is the largest rectangle allowed, so this shows that the bounds check does
    // not refuse too much.
    EXPECT_EQ(window_->ReadPixels(0, 0, w, h, error).size(), static_cast<std::size_t>(w * h * 4)) << error;
    window_->EndFrame();
}

TEST_F(WindowTest, BeginFrameClearsWhatTheLastFrameLeftMasked) {
    window_->BeginFrame(1.0f, 1.0f, 1.0f);
    window_->EndFrame();
    // A renderer that ends with scissor on and writes masked must not stop
    // the next frame's clear.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    window_->BeginFrame(0.0f, 0.0f, 0.0f);

    std::string error;
    // This is the corner opposite the 1 x 1 scissor box, so the clear reaches it only if
    // BeginFrame lifts both the scissor and the colour mask.
    const std::vector<std::uint8_t> pixel =
        window_->ReadPixels(window_->DrawableWidth() - 1, window_->DrawableHeight() - 1, 1, 1, error);
    ASSERT_EQ(pixel.size(), 4u) << error;
    EXPECT_EQ(Rgb(pixel.data()), "0,0,0");
    float depth = 0.0f;
    // Core OpenGL ES cannot read depth back with glReadPixels, so the clear value and the write
    // mask are checked instead.
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depth, 1.0f);
    EXPECT_EQ(depthMask, GL_TRUE);
}

TEST_F(WindowTest, ScreenshotReadsTheWindowNotTheRenderersFramebuffer) {
    window_->BeginFrame(0.0f, 1.0f, 0.0f);
    GLuint texture = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    // GL_FRAMEBUFFER sets the draw and the read binding together, so a capture that did not rebind
    // would read this 4 x 4 texture.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // An incomplete framebuffer would make a read from it fail with a GL error, and the test could
    // not then tell a wrong source from a failed read.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    const fs::path path = dir_ / "window.png";
    std::string error;
    ASSERT_TRUE(window_->SaveScreenshot(path.string(), error)) << error;
    GLint bound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), framebuffer) << "the renderer's binding was not restored";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);

    const Image image = Load(path);
    ASSERT_NE(image.pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(image.width, window_->DrawableWidth());
    EXPECT_EQ(Rgb(image.At(image.width / 2, image.height / 2)), "0,255,0");
}

TEST_F(WindowTest, ScreenshotFailureNamesThePath) {
    window_->BeginFrame(0.0f, 0.0f, 0.0f);
    const fs::path cases[] = {
        dir_ / "missing" / "shot.png",  // no such folder
        dir_,                           // a folder, not a file
        "/dev/full",                    // opens, but every write fails
    };
    for (const fs::path& path : cases) {
        // Not every platform has this device, and without it the case would test something else.
        if (path == "/dev/full" && !fs::exists(path)) continue;
        // A fresh string for each case, so a message from an earlier path cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(window_->SaveScreenshot(path.string(), error)) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    // Cleaning up after a failed write must not delete what it did not create.
    EXPECT_TRUE(fs::is_character_file("/dev/full") || !fs::exists("/dev/full"));
}

TEST_F(WindowTest, CloseAndQuitEndThePump) {
    // The second pump finds no new close event, so its false result has to come from state the
    // window keeps.
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_FALSE(window_->PumpEvents());
    EXPECT_FALSE(window_->PumpEvents()) << "a close request must stick";

    // Reopening shows that the close request belongs to the window object and does not leak into
    // the next one.
    window_.reset();
    std::string error;
    window_ = Window::Open(WindowSettings{}, error);
    ASSERT_NE(window_, nullptr) << error;
    EXPECT_TRUE(window_->PumpEvents()) << "a new window starts open";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(window_->PumpEvents());
}

TEST_F(WindowTest, TheGamesKeysReachTheKeyCallbackOncePerPress) {
    std::vector<Key> keys;
    window_->onKey = [&keys](Key key) { keys.push_back(key); };
    // Only the key code is filled in and the scan code stays zero, so these keys have to be
    // recognised by key code.
    const auto key = [](SDL_Keycode code, Uint8 repeat) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(Native());
        event.key.keysym.sym = code;
        event.key.repeat = repeat;
        return event;
    };
    Push(key(SDLK_ESCAPE, 0));
    Push(key(SDLK_ESCAPE, 1));  // held down
    Push(key(SDLK_a, 0));
    Push(key(SDLK_SPACE, 0));
    Push(key(SDLK_1, 0));
    Push(key(SDLK_KP_2, 0));
    Push(key(SDLK_4, 0));
    Push(key(SDLK_3, 0));
    EXPECT_TRUE(window_->PumpEvents()) << "Esc is a key, not a close";
    // Eight presses go in and five come out, in order: the Esc repeat is dropped, A and 3 report
    // nothing, and keypad 2 arrives as Digit2.
    EXPECT_EQ(keys, (std::vector<Key>{Key::Escape, Key::Space, Key::Digit1, Key::Digit2, Key::Digit4}));
}

TEST_F(WindowTest, MouseAndTouchBecomeOnePointerFromTheLowerLeft) {
    std::vector<PointerSample> seen;
    window_->onPointer = [&](const PointerSample& sample) { seen.push_back(sample); };
    const float h = static_cast<float>(window_->DrawableHeight());
    const float w = static_cast<float>(window_->DrawableWidth());

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    Push(down);
    SDL_Event right = down;  // other buttons are not the pointer
    right.button.button = SDL_BUTTON_RIGHT;
    Push(right);
    SDL_Event synthesized = down;  // SDL's mouse copy of a touch must not double it
    synthesized.button.which = SDL_TOUCH_MOUSEID;
    Push(synthesized);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    SDL_Event second = finger;  // a second finger while one is down is ignored
    second.tfinger.fingerId = 8;
    Push(second);
    // A copy of the first finger with the same id 7, so it ends the touch being tracked.
    SDL_Event lift = finger;
    lift.type = SDL_FINGERUP;
    Push(lift);
    EXPECT_TRUE(window_->PumpEvents());

    // Of six events only the left button, the first finger and its lift are reported. The mouse
    // button was never released, yet the finger still gets its own Down.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].phase, PointerSample::Phase::Down);
    EXPECT_FLOAT_EQ(seen[0].x, 10.0f * w / 540.0f);
    // SDL counts y from the top and the samples count from the bottom: 960 - 20 = 940 at the
    // default size.
    EXPECT_FLOAT_EQ(seen[0].y, h - 20.0f * h / 960.0f);
    EXPECT_EQ(seen[1].phase, PointerSample::Phase::Down);
    EXPECT_FLOAT_EQ(seen[1].x, 0.5f * w);
    // Touch positions are fractions of the window from its top, so 0.25 becomes 0.75 of the height
    // from the bottom, or 720 of 960.
    EXPECT_FLOAT_EQ(seen[1].y, 0.75f * h);
    EXPECT_EQ(seen[2].phase, PointerSample::Phase::Up);
}

TEST_F(WindowTest, ResizesAreTracked) {
    SDL_SetWindowSize(Native(), 300, 400);
    // SDL reports a size change through its event queue, so the pump comes before the new size is
    // read.
    EXPECT_TRUE(window_->PumpEvents());
    EXPECT_EQ(window_->DrawableWidth(), 300);
    EXPECT_EQ(window_->DrawableHeight(), 400);

    window_->BeginFrame(0.0f, 0.0f, 1.0f);
    // GL does not change the viewport when a window is resized, so BeginFrame has to set it to the
    // new size.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 400);
}

TEST_F(WindowTest, F11TogglesDesktopFullscreen) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(Native());
    key.key.keysym.scancode = SDL_SCANCODE_F11;
    key.key.keysym.sym = SDLK_F11;
    const auto fullscreen = [] {
        // The desktop flag consists of two bits, one of them shared with exclusive fullscreen, so
        // the whole mask is compared instead of testing for non-zero.
        return (SDL_GetWindowFlags(Native()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    };

    Push(key);
    EXPECT_TRUE(window_->PumpEvents());
    EXPECT_TRUE(fullscreen());
    key.key.repeat = 1;  // held keys must not flicker between modes
    Push(key);
    EXPECT_TRUE(window_->PumpEvents());
    EXPECT_TRUE(fullscreen());
    // No key release is pushed in between: a key-down that is not a repeat is enough to toggle
    // again.
    key.key.repeat = 0;
    Push(key);
    EXPECT_TRUE(window_->PumpEvents());
    EXPECT_FALSE(fullscreen());
}

// Uses no fixture, because a window that is already open would make Open fail for a different
// reason.
TEST(WindowOpenTest, FailureCarriesSdlsMessageAndLeavesVideoOff) {
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv, which may invalidate the pointer getenv returned. Later, old is only
    // compared with null, which tells an unset variable from an empty one.
    const std::string saved = old != nullptr ? old : "";
    setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
    std::string error;
    const std::unique_ptr<Window> window = Window::Open(WindowSettings{}, error);
    // The variable is restored before the checks, so later tests in this process get their driver
    // back whatever happens here.
    if (old != nullptr) {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(error.find("no_such_driver"), std::string::npos) << error;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

}  // namespace
}  // namespace gw
