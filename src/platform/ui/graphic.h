// Base of the UI elements that draw something and can be hit by the pointer.
#pragma once

#include "platform/base/color.h"
#include "platform/scene/component.h"

namespace gw {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // false: the pointer passes through to what is below

    // color.a times the alpha of the canvas groups above: what is drawn.
    float EffectiveAlpha() const;
};

}  // namespace gw
