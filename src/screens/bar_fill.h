// A bar's fill amount eased to a target, for overlays that every unit carries.
#pragma once

#include <cstdint>

namespace gw {

class Image;
struct Clock;

// The overlays' own small tween: eased like the tween facility's default and
// starting to move on the frame after it was asked for, but with no
// allocation, so a crowd of hurt units costs nothing but arithmetic. A new
// target replaces the running one, starting from where the bar stands.
class BarFill {
public:
    // A zero duration sets the target at once.
    void To(Image& image, float target, float duration, const Clock& clock);
    // Writes the eased amount into the image; call once a frame.
    void Tick(Image& image, const Clock& clock);
    bool isRunning() const { return isRunning_; }

private:
    float from_ = 0.0f;
    float to_ = 0.0f;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    std::int64_t bornFrame_ = 0;
    bool isRunning_ = false;
};

}  // namespace gw
