// The seeded generator and weighted selection.
#include "platform/base/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "support/param_name.h"

namespace gw {
namespace {

// Checks the seeded generator first for repeatability and exact output, then for the bounds and
// spread of its ranges, and finally WeightedSelector, which draws from a Random passed to each
// pick. Draw collects raw 64-bit outputs so that whole sequences can be compared. Seeds are fixed,
// so the statistical checks see the same draws on each run for a given implementation.
std::vector<std::uint64_t> Draw(Random& random, int n) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(random.NextU64());
    return out;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random a(12345);
    Random b(12345);
    EXPECT_EQ(Draw(a, 1000), Draw(b, 1000));
    Random c(12346);
    EXPECT_NE(Draw(a, 10), Draw(c, 10));
}

TEST(Random, ReseedStartsTheSequenceOver) {
    Random random(99);
    const auto first = Draw(random, 50);
    // The integer and float draws move the generator on in other ways than NextU64, so Reseed has
    // to restore the state whatever was drawn before.
    random.Range(0, 10);
    random.Value();
    random.Reseed(99);
    EXPECT_EQ(random.seed(), 99u);
    EXPECT_EQ(Draw(random, 50), first);
}

TEST(Random, MatchesTheReferenceGenerator) {
    // xoshiro256** seeded by splitmix64; a replay from another machine depends on these.
    Random one(1);
    // Literal outputs catch what the same-seed tests cannot: a changed algorithm would still agree
    // with itself.
    EXPECT_EQ(Draw(one, 4), (std::vector<std::uint64_t>{0xb3f2af6d0fc710c5ull, 0x853b559647364ceaull,
                                                        0x92f89756082a4514ull, 0x642e1c7bc266a3a7ull}));
    Random seven(7);
    EXPECT_EQ(Draw(seven, 2), (std::vector<std::uint64_t>{0xb358faf74ef9765aull, 0x475c3d964f482cd2ull}));
}

// One range of integers to draw from; label becomes part of the test's name.
struct IntRange {
    const char* label;
    int min;
    int max;  // exclusive
};

class RangeInt : public testing::TestWithParam<IntRange> {};

TEST_P(RangeInt, StaysInsideTheBoundsAndReachesBothEnds) {
    const IntRange& r = GetParam();
    Random random(3);
    // Starting at the opposite extremes lets the first draw replace both.
    int lowest = INT_MAX;
    int highest = INT_MIN;
    for (int i = 0; i < 20000; ++i) {
        const int v = random.Range(r.min, r.max);
        ASSERT_GE(v, r.min);
        ASSERT_LT(v, r.max);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // Widened before subtracting: INT_MAX - INT_MIN is 4294967295, which overflows an int.
    const long long span = static_cast<long long>(r.max) - r.min;
    // Both ends are expected only of narrow ranges. With ten values, 20000 draws practically
    // cannot miss one; over the full int range they would practically never hit an end.
    if (span <= 1000) {
        EXPECT_EQ(lowest, r.min);
        EXPECT_EQ(highest, r.max - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Random, RangeInt,
                         testing::Values(IntRange{"ZeroToTen", 0, 10}, IntRange{"AcrossZero", -5, 5},
                                         IntRange{"Negative", -100, -90}, IntRange{"SingleValue", 3, 4},
                                         IntRange{"Wide", INT_MIN, INT_MAX}, IntRange{"UpperHalf", 0, INT_MAX},
                                         IntRange{"LowerHalf", INT_MIN, 0}),
                         test::LabelName());

TEST(Random, AnEmptyOrReversedIntRangeGivesTheMinimum) {
    Random random(5);
    // The maximum is exclusive, so 5 to 5 holds no value; the minimum is returned rather than
    // dividing by a zero span or failing.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
}

TEST(Random, IntRangeIsEvenlySpread) {
    Random random(11);
    constexpr int kSides = 6;
    constexpr int kRolls = 60000;
    int counts[kSides] = {};
    for (int i = 0; i < kRolls; ++i) ++counts[random.Range(0, kSides)];
    // 60000 rolls over 6 sides give 10000 each, with 500 allowed either way. Chance alone gives a
    // standard deviation of about 91, so the margin is more than five of those.
    for (const int c : counts) EXPECT_NEAR(c, kRolls / kSides, kRolls / kSides / 20);
}

TEST(Random, FloatRangesStayInside) {
    Random random(8);
    for (int i = 0; i < 20000; ++i) {
        const float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
        const float r = random.Range(-2.5f, 4.0f);
        ASSERT_GE(r, -2.5f);
        // Unlike Value, whose 1 is excluded, the upper bound is allowed here: scaling into a range
        // can round up to it in float arithmetic.
        ASSERT_LE(r, 4.0f);
    }
    // A range of no width gives its only value.
    EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
}

TEST(WeightedSelector, PicksInProportionToTheWeights) {
    WeightedSelector<std::string> selector;
    selector.Add("rare", 1.0f);
    selector.Add("never", 0.0f);
    selector.Add("common", 2.0f);
    selector.Add("also never", -3.0f);
    selector.Add("usual", 7.0f);
    // Entries with zero or negative weight are not counted, so three of the five remain.
    EXPECT_EQ(selector.Size(), 3u);

    Random random(2024);
    constexpr int kPicks = 100000;
    int rare = 0;
    int common = 0;
    int usual = 0;
    for (int i = 0; i < kPicks; ++i) {
        // Dereferenced without a check because a selector with a positive weight has something to
        // pick.
        const std::string& pick = *selector.Pick(random);
        ASSERT_NE(pick, "never");
        ASSERT_NE(pick, "also never");
        rare += pick == "rare";
        common += pick == "common";
        usual += pick == "usual";
    }
    // The positive weights add up to 1 + 2 + 7 = 10, giving shares of 0.1, 0.2 and 0.7. The
    // negative weight must not lower that total.
    EXPECT_NEAR(rare / static_cast<double>(kPicks), 0.1, 0.01);
    EXPECT_NEAR(common / static_cast<double>(kPicks), 0.2, 0.01);
    EXPECT_NEAR(usual / static_cast<double>(kPicks), 0.7, 0.01);
}

// The ends are where a roll of exactly zero, or one rounded up to the total, could land on a
// weightless item.
TEST(WeightedSelector, ZeroWeightsAtEitherEndAreNeverPicked) {
    WeightedSelector<int> selector;
    selector.Add(0, 0.0f);
    selector.Add(1, 1.0f);
    selector.Add(2, 0.0f);
    Random random(4);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) seen.insert(*selector.Pick(random));
    EXPECT_EQ(seen, (std::set<int>{1}));
}

TEST(WeightedSelector, OnlyPositiveWeightsCountAndNothingIsPickedWithoutThem) {
    WeightedSelector<int> selector;
    Random random(3);
    EXPECT_TRUE(selector.Empty());
    // Null is the answer when there is nothing to pick, so callers who may have an empty selector
    // must check.
    EXPECT_EQ(selector.Pick(random), nullptr);
    selector.Add(1, 0.0f);
    selector.Add(2, -1.0f);
    // NaN fails every ordering comparison: a test for "weight <= 0" would let it in, while one for
    // "weight > 0" keeps it out.
    selector.Add(3, std::nanf(""));
    EXPECT_TRUE(selector.Empty());
    EXPECT_EQ(selector.Pick(random), nullptr);
}

TEST(WeightedSelector, TheSameSeedPicksTheSameItems) {
    WeightedSelector<int> selector;
    for (int i = 0; i < 10; ++i) selector.Add(i, static_cast<float>(i + 1));
    Random a(77);
    Random b(77);
    // Both generators share one selector, so a pick may depend only on the generator and the
    // weights, not on earlier picks.
    for (int i = 0; i < 500; ++i) ASSERT_EQ(*selector.Pick(a), *selector.Pick(b));
}

}  // namespace
}  // namespace gw
