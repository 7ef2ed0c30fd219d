// The OpenGL ES 3 API: libepoxy on the desktop, the browser's WebGL 2 through emscripten.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace gw {

// Desktop-only calls abort in an ES context, so the renderers refuse anything else.
inline bool IsGlEs3OrLater() {
#ifdef __EMSCRIPTEN__
    return true;  // the page asks for WebGL 2, which is OpenGL ES 3.0
#else
    return !epoxy_is_desktop_gl() && epoxy_gl_version() >= 30;
#endif
}

}  // namespace gw
