// The desktop game's per-user data folder.
#include <SDL.h>

#include "platform/base/data_folder.h"

namespace gw {

std::string DataFolder::UserRoot() {
    char* path = SDL_GetPrefPath("Gearward", "Gearward");
    if (!path) return {};
    std::string root(path);
    SDL_free(path);
    return root;
}

}  // namespace gw
