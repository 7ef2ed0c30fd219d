// An image with a colour and a fill amount (progress bars).
#pragma once

#include "platform/base/color.h"
#include "platform/scene/component.h"

namespace gw {

class Image : public Component {
public:
    Color color = Color::White();
    float fillAmount = 1.0f;  // shown clamped to 0..1
};

}  // namespace gw
