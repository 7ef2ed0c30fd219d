// A text label.
#pragma once

#include <string>

#include "platform/base/color.h"
#include "platform/scene/component.h"

namespace gw {

class Text : public Component {
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 36.0f;
};

}  // namespace gw
