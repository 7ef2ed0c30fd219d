// The desktop window with its OpenGL ES 3.0 context, and read-back and PNG capture of it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/key.h"

// Opaque here so that nothing including this header sees SDL.
struct SDL_Window;
union SDL_Event;

namespace gw {

// Mouse and touch as one pointer, in drawable pixels from the lower left.
struct PointerSample {
    enum class Phase { Down, Move, Up };
    Phase phase;
    float x;
    float y;
};

struct WindowSettings {
    std::string title = "Gearward";
    int width = 540;  // portrait phone shape
    int height = 960;
};

// The desktop window with an OpenGL ES 3.0 context. One per process: the
// video subsystem is started by Open and stopped by the destructor, so a
// headless run that never opens a window never touches it.
class Window {
public:
    // nullptr and a readable error (with SDL's message) on failure, also
    // when another window is still open.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles all pending events. False once the close button or a quit
    // request was seen, and from then on. F11 toggles desktop full screen.
    bool PumpEvents();
    // Called from PumpEvents for the left mouse button and the first finger;
    // the mouse events SDL makes up from touches are skipped.
    std::function<void(const PointerSample&)> onPointer;
    // Called from PumpEvents once per press of a key in Key; repeats are skipped.
    std::function<void(Key)> onKey;

    // Viewport = whole drawable; clears colour (opaque) and depth.
    void BeginFrame(float r, float g, float b);
    // Hands what was drawn to the driver without waiting for it: a CPU
    // rasteriser draws it on its threads while the caller goes on with other
    // work, and EndFrame then has less left to wait for.
    void Flush();
    // Swaps buffers without waiting for vsync: the caller paces frames.
    void EndFrame();

    // What was drawn since BeginFrame in the width x height rectangle whose
    // lower-left pixel is (x, y): 4 bytes (RGBA) a pixel, rows top first, as
    // an image stores them. Call before EndFrame: the back buffer is undefined
    // after a swap. Empty, with the reason, when the rectangle is empty or
    // leaves the drawable, or the read fails.
    std::vector<std::uint8_t> ReadPixels(int x, int y, int width, int height, std::string& error) const;

    // The whole drawable as an 8-bit RGB PNG, read as ReadPixels does. On
    // failure the error names the path.
    bool SaveScreenshot(const std::string& path, std::string& error);

    // Pixels, which may exceed the window size on high-DPI screens.
    int DrawableWidth() const { return drawableWidth_; }
    int DrawableHeight() const { return drawableHeight_; }

    // GL version and renderer, e.g. "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe ...)".
    std::string Describe() const { return description_; }

private:
    Window() = default;
    void RefreshDrawableSize();
    void ToggleFullscreen();
    void EmitMouse(PointerSample::Phase phase, int x, int y);
    void EmitFinger(const SDL_Event& event);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    bool closeRequested_ = false;
    long long touchFinger_ = -1;  // the finger driving the pointer, or -1
    std::string description_;
};

}  // namespace gw
