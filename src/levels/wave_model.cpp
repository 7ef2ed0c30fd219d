// Weighted choice of a wave's enemy kind.
#include "levels/wave_model.h"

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

}  // namespace gw
