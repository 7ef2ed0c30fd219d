// A flat grid of ground cells, each listing the collider slots over it and the union of their groups.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace gw {

struct CellRange {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive; empty when x1 < x0

    bool operator==(const CellRange&) const = default;
    bool Empty() const { return x1 < x0; }
    std::int64_t Count() const { return Empty() ? 0 : std::int64_t{x1 - x0 + 1} * std::int64_t{z1 - z0 + 1}; }
};

// Cells are held in one array over a window of the ground that grows to take
// what is added, so finding a cell is arithmetic. A query that asks for some
// groups skips every cell holding none of them without reading its list.
class CellGrid {
public:
    // Units are about a cell across and a fan of rays covers a few dozen:
    // both larger and smaller cells measured slower in the search benchmark.
    static constexpr float kCellSize = 1.0f;
    // The window never grows past this many cells (4 MB of lists and unions).
    static constexpr std::int64_t kMaxCells = std::int64_t{1} << 17;

    static int CellOf(float v);

    // False, adding nothing, when the window cannot grow to take the cells.
    bool Add(std::uint32_t slot, std::uint32_t groups, const CellRange& cells);
    // `groupsBySlot` gives the groups of the slots that stay, for the unions.
    void Remove(std::uint32_t slot, const CellRange& cells, std::span<const std::uint32_t> groupsBySlot);
    // After the groups of a slot in these cells changed.
    void RefreshGroups(const CellRange& cells, std::span<const std::uint32_t> groupsBySlot);

    // Every cell a slot was ever added to lies inside; empty before the first.
    const CellRange& occupied() const { return occupied_; }

    // The slots of each cell of `cells` (clipped to occupied()) that holds any
    // of `groups`, cell by cell; a slot over several cells comes once for each.
    template <class Visit>
    void ForEachIn(const CellRange& cells, std::uint32_t groups, Visit&& visit) const {
        const int x0 = cells.x0 > occupied_.x0 ? cells.x0 : occupied_.x0;
        const int x1 = cells.x1 < occupied_.x1 ? cells.x1 : occupied_.x1;
        const int z0 = cells.z0 > occupied_.z0 ? cells.z0 : occupied_.z0;
        const int z1 = cells.z1 < occupied_.z1 ? cells.z1 : occupied_.z1;
        if (x1 < x0 || z1 < z0) return;
        for (int x = x0; x <= x1; ++x) {
            const std::size_t row = Index(x, z0);
            for (std::size_t i = row; i <= row + static_cast<std::size_t>(z1 - z0); ++i) {
                if ((groups_[i] & groups) == 0) continue;
                for (const std::uint32_t slot : slots_[i]) visit(slot);
            }
        }
    }

    // One cell, which must lie inside occupied().
    template <class Visit>
    void ForEachAt(int x, int z, std::uint32_t groups, Visit&& visit) const {
        const std::size_t i = Index(x, z);
        if ((groups_[i] & groups) == 0) return;
        for (const std::uint32_t slot : slots_[i]) visit(slot);
    }

private:
    std::size_t Index(int x, int z) const {
        return static_cast<std::size_t>(x - window_.x0) * static_cast<std::size_t>(window_.z1 - window_.z0 + 1) +
               static_cast<std::size_t>(z - window_.z0);
    }
    bool Fit(const CellRange& cells);
    void Regroup(std::size_t cell, std::span<const std::uint32_t> groupsBySlot);

    CellRange window_;                               // the cells stored
    CellRange occupied_;                             // inside window_
    std::vector<std::vector<std::uint32_t>> slots_;  // by cell
    std::vector<std::uint32_t> groups_;              // by cell: the union of its slots' groups
};

}  // namespace gw
