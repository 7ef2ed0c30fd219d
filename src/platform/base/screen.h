// The size of the screen the game draws to, in pixels.
#pragma once

namespace gw {

// Headless runs keep the default portrait phone shape; the window updates it.
struct Screen {
    int width = 540;
    int height = 960;

    float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace gw
