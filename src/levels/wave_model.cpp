// Weighted choice of a wave's enemy kind.
#include "levels/wave_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/base/random.h"

namespace gw {

// The same draw as a WeightedSelector's, without building one for every spawn:
// the running totals are summed in the same order, so the same roll picks the same entry.
const WeightedUnit* WaveModel::SelectItem(Random& random) const {
    float total = 0.0f;
    const WeightedUnit* last = nullptr;
    for (const WeightedUnit& unit : unitsWeights) {
        if (!(unit.weight > 0.0f)) continue;
        total += unit.weight;
        last = &unit;
    }
    if (!last) return nullptr;
    const float roll = random.Value() * total;
    float running = 0.0f;
    for (const WeightedUnit& unit : unitsWeights) {
        if (!(unit.weight > 0.0f)) continue;
        running += unit.weight;
        if (roll < running) return &unit;
    }
    return last;
}

std::vector<WaveUnitCount> WaveModel::ExpectedUnits() const {
    std::vector<WaveUnitCount> counts;
    std::vector<double> weights;  // per kind, a kind listed twice adding up
    for (const WeightedUnit& unit : unitsWeights) {
        if (!(unit.weight > 0.0f)) continue;  // never picked
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const WaveUnitCount& c) { return c.unitTitle == unit.unitTitle; });
        if (it == counts.end()) {
            counts.push_back({unit.unitTitle, 0});
            weights.push_back(unit.weight);
        } else {
            weights[static_cast<std::size_t>(it - counts.begin())] += static_cast<double>(unit.weight);
        }
    }
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    const int amount = std::max(unitsAmount, 0);
    if (counts.empty() || amount == 0) return counts;
    // Largest remainders get the units the floors leave over; ties go to the earlier kind.
    std::vector<double> remainders(counts.size());
    int given = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double share = amount * weights[i] / total;
        counts[i].count = static_cast<int>(std::floor(share));
        remainders[i] = share - counts[i].count;
        given += counts[i].count;
    }
    std::vector<std::size_t> order(counts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    for (std::size_t k = 0; given < amount; k = (k + 1) % order.size(), ++given) counts[order[k]].count += 1;
    return counts;
}

}  // namespace gw
