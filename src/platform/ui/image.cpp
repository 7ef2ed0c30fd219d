// Image fill clamping.
#include "platform/ui/image.h"

#include <algorithm>

namespace gw {

float Image::clampedFillAmount() const { return fillAmount >= 0.0f ? std::min(fillAmount, 1.0f) : 0.0f; }

}  // namespace gw
