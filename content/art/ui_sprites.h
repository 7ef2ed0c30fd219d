// The UI sprite sheet, drawn by code: panels, buttons, bars, currency icons, card frames, gear and enemy icons, the
// lock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/sprite_library.h"

namespace gw {

// Registered as the asset "Sprites". Text icons: 0 "Energy", 1 "Coin", 2 "Heart", 3 "Damage";
// every gear title has an icon of the same name.
std::shared_ptr<const SpriteLibrary> MakeUiSprites();

// The icon of an enemy kind by its content title: one per body build, so an
// unknown title gets the body the scene gives it.
std::string EnemyIconName(const std::string& enemyTitle);

// The gear titles that have icons, in the order of the game's roster.
const std::vector<std::string>& GearIconTitles();

}  // namespace gw
