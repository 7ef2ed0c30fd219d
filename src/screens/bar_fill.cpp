// Easing a bar's fill amount frame by frame.
#include "screens/bar_fill.h"

#include <algorithm>

#include "platform/base/clock.h"
#include "platform/flow/tween.h"
#include "platform/ui/image.h"

namespace gw {

// Moves a bar's fill from where it stands to a target: To records the run or, without a positive
// duration, sets the target at once, and Tick advances it each frame until the time is used up.
void BarFill::To(Image& image, float target, float duration, const Clock& clock) {
    if (!(duration > 0.0f)) {
        image.fillAmount = target;
        isRunning_ = false;
        return;
    }
    from_ = image.fillAmount;
    to_ = target;
    duration_ = duration;
    elapsed_ = 0.0f;
    bornFrame_ = clock.requestFrame();
    isRunning_ = true;
}

void BarFill::Tick(Image& image, const Clock& clock) {
    if (!isRunning_ || clock.frameCount <= bornFrame_) return;
    elapsed_ += clock.deltaTime;
    const float t = std::min(elapsed_ / duration_, 1.0f);
    // The last step writes the target itself, so no rounding is left in the bar.
    image.fillAmount = t >= 1.0f ? to_ : from_ + (to_ - from_) * Evaluate(Ease::OutQuad, t);
    if (t >= 1.0f) isRunning_ = false;
}

}  // namespace gw
