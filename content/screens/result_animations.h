// The result screens' emblem animations: a gear badge and its glow, posed by key.
#pragma once

#include <vector>

#include "platform/ui/ui_animation_player.h"

namespace gw {

// "animation_opening" (the badge spins in) and "animation_idle" (it turns slowly, the glow breathes).
std::vector<UIAnimation> VictoryAnimations();
// "animation" (the badge drops and wobbles, losing its colour) and "animation_idle" (it sways).
std::vector<UIAnimation> DefeatAnimations();

}  // namespace gw
