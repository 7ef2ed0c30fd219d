// The ground cell grid against a plain list of ranges: what each cell holds as the window grows, and where it stops.
#include "platform/physics/cell_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace gw {
namespace {

bool Meets(const CellRange& a, const CellRange& b) {
    return !a.Empty() && !b.Empty() && a.x0 <= b.x1 && b.x0 <= a.x1 && a.z0 <= b.z1 && b.z0 <= a.z1;
}

std::set<std::uint32_t> Found(const CellGrid& grid, const CellRange& query) {
    std::set<std::uint32_t> found;
    grid.ForEachIn(query, [&](std::uint32_t slot) { found.insert(slot); });
    return found;
}

// Slots added over ranges that reach out in every direction, so the window
// grows and moves its lists several times, then some removed: every query
// must find exactly the slots whose ranges meet it, and each cell exactly its own.
TEST(CellGrid, FindsWhatWasAddedWhereverTheWindowGrew) {
    std::mt19937 engine(7);
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); };
    CellGrid grid;
    std::map<std::uint32_t, CellRange> added;
    for (std::uint32_t slot = 0; slot < 200; ++slot) {
        // Spreading outwards as slots come, from round the origin to 150 cells off.
        const int spread = 4 + static_cast<int>(slot) * 3 / 4;
        const int x = uniform(-spread, spread);
        const int z = uniform(-spread, spread);
        const CellRange range{x, z, x + uniform(0, 3), z + uniform(0, 3)};
        ASSERT_TRUE(grid.Add(slot, range)) << "slot " << slot;
        added[slot] = range;
    }
    for (std::uint32_t slot = 0; slot < 200; slot += 3) {
        grid.Remove(slot, added[slot]);
        added.erase(slot);
    }
    for (int i = 0; i < 300; ++i) {
        const int x = uniform(-180, 180);
        const int z = uniform(-180, 180);
        const CellRange query{x, z, x + uniform(0, 40), z + uniform(0, 40)};
        std::set<std::uint32_t> expected;
        for (const auto& [slot, range] : added) {
            if (Meets(range, query)) expected.insert(slot);
        }
        ASSERT_EQ(Found(grid, query), expected) << "query at " << x << ", " << z;
    }
    for (const auto& [slot, range] : added) {
        for (int x = range.x0; x <= range.x1; ++x) {
            for (int z = range.z0; z <= range.z1; ++z) {
                bool isThere = false;
                grid.ForEachAt(x, z, [&](std::uint32_t s) { isThere = isThere || s == slot; });
                ASSERT_TRUE(isThere) << "slot " << slot << " at " << x << ", " << z;
            }
        }
    }
}

// Colliders walking about, entering and leaving cells: each cell lists its slots in the order a plain
// list would (added at the end, a removed one's place taken by the last), since queries hand colliders
// on in that order, and the room held stays bounded however long they walk.
TEST(CellGrid, KeepsListOrderAndItsRoomAsCollidersWalk) {
    std::mt19937 engine(11);
    const auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); };
    constexpr int kSide = 12;
    constexpr std::uint32_t kWalkers = 60;
    CellGrid grid;
    std::map<std::pair<int, int>, std::vector<std::uint32_t>> model;
    const auto add = [&](std::uint32_t slot, const CellRange& r) {
        ASSERT_TRUE(grid.Add(slot, r));
        for (int x = r.x0; x <= r.x1; ++x) {
            for (int z = r.z0; z <= r.z1; ++z) model[{x, z}].push_back(slot);
        }
    };
    const auto remove = [&](std::uint32_t slot, const CellRange& r) {
        grid.Remove(slot, r);
        for (int x = r.x0; x <= r.x1; ++x) {
            for (int z = r.z0; z <= r.z1; ++z) {
                std::vector<std::uint32_t>& list = model[{x, z}];
                const auto it = std::find(list.begin(), list.end(), slot);
                *it = list.back();
                list.pop_back();
            }
        }
    };
    const auto randomRange = [&] {
        const int x = uniform(0, kSide - 2);
        const int z = uniform(0, kSide - 2);
        return CellRange{x, z, x + uniform(0, 1), z + uniform(0, 1)};
    };
    std::vector<CellRange> at(kWalkers);
    for (std::uint32_t slot = 0; slot < kWalkers; ++slot) {
        at[slot] = randomRange();
        add(slot, at[slot]);
    }
    for (int step = 0; step < 20000; ++step) {
        const auto slot = static_cast<std::uint32_t>(uniform(0, kWalkers - 1));
        remove(slot, at[slot]);
        at[slot] = randomRange();
        add(slot, at[slot]);
    }
    for (int x = 0; x < kSide; ++x) {
        for (int z = 0; z < kSide; ++z) {
            std::vector<std::uint32_t> listed;
            grid.ForEachAt(x, z, [&](std::uint32_t s) { listed.push_back(s); });
            ASSERT_EQ(listed, (model[{x, z}])) << "cell " << x << ", " << z;
        }
    }
    // Sixty walkers over at most four cells each, 240 entries: blocks are reused, not piled up a move at a time.
    EXPECT_LE(grid.storedSlots(), std::size_t{2048});
}

TEST(CellGrid, OccupiedCoversEveryCellEverUsed) {
    CellGrid grid;
    EXPECT_TRUE(grid.occupied().Empty());
    EXPECT_TRUE(Found(grid, {-100, -100, 100, 100}).empty());
    ASSERT_TRUE(grid.Add(1, {2, 3, 4, 5}));
    ASSERT_TRUE(grid.Add(2, {-7, 9, -6, 12}));
    EXPECT_EQ(grid.occupied(), (CellRange{-7, 3, 4, 12}));
    // Removing keeps the bounds: they only say where lists may be.
    grid.Remove(2, {-7, 9, -6, 12});
    EXPECT_EQ(grid.occupied(), (CellRange{-7, 3, 4, 12}));
    EXPECT_EQ(Found(grid, {-100, -100, 100, 100}), (std::set<std::uint32_t>{1}));
}

TEST(CellGrid, RefusesWhatWouldGrowItPastItsLimitAndKeepsTheRest) {
    CellGrid grid;
    ASSERT_TRUE(grid.Add(1, {0, 0, 1, 1}));
    struct Case {
        const char* label;
        CellRange range;
    } const refused[] = {
        {"too many cells of its own", {0, 0, 400, 400}},
        {"too far from the rest", {100000, 0, 100000, 0}},
        {"empty", {}},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(grid.Add(2, c.range)) << c.label;
        EXPECT_EQ(grid.occupied(), (CellRange{0, 0, 1, 1})) << c.label;
    }
    EXPECT_EQ(Found(grid, {-1000, -1000, 1000, 1000}), (std::set<std::uint32_t>{1}));
    // Far, but within the limit together.
    EXPECT_TRUE(grid.Add(3, {250, -60, 251, -59}));
    EXPECT_EQ(Found(grid, {250, -60, 250, -60}), (std::set<std::uint32_t>{3}));
    EXPECT_EQ(Found(grid, {0, 0, 0, 0}), (std::set<std::uint32_t>{1}));
}

}  // namespace
}  // namespace gw
