// The waves the game ships, as the store previews them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/content_loader.h"
#include "levels/wave_model.h"

namespace gw {
namespace {

// Every wave the game ships: the counts add up to its amount and each kind's
// is its exact share rounded one way or the other.
TEST(WaveExpectation, EveryContentWaveAddsUpToItsAmountWithinAUnitOfEachShare) {
    std::string error;
    const auto content = LoadGameContent(std::string(GW_TEST_CONTENT_DIR) + "/data", error);
    ASSERT_TRUE(content) << error;
    int waves = 0;
    for (const auto& [scene, level] : content->levels) {
        for (const WaveModel& wave : level->waves) {
            ++waves;
            double total = 0.0;
            for (const WeightedUnit& unit : wave.unitsWeights) total += std::max(0.0, static_cast<double>(unit.weight));
            int sum = 0;
            for (const WaveUnitCount& unit : wave.ExpectedUnits()) {
                double weight = 0.0;
                for (const WeightedUnit& entry : wave.unitsWeights) {
                    if (entry.unitTitle == unit.unitTitle && entry.weight > 0.0f)
                        weight += static_cast<double>(entry.weight);
                }
                const double share = wave.unitsAmount * weight / total;
                EXPECT_LT(std::abs(unit.count - share), 1.0) << "scene " << scene << " " << unit.unitTitle;
                sum += unit.count;
            }
            EXPECT_EQ(sum, wave.unitsAmount) << "scene " << scene;
        }
    }
    EXPECT_GT(waves, 0);
}

}  // namespace
}  // namespace gw
