// The desktop game's per-user data folder.
#include <SDL.h>

#include "platform/base/data_folder.h"

namespace gw {

std::string DataFolder::UserRoot(std::string& error) {
    char* path = SDL_GetPrefPath("Gearward", "Gearward");
    if (!path) {
        error = SDL_GetError();
        if (error.empty()) error = "the system names none";
        return {};
    }
    std::string root(path);
    SDL_free(path);
    return root;
}

}  // namespace gw
