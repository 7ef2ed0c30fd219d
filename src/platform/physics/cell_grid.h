// A flat grid of ground cells, each listing the collider slots over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gw {

struct CellRange {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive; empty when x1 < x0

    bool operator==(const CellRange&) const = default;
    bool Empty() const { return x1 < x0; }
    std::int64_t Count() const { return Empty() ? 0 : std::int64_t{x1 - x0 + 1} * std::int64_t{z1 - z0 + 1}; }
};

// Cells are held in one array over a window of the ground that grows to take
// what is added, so finding a cell is arithmetic.
class CellGrid {
public:
    // Two units across: a fan of rays covers a few dozen cells, a unit's
    // close sphere a handful. Both larger and smaller cells measured slower
    // in the search benchmark.
    static constexpr float kCellSize = 2.0f;
    // The window never grows past this many cells (3 MB of lists).
    static constexpr std::int64_t kMaxCells = std::int64_t{1} << 17;

    static int CellOf(float v);

    // False, adding nothing, when the window cannot grow to take the cells.
    bool Add(std::uint32_t slot, const CellRange& cells);
    void Remove(std::uint32_t slot, const CellRange& cells);

    // Every cell a slot was ever added to lies inside; empty before the first.
    const CellRange& occupied() const { return occupied_; }

    // The slots of each cell of `cells` (clipped to occupied()), cell by
    // cell; a slot over several cells comes once for each.
    template <class Visit>
    void ForEachIn(const CellRange& cells, Visit&& visit) const {
        const int x0 = cells.x0 > occupied_.x0 ? cells.x0 : occupied_.x0;
        const int x1 = cells.x1 < occupied_.x1 ? cells.x1 : occupied_.x1;
        const int z0 = cells.z0 > occupied_.z0 ? cells.z0 : occupied_.z0;
        const int z1 = cells.z1 < occupied_.z1 ? cells.z1 : occupied_.z1;
        if (x1 < x0 || z1 < z0) return;
        for (int x = x0; x <= x1; ++x) {
            const std::size_t row = Index(x, z0);
            for (std::size_t i = row; i <= row + static_cast<std::size_t>(z1 - z0); ++i) VisitCell(cells_[i], visit);
        }
    }

    // One cell, which must lie inside occupied().
    template <class Visit>
    void ForEachAt(int x, int z, Visit&& visit) const {
        VisitCell(cells_[Index(x, z)], visit);
    }

    // Room held for slot lists, in slots: bounded by what is in the grid at its fullest, however often
    // colliders move.
    std::size_t storedSlots() const { return pool_.size(); }

private:
    // A cell's list is a block of pool_, of a power-of-two size; a cell left empty gives its block back.
    // Lists keep the order a vector would (added at the end, a removed slot's place taken by the last),
    // so queries see colliders in the same order, and a walking crowd allocates nothing once the
    // blocks it needs exist.
    struct Cell {
        std::uint32_t start = 0;
        std::uint32_t count = 0;
        std::uint32_t capacity = 0;  // 0: no block
    };
    static constexpr std::uint32_t kFirstCapacity = 4;
    // The first window reaches this many cells out on each side (64 units), and the block pool starts
    // with this much room: a crowd of a few hundred then fits without growing either mid-play.
    static constexpr int kFirstSpare = 32;
    static constexpr std::size_t kFirstPoolRoom = std::size_t{1} << 14;

    template <class Visit>
    void VisitCell(const Cell& cell, Visit& visit) const {
        const std::uint32_t* slots = pool_.data() + cell.start;
        for (std::uint32_t k = 0; k < cell.count; ++k) visit(slots[k]);
    }
    void Push(Cell& cell, std::uint32_t slot);
    std::uint32_t TakeBlock(std::uint32_t capacity);
    void GiveBlock(std::uint32_t start, std::uint32_t capacity);

    std::size_t Index(int x, int z) const {
        return static_cast<std::size_t>(x - window_.x0) * static_cast<std::size_t>(window_.z1 - window_.z0 + 1) +
               static_cast<std::size_t>(z - window_.z0);
    }
    bool Fit(const CellRange& cells);

    CellRange window_;    // the cells stored
    CellRange occupied_;  // inside window_
    std::vector<Cell> cells_;
    std::vector<std::uint32_t> pool_;  // every cell's block
    // By log2 of block size: the first free block's start + 1, 0 for none. A free block's first entry
    // links on to the next the same way.
    std::uint32_t freeBlocks_[32] = {};
};

}  // namespace gw
