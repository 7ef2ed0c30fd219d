// A wave of enemies, and a level as its list of waves.
#pragma once

#include <string>
#include <vector>

namespace gw {

class Random;

struct WeightedUnit {
    std::string unitTitle;
    float weight = 0.0f;
};

struct WaveModel {
    int unitsAmount = 0;
    float charachterCreationRate = 1.0f;
    std::vector<WeightedUnit> unitsWeights;

    // One entry drawn by weight; null when no entry has a positive weight.
    const WeightedUnit* SelectItem(Random& random) const;
};

struct LevelModel {
    std::vector<WaveModel> waves;  // in playing order; at least one
};

}  // namespace gw
