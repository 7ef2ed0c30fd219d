// The ground cell grid: growing its window, adding and removing slots, and the blocks their lists live in.
#include "platform/physics/cell_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace gw {

// Keeps a list of slots for each ground cell of a rectangular window, with all lists stored as
// blocks in one shared pool. Add has Fit widen the window, then Push appends to each cell, moving
// a full list to a bigger block from TakeBlock. Remove takes slots out and hands emptied blocks to
// GiveBlock for reuse. It indexes by the range it is given, so that must be the one the slot was
// added with. Nothing here shrinks the window, the pool or occupied_.
int CellGrid::CellOf(float v) { return static_cast<int>(std::floor(v * (1.0f / kCellSize))); }

bool CellGrid::Add(std::uint32_t slot, const CellRange& cells) {
    // Fit comes before any Push because Index counts from window_, and so that a refused range
    // leaves the lists untouched.
    if (cells.Empty() || !Fit(cells)) return false;
    for (int x = cells.x0; x <= cells.x1; ++x) {
        for (int z = cells.z0; z <= cells.z1; ++z) Push(cells_[Index(x, z)], slot);
    }
    // The first range is taken whole: a union with the empty default would stretch it to cell 0 or
    // -1.
    occupied_ = occupied_.Empty() ? cells
                                  : CellRange{std::min(occupied_.x0, cells.x0), std::min(occupied_.z0, cells.z0),
                                              std::max(occupied_.x1, cells.x1), std::max(occupied_.z1, cells.z1)};
    return true;
}

void CellGrid::Remove(std::uint32_t slot, const CellRange& cells) {
    for (int x = cells.x0; x <= cells.x1; ++x) {
        for (int z = cells.z0; z <= cells.z1; ++z) {
            Cell& cell = cells_[Index(x, z)];
            std::uint32_t* const first = pool_.data() + cell.start;
            std::uint32_t* const last = first + cell.count;
            std::uint32_t* const it = std::find(first, last, slot);
            if (it == last) continue;
            *it = *(last - 1);
            if (--cell.count == 0) {
                // A list keeps its capacity until its last slot goes. Clearing the cell then makes
                // its next Push take a block instead of writing into a freed one.
                GiveBlock(cell.start, cell.capacity);
                cell = {};
            }
        }
    }
}

void CellGrid::Push(Cell& cell, std::uint32_t slot) {
    if (cell.count == cell.capacity) {
        // Doubling from 4 keeps sizes at powers of two, which the free lists rely on: a fifth slot
        // moves the list to a block of 8.
        const std::uint32_t capacity = cell.capacity == 0 ? kFirstCapacity : cell.capacity * 2;
        const std::uint32_t start = TakeBlock(capacity);
        // TakeBlock may reallocate pool_, so iterators are made only after it. The old block is
        // given back after the copy, since GiveBlock overwrites its first entry.
        std::copy_n(pool_.begin() + cell.start, cell.count, pool_.begin() + start);
        if (cell.capacity != 0) GiveBlock(cell.start, cell.capacity);
        cell.start = start;
        cell.capacity = capacity;
    }
    pool_[cell.start + cell.count++] = slot;
}

std::uint32_t CellGrid::TakeBlock(std::uint32_t capacity) {
    std::uint32_t& head = freeBlocks_[std::countr_zero(capacity)];
    if (head != 0) {
        // A head of 13 means the block at 12, whose first entry holds the next head.
        const std::uint32_t start = head - 1;
        head = pool_[start];
        return start;
    }
    const auto start = static_cast<std::uint32_t>(pool_.size());
    if (pool_.capacity() == 0) pool_.reserve(kFirstPoolRoom);
    pool_.resize(pool_.size() + capacity);
    return start;
}

void CellGrid::GiveBlock(std::uint32_t start, std::uint32_t capacity) {
    std::uint32_t& head = freeBlocks_[std::countr_zero(capacity)];
    pool_[start] = head;
    head = start + 1;
}

// Grows the window to hold `cells`, with room to spare on the sides it grows
// on, so that a collider walking outwards does not rebuild it every cell.
bool CellGrid::Fit(const CellRange& cells) {
    if (!window_.Empty() && cells.x0 >= window_.x0 && cells.z0 >= window_.z0 && cells.x1 <= window_.x1 &&
        cells.z1 <= window_.z1) {
        return true;
    }
    if (cells.Count() > kMaxCells) return false;
    CellRange needed = cells;
    if (!window_.Empty()) {
        needed = {std::min(window_.x0, cells.x0), std::min(window_.z0, cells.z0), std::max(window_.x1, cells.x1),
                  std::max(window_.z1, cells.z1)};
    }
    // Widths are kept far from int overflow: colliders beyond the grid's reach never come here.
    const int least = window_.Empty() ? kFirstSpare : 8;
    // A first cell at 0, 0 gives a window from -32 to 32 both ways. Adding x = 33 then needs 66
    // columns, so 33 spare ones take x1 to 66 and z stays put.
    const int spareX = std::max(least, (needed.x1 - needed.x0 + 1) / 2);
    const int spareZ = std::max(least, (needed.z1 - needed.z0 + 1) / 2);
    CellRange grown = needed;
    if (window_.Empty() || cells.x0 < window_.x0) grown.x0 -= spareX;
    if (window_.Empty() || cells.x1 > window_.x1) grown.x1 += spareX;
    if (window_.Empty() || cells.z0 < window_.z0) grown.z0 -= spareZ;
    if (window_.Empty() || cells.z1 > window_.z1) grown.z1 += spareZ;
    if (grown.Count() > kMaxCells) grown = needed;
    if (grown.Count() > kMaxCells) return false;

    std::vector<Cell> moved(static_cast<std::size_t>(grown.Count()));
    const CellRange old = window_;
    // Switched before the copy so that Index gives places in the new layout; places in the old one
    // are worked out from `old`.
    window_ = grown;
    if (!old.Empty()) {
        const std::size_t oldDepth = static_cast<std::size_t>(old.z1 - old.z0 + 1);
        for (int x = old.x0; x <= old.x1; ++x) {
            for (int z = old.z0; z <= old.z1; ++z) {
                const std::size_t from =
                    static_cast<std::size_t>(x - old.x0) * oldDepth + static_cast<std::size_t>(z - old.z0);
                moved[Index(x, z)] = cells_[from];
            }
        }
    }
    cells_ = std::move(moved);
    return true;
}

}  // namespace gw
