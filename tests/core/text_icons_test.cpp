// A floating text's icon and gain: the markup, the sign and the amount, never past the buffer.
#include "core/text_icons.h"

#include <gtest/gtest.h>

#include <string>

namespace gw {
namespace {

TEST(GainText, IconPlusAmountAndCutShortRatherThanOverrun) {
    char roomy[40];
    EXPECT_EQ(text_icon::Gain(roomy, text_icon::kCoin, "15"), "<sprite index=1>+15");
    EXPECT_EQ(text_icon::Gain(roomy, text_icon::kHeart, ""), "<sprite index=2>+");
    char tight[8];
    EXPECT_EQ(text_icon::Gain(tight, text_icon::kCoin, "15"), "<sprite ");
    const std::string amount = "2.5";
    char again[40];
    const std::string_view text = text_icon::Gain(again, text_icon::kEnergy, amount);
    EXPECT_EQ(text.data(), again);
    EXPECT_EQ(text.size(), std::string("<sprite index=0>+2.5").size());
}

}  // namespace
}  // namespace gw
