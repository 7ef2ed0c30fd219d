// Weighted choice of a wave's enemy kind.
#include "levels/wave_model.h"

#include "platform/base/random.h"

namespace gw {

const WeightedUnit* WaveModel::SelectItem(Random& random) const {
    WeightedSelector<const WeightedUnit*> selector;
    for (const WeightedUnit& unit : unitsWeights) selector.Add(&unit, unit.weight);
    const WeightedUnit* const* picked = selector.Pick(random);
    return picked ? *picked : nullptr;
}

}  // namespace gw
