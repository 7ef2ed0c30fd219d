// The running program's folder, from SDL.
#include "platform/base/executable_folder.h"

#include <SDL.h>

namespace gw {

std::string ExecutableFolder() {
    char* path = SDL_GetBasePath();
    if (!path) return {};
    std::string folder(path);
    SDL_free(path);
    return folder;
}

}  // namespace gw
