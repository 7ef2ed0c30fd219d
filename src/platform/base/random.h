// The seeded random generator and the weighted selector.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace gw {

// xoshiro256** seeded through splitmix64: the same seed gives the same
// numbers on every platform (the standard distributions do not promise that).
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Reseed(seed); }
    void Reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    std::uint64_t NextU64();
    int Range(int minInclusive, int maxExclusive);  // returns min when the range is empty
    float Range(float minInclusive, float maxInclusive);
    float Value();  // uniform in [0, 1)

private:
    std::uint64_t seed_ = 0;
    std::uint64_t s_[4] = {};
};

// Picks items with probability proportional to their weight. Items with a
// weight of zero or less are never picked.
template <class T>
class WeightedSelector {
public:
    void Add(T item, float weight) {
        if (!(weight > 0.0f)) return;
        total_ += weight;
        items_.push_back({std::move(item), total_});
    }
    bool Empty() const { return items_.empty(); }
    std::size_t Size() const { return items_.size(); }
    // Null when nothing can be picked (no item had a positive weight).
    const T* Pick(Random& random) const {
        if (items_.empty()) return nullptr;
        const float roll = random.Value() * total_;
        for (const auto& entry : items_) {
            if (roll < entry.second) return &entry.first;
        }
        return &items_.back().first;
    }

private:
    std::vector<std::pair<T, float>> items_;  // item and running total
    float total_ = 0.0f;
};

}  // namespace gw
