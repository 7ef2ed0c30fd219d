// What the store says a wave will bring: its amount split by weight, whole units that add up.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "levels/wave_model.h"
#include "support/param_name.h"

namespace gw {
namespace {

struct ExpectationCase {
    const char* label;
    int amount;
    std::vector<WeightedUnit> weights;
    std::vector<std::pair<std::string, int>> counts;  // in the order shown
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct; failures then show the label instead of raw bytes.
void PrintTo(const ExpectationCase& c, std::ostream* os) { *os << c.label; }

class WaveExpectation : public ::testing::TestWithParam<ExpectationCase> {};

// Compares the lists as a whole, so the order of the kinds counts as well as their numbers.
TEST_P(WaveExpectation, SplitsTheAmountByWeightInWholeUnits) {
    const ExpectationCase& c = GetParam();
    WaveModel wave;
    wave.unitsAmount = c.amount;
    wave.unitsWeights = c.weights;
    std::vector<std::pair<std::string, int>> got;
    for (const WaveUnitCount& unit : wave.ExpectedUnits()) got.emplace_back(unit.unitTitle, unit.count);
    EXPECT_EQ(got, c.counts);
}

// Shares are rounded down and the units left over go to the largest fractions. For 11 units at 6:3
// the shares are 7.33 and 3.67, which gives 7 and 3, and the last unit goes to the runner. With 5
// at 1:1 both have 2.5, so the earlier kind gets it. A kind of zero or negative weight is dropped
// from the list, while a pickable kind that rounds to nothing stays with a count of 0.
const ExpectationCase kExpectations[] = {
    {"one_kind", 6, {{"grunt", 6.0f}}, {{"grunt", 6}}},
    {"exact_split", 8, {{"grunt", 6.0f}, {"runner", 2.0f}}, {{"grunt", 6}, {"runner", 2}}},
    {"largest_remainder_rounds_up", 11, {{"grunt", 6.0f}, {"runner", 3.0f}}, {{"grunt", 7}, {"runner", 4}}},
    {"ties_go_to_the_earlier_kind", 5, {{"grunt", 1.0f}, {"runner", 1.0f}}, {{"grunt", 3}, {"runner", 2}}},
    {"three_way_leftovers", 7, {{"a", 1.0f}, {"b", 1.0f}, {"c", 1.0f}}, {{"a", 3}, {"b", 2}, {"c", 2}}},
    {"a_rare_kind_may_show_none", 3, {{"grunt", 9.0f}, {"brute", 1.0f}}, {{"grunt", 3}, {"brute", 0}}},
    {"never_picked_kinds_are_left_out", 4, {{"grunt", 1.0f}, {"ghost", 0.0f}, {"imp", -2.0f}}, {{"grunt", 4}}},
    {"a_kind_listed_twice_adds_up",
     6,
     {{"grunt", 1.0f}, {"runner", 1.0f}, {"grunt", 1.0f}},
     {{"grunt", 4}, {"runner", 2}}},
    {"nothing_to_pick", 5, {{"ghost", 0.0f}}, {}},
    {"no_units", 0, {{"grunt", 1.0f}}, {{"grunt", 0}}},
    {"a_negative_amount_is_none", -3, {{"grunt", 1.0f}}, {{"grunt", 0}}},
};
INSTANTIATE_TEST_SUITE_P(Waves, WaveExpectation, ::testing::ValuesIn(kExpectations), test::LabelName());

// How many of each kind a level readies room for: a wave's expected count and three standard deviations of
// its draws, the most over the level's waves, never past a wave's amount.
struct LikelyCase {
    const char* label;
    std::vector<WaveModel> waves;
    std::vector<std::pair<std::string, int>> counts;
};

void PrintTo(const LikelyCase& c, std::ostream* os) { *os << c.label; }

class LikelyMost : public ::testing::TestWithParam<LikelyCase> {};

// These counts are room for each kind on its own, not a split of the wave, so their sum may exceed
// its amount: four units of two equal kinds yield 4 and 4.
TEST_P(LikelyMost, CoversWhatAWaveIsLikelyToBring) {
    LevelModel level;
    level.waves = GetParam().waves;
    std::vector<std::pair<std::string, int>> got;
    for (const WaveUnitCount& unit : level.LikelyMostUnits()) got.emplace_back(unit.unitTitle, unit.count);
    EXPECT_EQ(got, GetParam().counts);
}

// The deviation of a kind's draws is sqrt(n * p * (1 - p)), and the result is rounded up. For 400
// units and the grunt's 0.6 that is sqrt(96) = 9.8, so 240 + 29.4 becomes 270. Where waves differ
// the larger count wins: the grunt gets 10 from the first wave and 10 + 3 * 2.24 = 16.7, so 17,
// from the second. Kinds keep the order in which they first appear.
const LikelyCase kLikely[] = {
    // 240 ± 3·9.8, 120 ± 3·9.2, 40 ± 3·6.
    {"a_big_wave",
     {{400, 0.016f, {{"grunt", 6.0f}, {"runner", 3.0f}, {"brute", 1.0f}}}},
     {{"grunt", 270}, {"runner", 148}, {"brute", 58}}},
    {"one_kind_is_the_whole_wave", {{6, 1.0f, {{"grunt", 1.0f}}}}, {{"grunt", 6}}},
    // Expected to show none, yet likely to show up: 0.3 + 3·0.52.
    {"a_rare_kind_still_gets_room", {{3, 1.0f, {{"grunt", 9.0f}, {"brute", 1.0f}}}}, {{"grunt", 3}, {"brute", 2}}},
    {"never_past_the_amount", {{4, 1.0f, {{"grunt", 1.0f}, {"runner", 1.0f}}}}, {{"grunt", 4}, {"runner", 4}}},
    {"the_most_over_the_waves",
     {{10, 1.0f, {{"grunt", 1.0f}}}, {20, 1.0f, {{"runner", 1.0f}, {"grunt", 1.0f}}}},
     {{"grunt", 17}, {"runner", 17}}},
    {"kinds_never_picked_and_empty_waves_add_nothing",
     {{0, 1.0f, {{"grunt", 1.0f}}}, {5, 1.0f, {{"ghost", 0.0f}}}},
     {{"grunt", 0}}},
};
INSTANTIATE_TEST_SUITE_P(Levels, LikelyMost, ::testing::ValuesIn(kLikely), test::LabelName());

}  // namespace
}  // namespace gw
