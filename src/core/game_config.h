// Scene-wide settings holder; it has no behaviour of its own.
#pragma once

#include "platform/scene/component.h"

namespace gw {

class GameConfig : public Component {};

}  // namespace gw
