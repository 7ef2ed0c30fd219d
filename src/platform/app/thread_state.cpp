// Per-thread library state, released before a thread of our own ends.
#include "platform/app/thread_state.h"

#include <SDL.h>

namespace gw {

void ReleaseThreadState() {
#ifndef __EMSCRIPTEN__
    SDL_TLSCleanup();  // the browser build starts no threads of its own
#endif
}

}  // namespace gw
