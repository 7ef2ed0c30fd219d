// Planned buying and a ring laid out around its multipliers and healers.
#include "content/bot/good_policy.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

namespace gw {
namespace {

constexpr float kHealerWorthPerGear = 0.5f;  // a healer mends every gear it sees
constexpr int kHealerReach = 5;              // gears a healer sees on a wide ring, itself included
constexpr int kGearsPerHealer = 5;
constexpr int kAttackersPerMultiplier = 3;
constexpr int kBoostedByOneMultiplier = 3;  // a multiplier's reach covers two slots each side
constexpr float kLeastBoost = 0.25f;
constexpr float kUnwanted = 0.2f;   // a healer or multiplier the ring has no use for yet
constexpr int kAttackersFirst = 2;  // support waits until there are this many attackers
constexpr int kThinRing = 3;        // below this many gears a spare body is worth something
constexpr float kSpareBody = 0.5f;  // of the mean attacker's power
constexpr float kSurplusBody = 0.1f;
constexpr float kWearWeight = 4.0f;       // a healer beside a worn gear, per missing hit-point fraction
constexpr float kMainGuardWeight = 0.5f;  // and beside the main gear, whose loss loses the level
constexpr float kBoostedHealer = 0.5f;    // a multiplier's worth beside a healer, of its worth beside an attacker
constexpr float kMinGain = 0.1f;          // a drag pauses a gear: small gains are not worth one
constexpr float kMinGainShare = 0.05f;

struct RingCount {
    int gears = 0;  // besides the main gear
    int attackers = 0;
    int healers = 0;
    int multipliers = 0;
    std::vector<float> attackPowers;  // the main gear's too: it attacks and can be boosted
};

RingCount Count(const RingView& ring) {
    RingCount count;
    for (const RingGear& gear : ring.gears) {
        if (gear.role != GearRole::Main) ++count.gears;
        if (gear.role == GearRole::Attacker) ++count.attackers;
        if (gear.role == GearRole::Healer) ++count.healers;
        if (gear.role == GearRole::Multiplier) ++count.multipliers;
        if (gear.role == GearRole::Attacker || gear.role == GearRole::Main) count.attackPowers.push_back(gear.power);
    }
    std::sort(count.attackPowers.begin(), count.attackPowers.end(), std::greater<>());
    return count;
}

float Mean(const std::vector<float>& values, float otherwise) {
    if (values.empty()) return otherwise;
    float sum = 0.0f;
    for (const float v : values) sum += v;
    return sum / static_cast<float>(values.size());
}

// How much of a neighbour a gear reaches: the next slots fully, the ones after by half.
float Reach(int a, int b, int n) {
    const int d = std::min(std::abs(a - b), n - std::abs(a - b));
    if (d == 1) return 1.0f;
    if (d == 2) return 0.5f;
    return 0.0f;
}

}  // namespace

float GoodPolicy::GearValue(GearRole role, float power, const RingView& ring) {
    const RingCount count = Count(ring);
    const float meanAttack = Mean(count.attackPowers, power);
    const bool isSupportTime = count.attackers >= kAttackersFirst;
    switch (role) {
        case GearRole::Main:
        case GearRole::Attacker:
            return power;
        case GearRole::Healer: {
            const float seen = static_cast<float>(std::min(count.gears + 1, kHealerReach));
            const bool isWanted = count.gears >= kThinRing && count.healers < 1 + count.gears / kGearsPerHealer;
            return power * seen * kHealerWorthPerGear * (isWanted && isSupportTime ? 1.0f : kUnwanted);
        }
        case GearRole::Multiplier: {
            float boosted = 0.0f;
            int strong = 0;
            for (std::size_t i = 0; i < count.attackPowers.size(); ++i) {
                if (count.attackPowers[i] >= meanAttack) ++strong;
                if (i < kBoostedByOneMultiplier) boosted += count.attackPowers[i];
            }
            const bool isWanted =
                strong >= 2 && count.multipliers < std::max(1, count.attackers / kAttackersPerMultiplier);
            return std::max(power - 1.0f, kLeastBoost) * boosted * (isWanted && isSupportTime ? 1.0f : kUnwanted);
        }
        case GearRole::Energy:
            return meanAttack * (count.gears < kThinRing ? kSpareBody : kSurplusBody);
    }
    return 0.0f;
}

std::vector<int> GoodPolicy::ChooseCards(std::span<const StoreOffer> offers, int coins, const RingView& ring, Random&) {
    auto perCoin = [](const StoreOffer& offer, const RingView& now) {
        return GearValue(offer.role, offer.power, now) * static_cast<float>(offer.gears) /
               static_cast<float>(std::max(offer.price, 1));
    };
    float bestShown = 0.0f;
    for (const StoreOffer& offer : offers) bestShown = std::max(bestShown, perCoin(offer, ring));

    RingView planned = ring;
    std::vector<bool> isTaken(offers.size(), false);
    std::vector<int> slots;
    while (true) {
        int pick = -1;
        float best = 0.0f;
        for (std::size_t i = 0; i < offers.size(); ++i) {
            if (isTaken[i] || offers[i].price > coins) continue;
            const float value = perCoin(offers[i], planned);
            if (value > best && value >= kSaveBelow * bestShown) {
                best = value;
                pick = static_cast<int>(i);
            }
        }
        if (pick < 0) break;
        const StoreOffer& offer = offers[static_cast<std::size_t>(pick)];
        isTaken[static_cast<std::size_t>(pick)] = true;
        slots.push_back(offer.slot);
        coins -= offer.price;
        for (int g = 0; g < offer.gears; ++g) planned.gears.push_back({offer.role, offer.power, 1.0f});
    }
    return slots;
}

float GoodPolicy::LayoutScore(const RingView& ring) {
    const int n = static_cast<int>(ring.gears.size());
    float score = 0.0f;
    for (int i = 0; i < n; ++i) {
        const RingGear& own = ring.gears[static_cast<std::size_t>(i)];
        if (own.role != GearRole::Multiplier && own.role != GearRole::Healer) continue;
        for (int j = 0; j < n; ++j) {
            const float reach = j == i ? 0.0f : Reach(i, j, n);
            if (reach == 0.0f) continue;
            const RingGear& other = ring.gears[static_cast<std::size_t>(j)];
            if (own.role == GearRole::Multiplier) {
                float worth = 0.0f;
                if (other.role == GearRole::Attacker || other.role == GearRole::Main) worth = other.power;
                if (other.role == GearRole::Healer) worth = other.power * kBoostedHealer;
                score += reach * own.power * worth;
            } else {
                const float guard = other.role == GearRole::Main ? kMainGuardWeight : 0.0f;
                score += reach * own.power * ((1.0f - other.hpFraction) * kWearWeight + guard);
            }
        }
    }
    return score;
}

std::vector<SlotSwap> GoodPolicy::ChooseSwaps(const RingView& ring) {
    RingView view = ring;
    const int n = static_cast<int>(view.gears.size());
    std::vector<SlotSwap> swaps;
    auto isSupport = [&view](int slot) {
        const GearRole role = view.gears[static_cast<std::size_t>(slot)].role;
        return role == GearRole::Multiplier || role == GearRole::Healer;
    };
    for (int k = 0; k < kMaxSwaps; ++k) {
        const float now = LayoutScore(view);
        float bestGain = std::max(kMinGain, kMinGainShare * now);
        SlotSwap best{-1, -1};
        for (int a = 0; a < n; ++a) {
            for (int b = a + 1; b < n; ++b) {
                auto& ga = view.gears[static_cast<std::size_t>(a)];
                auto& gb = view.gears[static_cast<std::size_t>(b)];
                if (ga.role == GearRole::Main || gb.role == GearRole::Main) continue;
                std::swap(ga, gb);
                const float gain = LayoutScore(view) - now;
                std::swap(ga, gb);
                if (gain > bestGain) {
                    bestGain = gain;
                    best = {a, b};
                }
            }
        }
        if (best.from < 0) break;
        // The gear picked up is the support gear being placed, as a player would.
        if (!isSupport(best.from) && isSupport(best.to)) std::swap(best.from, best.to);
        std::swap(view.gears[static_cast<std::size_t>(best.from)], view.gears[static_cast<std::size_t>(best.to)]);
        swaps.push_back(best);
    }
    return swaps;
}

}  // namespace gw
