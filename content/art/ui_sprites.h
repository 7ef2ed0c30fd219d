// The UI sprite sheet, drawn by code: panels, buttons, bars, currency icons, card frames, gear icons, the lock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/sprite_library.h"

namespace gw {

// Registered as the asset "Sprites". Text icon 0 is "Energy", 1 is "Coin";
// every gear title has an icon of the same name.
std::shared_ptr<const SpriteLibrary> MakeUiSprites();

// The gear titles that have icons, in the order of the game's roster.
const std::vector<std::string>& GearIconTitles();

}  // namespace gw
