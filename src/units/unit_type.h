// Unit kinds.
#pragma once

#include <cstdint>

namespace gw {

// The numbers are explicit, so reordering the names leaves each stored value unchanged.
enum class UnitType : std::int32_t { Enemy = 0, Gear = 1 };
enum class AttackType : std::int32_t { Melee = 0, Range = 1 };
enum class GearType : std::int32_t { Base = 0, Multiplier = 1 };

}  // namespace gw
