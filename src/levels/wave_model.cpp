// Weighted choice of a wave's enemy kind.
#include "levels/wave_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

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

namespace {

// Each kind that can be picked and its weight, in first listed order; a kind listed twice adds up.
struct KindWeight {
    std::string title;
    double weight;
};
std::vector<KindWeight> Kinds(const std::vector<WeightedUnit>& entries) {
    std::vector<KindWeight> kinds;
    for (const WeightedUnit& unit : entries) {
        if (!(unit.weight > 0.0f)) continue;  // never picked
        auto it =
            std::find_if(kinds.begin(), kinds.end(), [&](const KindWeight& k) { return k.title == unit.unitTitle; });
        if (it == kinds.end()) {
            kinds.push_back({unit.unitTitle, unit.weight});
        } else {
            it->weight += static_cast<double>(unit.weight);
        }
    }
    return kinds;
}

double TotalWeight(const std::vector<KindWeight>& kinds) {
    double total = 0.0;
    for (const KindWeight& k : kinds) total += k.weight;
    return total;
}

}  // namespace

std::vector<WaveUnitCount> WaveModel::ExpectedUnits() const {
    const std::vector<KindWeight> kinds = Kinds(unitsWeights);
    const double total = TotalWeight(kinds);
    std::vector<WaveUnitCount> counts;
    for (const KindWeight& k : kinds) counts.push_back({k.title, 0});
    const int amount = std::max(unitsAmount, 0);
    if (counts.empty() || amount == 0) return counts;
    // Largest remainders get the units the floors leave over; ties go to the earlier kind.
    std::vector<double> remainders(counts.size());
    int given = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double share = amount * kinds[i].weight / total;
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

std::vector<WaveUnitCount> LevelModel::LikelyMostUnits() const {
    std::vector<WaveUnitCount> most;
    for (const WaveModel& wave : waves) {
        const double amount = std::max(wave.unitsAmount, 0);
        const std::vector<KindWeight> kinds = Kinds(wave.unitsWeights);
        const double total = TotalWeight(kinds);
        for (const KindWeight& kind : kinds) {
            // Each pick is a draw of its own, so a kind's count is binomial.
            const double p = kind.weight / total;
            const double expected = amount * p;
            const double spread = 3.0 * std::sqrt(expected * (1.0 - p));
            const int likely = static_cast<int>(std::min(amount, std::ceil(expected + spread)));
            auto it = std::find_if(most.begin(), most.end(),
                                   [&](const WaveUnitCount& c) { return c.unitTitle == kind.title; });
            if (it == most.end()) {
                most.push_back({kind.title, likely});
            } else {
                it->count = std::max(it->count, likely);
            }
        }
    }
    return most;
}

}  // namespace gw
