// An image: sprite, colour and an optional fill (progress bars, cooldown dials).
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace gw {

enum class FillMethod { None, Horizontal, Radial360 };
// Horizontal fills grow from Left or Right; radial fills start at Bottom,
// Right, Top or Left. An origin that does not fit the method reads as the
// method's first (Left, Bottom).
enum class FillOrigin { Left, Right, Bottom, Top };

class Image : public Graphic {
public:
    std::string sprite;  // by name; empty draws a plain rectangle
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;  // radial fills only
    float fillAmount = 1.0f;    // kept as set; shown clamped to 0..1

    float clampedFillAmount() const;
};

}  // namespace gw
