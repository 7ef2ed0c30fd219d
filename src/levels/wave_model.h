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

// How many of one kind a wave is expected to bring.
struct WaveUnitCount {
    std::string unitTitle;
    int count = 0;
};

struct WaveModel {
    int unitsAmount = 0;
    float charachterCreationRate = 1.0f;
    std::vector<WeightedUnit> unitsWeights;

    // One entry drawn by weight; null when no entry has a positive weight.
    const WeightedUnit* SelectItem(Random& random) const;
    // The amount split by weight, kinds in their first listed order, rounded
    // so the counts add up to the amount. Expected, not drawn: the picks share
    // the random stream with the fight, so they cannot be known ahead.
    std::vector<WaveUnitCount> ExpectedUnits() const;
};

struct LevelModel {
    std::vector<WaveModel> waves;  // in playing order; at least one

    // Per kind, the most that one wave of the level is likely to bring: its
    // expected count and three standard deviations of the draws more, never
    // past the wave's amount. Kinds in their first listed order.
    std::vector<WaveUnitCount> LikelyMostUnits() const;
};

}  // namespace gw
