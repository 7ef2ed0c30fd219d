// The window on SDL2 with an OpenGL ES 3.0 context (libepoxy on the desktop, WebGL 2 in the browser).
#include "platform/app/window.h"

#include "platform/render/cpu_rasterizer.h"
#include "platform/render/gl_api.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif
#include <stb_image_write.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace gw {
namespace {

// SDL's video state is global: two windows would fight over it.
bool windowOpen = false;

std::string SdlError(const char* what) { return std::string(what) + " failed: " + SDL_GetError(); }

const char* GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s != nullptr ? reinterpret_cast<const char*>(s) : "?";
}

// Mesa's driver keeps one-time state that it never frees, so every unload
// when a window closes strands it (a leak report per window under ASan).
// Keeping the driver mapped until exit makes reopening cheap and clean.
void PinGlDriver() {
#ifndef __EMSCRIPTEN__
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const std::string_view base = name.substr(name.rfind('/') + 1);
            if (base.ends_with("_dri.so") || base.starts_with("libgallium")) {
                // NOLOAD only finds the loaded copy; the handle is kept for good.
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

void AppendBytes(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

// The keys the game knows, from the top row or the keypad.
std::optional<Key> GameKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_1:
        case SDLK_KP_1:
            return Key::Digit1;
        case SDLK_2:
        case SDLK_KP_2:
            return Key::Digit2;
        case SDLK_4:
        case SDLK_KP_4:
            return Key::Digit4;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    if (windowOpen) {
        error = "cannot open a second window: one is already open";
        return nullptr;
    }
    if (settings.width <= 0 || settings.height <= 0) {
        error = "cannot open a window of " + std::to_string(settings.width) + "x" + std::to_string(settings.height);
        return nullptr;
    }

    // A windowed game has no reason to suspend the compositor or keep the
    // screen awake; the environment can still override these.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");

    // Read only by Mesa's software rasteriser, when it starts; a value already set wins.
    const std::string rasterizerThreads = std::to_string(SoftwareRasterizerThreads(SDL_GetCPUCount()));
    SDL_setenv("LP_NUM_THREADS", rasterizerThreads.c_str(), 0);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SdlError("SDL_InitSubSystem(SDL_INIT_VIDEO)");
        return nullptr;
    }
    // From here on the destructor undoes whatever was set up.
    std::unique_ptr<Window> self(new Window());
    windowOpen = true;

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Without these some drivers pick a 16-bit colour buffer.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    self->window_ =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                         settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (self->window_ == nullptr) {
        error = SdlError("SDL_CreateWindow");
        return nullptr;
    }
    self->context_ = SDL_GL_CreateContext(self->window_);
    if (self->context_ == nullptr) {
        error = SdlError("SDL_GL_CreateContext (OpenGL ES 3.0)");
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(self->window_, self->context_) != 0) {
        error = SdlError("SDL_GL_MakeCurrent");
        return nullptr;
    }
    PinGlDriver();
    // Desktop-only calls abort in an ES context, so refuse anything else.
    if (!IsGlEs3OrLater()) {
        error = std::string("got ") + GlString(GL_VERSION) + ", not OpenGL ES 3.0 or later";
        return nullptr;
    }
    // Not every driver can turn vsync off; pacing is the caller's either way.
    SDL_GL_SetSwapInterval(0);

    self->description_ = std::string(GlString(GL_VERSION)) + " (" + GlString(GL_RENDERER) + ")";
    self->RefreshDrawableSize();
    return self;
}

Window::~Window() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    windowOpen = false;
}

bool Window::PumpEvents() {
    const Uint32 id = SDL_GetWindowID(window_);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.windowID != id) break;
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    closeRequested_ = true;
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                           event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
                    // A move to a screen of another density changes pixels, not size.
                    RefreshDrawableSize();
                }
                break;
            case SDL_KEYDOWN:
                if (event.key.repeat != 0) break;
                if (event.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                if (const std::optional<Key> key = GameKey(event.key.keysym.sym); key && onKey) onKey(*key);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
                EmitMouse(event.type == SDL_MOUSEBUTTONDOWN ? PointerSample::Phase::Down : PointerSample::Phase::Up,
                          event.button.x, event.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID) break;
                EmitMouse(PointerSample::Phase::Move, event.motion.x, event.motion.y);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                EmitFinger(event);
                break;
            default:
                break;
        }
    }
    return !closeRequested_;
}

