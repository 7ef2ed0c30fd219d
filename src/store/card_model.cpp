// The gear count a card's value gives.
#include "store/card_model.h"

#include <algorithm>
#include <cmath>

namespace gw {
namespace {

// Far beyond any ring; keeps the conversion defined for huge values.
constexpr float kMostGears = 1000.0f;

}  // namespace

int CardModel::GearCount() const {
    // A cast of a value out of int's range (or NaN) is undefined: test first.
    if (!std::isfinite(cardValue) || cardValue < 1.0f) return 0;
    return static_cast<int>(std::min(cardValue, kMostGears));
}

}  // namespace gw
