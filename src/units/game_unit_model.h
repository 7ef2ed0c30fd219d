// The stat record of one unit kind; shared by every unit of the kind, never changed.
#pragma once

#include <cstdint>
#include <string>

namespace gw {

struct GameUnitModel {
    std::string title;
    float maxHP = 1.0f;
    float attack = 0.0f;
    float attackSpeed = 0.0f;
    float attackRate = 0.0f;
    float attackDuration = 0.0f;
    float cooldown = 0.0f;
    float range = 0.0f;
    float movementSpeed = 0.0f;
    std::int32_t coinsToGive = 0;
    std::int32_t energyToGive = 0;
};

}  // namespace gw