void Window::EmitMouse(PointerSample::Phase phase, int x, int y) {
    if (!onPointer) return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // Window coordinates run from the top left in points; the game wants pixels from the lower left.
    const float sx = w > 0 ? static_cast<float>(drawableWidth_) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(drawableHeight_) / static_cast<float>(h) : 1.0f;
    onPointer({phase, static_cast<float>(x) * sx, static_cast<float>(drawableHeight_) - static_cast<float>(y) * sy});
}

void Window::EmitFinger(const SDL_Event& event) {
    // One finger drives the pointer: the first down until it lifts.
    const auto finger = static_cast<long long>(event.tfinger.fingerId);
    PointerSample::Phase phase;
    if (event.type == SDL_FINGERDOWN) {
        if (touchFinger_ >= 0) return;
        touchFinger_ = finger;
        phase = PointerSample::Phase::Down;
    } else {
        if (finger != touchFinger_) return;
        phase = event.type == SDL_FINGERUP ? PointerSample::Phase::Up : PointerSample::Phase::Move;
        if (event.type == SDL_FINGERUP) touchFinger_ = -1;
    }
    if (onPointer) {
        onPointer({phase, event.tfinger.x * static_cast<float>(drawableWidth_),
                   (1.0f - event.tfinger.y) * static_cast<float>(drawableHeight_)});
    }
}

void Window::BeginFrame(float r, float g, float b) {
    // Clears obey the scissor and write masks, so a frame that ended with
    // them changed must not leave stale pixels behind.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glViewport(0, 0, drawableWidth_, drawableHeight_);
    glClearColor(r, g, b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Window::Flush() { glFlush(); }

void Window::EndFrame() { SDL_GL_SwapWindow(window_); }

std::vector<std::uint8_t> Window::ReadPixels(int x, int y, int width, int height, std::string& error) const {
    const std::string rect =
        std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) + "," + std::to_string(y);
    if (width <= 0 || height <= 0) {
        error = "cannot read pixels " + rect + ": the rectangle is empty";
        return {};
    }
    // Compared as differences so that huge sizes cannot overflow.
    if (x < 0 || y < 0 || x > drawableWidth_ - width || y > drawableHeight_ - height) {
        error = "cannot read pixels " + rect + ": outside the " + std::to_string(drawableWidth_) + "x" +
                std::to_string(drawableHeight_) + " drawable";
        return {};
    }
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);

    // Read the window itself even if the renderer left its own framebuffer
    // or a pack buffer bound.
    GLint readFramebuffer = 0;
    GLint packBuffer = 0;
    GLint packAlignment = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);

    while (glGetError() != GL_NO_ERROR) {
    }
    // RGBA/UNSIGNED_BYTE is the one read format ES guarantees.
    std::vector<std::uint8_t> bottomUp(w * h * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const GLenum readError = glGetError();

    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    if (readError != GL_NO_ERROR) {
        error = "cannot read pixels " + rect + ": glReadPixels failed with GL error " + std::to_string(readError);
        return {};
    }

    // GL rows run bottom-up.
    std::vector<std::uint8_t> rgba(bottomUp.size());
    const std::size_t stride = w * 4;
    for (std::size_t row = 0; row < h; ++row) {
        std::memcpy(&rgba[row * stride], &bottomUp[(h - 1 - row) * stride], stride);
    }
    return rgba;
}

bool Window::SaveScreenshot(const std::string& path, std::string& error) {
    const int width = drawableWidth_;
    const int height = drawableHeight_;
    if (width <= 0 || height <= 0) {
        error = "cannot save screenshot '" + path + "': the window has no pixels";
        return false;
    }
    std::string readError;
    const std::vector<std::uint8_t> rgba = ReadPixels(0, 0, width, height, readError);
    if (rgba.empty()) {
        error = "cannot save screenshot '" + path + "': " + readError;
        return false;
    }

    // The window's alpha means nothing, so drop it.
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<unsigned char> rgb(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgb[i * 3 + 0] = rgba[i * 4 + 0];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }

    // Encoded in memory and written here, so a failure can say why.
    std::vector<unsigned char> png;
    if (stbi_write_png_to_func(AppendBytes, &png, width, height, 3, rgb.data(), width * 3) == 0) {
        error = "cannot save screenshot '" + path + "': PNG encoding failed";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot save screenshot '" + path + "': " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot save screenshot '" + path + "': " + std::strerror(!written ? writeErrno : errno);
        // Drop the partial file, but never a device or anything else we did not make.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}

void Window::RefreshDrawableSize() { SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_); }

void Window::ToggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    RefreshDrawableSize();
}

}  // namespace gw
