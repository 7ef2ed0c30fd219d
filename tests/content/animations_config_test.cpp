// The motivation words' settings: the shipped ones pass, broken ones stop the game naming the field.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "content/screens/motivation_words_template.h"
#include "support/param_name.h"

namespace gw {
namespace {

// Ties the check to the real settings, so the broken cases below start from a configuration known
// to pass.
TEST(AnimationsConfigCheck, TheShippedSettingsPassAndGrowTheLetters) {
    const AnimationsConfig config = MakeAnimationsConfig();
    EXPECT_EQ(CheckAnimationsConfig(config), std::nullopt);
    EXPECT_GT(config.letterMaxScale, 1.0f);
}

// One field to spoil, given as a pointer to member, with the bad value and the name the message
// must contain.
struct BrokenCase {
    const char* label;
    float AnimationsConfig::*field;
    float value;
    const char* named;
};

class AnimationsConfigBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(AnimationsConfigBroken, IsRejectedNamingTheField) {
    const BrokenCase& c = GetParam();
    AnimationsConfig config = MakeAnimationsConfig();
    // Only this field changes and the rest keep their shipped values, so a rejection can come from
    // nothing else.
    config.*c.field = c.value;
    const auto problem = CheckAnimationsConfig(config);
    ASSERT_TRUE(problem);
    // The quotes are part of the search, so a longer field name that merely contains this one does
    // not match.
    EXPECT_NE(problem->find(std::string("\"") + c.named + "\""), std::string::npos) << *problem;
}

// NaN makes every ordered comparison false, so a check written as "reject if too small or too
// large" would let it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A scale of exactly 1 is refused, so the lower bound is exclusive.
INSTANTIATE_TEST_SUITE_P(
    Fields, AnimationsConfigBroken,
    ::testing::Values(BrokenCase{"ShrinkingLetters", &AnimationsConfig::letterMaxScale, 0.1f, "letterMaxScale"},
                      BrokenCase{"UnscaledLetters", &AnimationsConfig::letterMaxScale, 1.0f, "letterMaxScale"},
                      BrokenCase{"HugeLetters", &AnimationsConfig::letterMaxScale, 50.0f, "letterMaxScale"},
                      BrokenCase{"ScaleNotANumber", &AnimationsConfig::letterMaxScale, kNaN, "letterMaxScale"},
                      BrokenCase{"NoBounceTime", &AnimationsConfig::bounceDuration, 0.0f, "bounceDuration"},
                      BrokenCase{"EndlessBounce", &AnimationsConfig::bounceDuration, 1e9f, "bounceDuration"},
                      BrokenCase{"NegativeRate", &AnimationsConfig::appearanceRate, -0.1f, "appearanceRate"},
                      BrokenCase{"RateNotANumber", &AnimationsConfig::appearanceRate, kNaN, "appearanceRate"}),
    test::LabelName{});

}  // namespace
}  // namespace gw
