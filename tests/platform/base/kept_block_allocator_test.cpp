// Kept blocks: what is given back comes out again for the same count, and nothing is lost or shared.
#include "platform/base/kept_block_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace gw {
namespace {

// A type of its own per test keeps the free lists apart.
template <int N>
struct Cell {
    std::uint64_t value[2];
};

TEST(KeptBlockAllocator, ABlockGivenBackComesOutAgainForTheSameCountOnly) {
    KeptBlockAllocator<Cell<1>> alloc;
    Cell<1>* one = alloc.allocate(1);
    Cell<1>* four = alloc.allocate(4);
    alloc.deallocate(one, 1);
    alloc.deallocate(four, 4);
    EXPECT_EQ(detail::KeptBlocks<Cell<1>>::Get().KeptCount(1), 1u);
    EXPECT_EQ(detail::KeptBlocks<Cell<1>>::Get().KeptCount(4), 1u);
    Cell<1>* two = alloc.allocate(2);  // no block of two kept: a new one
    EXPECT_NE(two, one);
    EXPECT_NE(two, four);
    EXPECT_EQ(alloc.allocate(4), four);
    EXPECT_EQ(alloc.allocate(1), one);
    EXPECT_EQ(detail::KeptBlocks<Cell<1>>::Get().KeptCount(1), 0u);
    alloc.deallocate(one, 1);
    alloc.deallocate(two, 2);
    alloc.deallocate(four, 4);
}

TEST(KeptBlockAllocator, BlocksOutAtOnceAreAllDistinctAndComeBackLastFirst) {
    KeptBlockAllocator<Cell<2>> alloc;
    std::vector<Cell<2>*> out;
    for (int i = 0; i < 5; ++i) out.push_back(alloc.allocate(1));
    for (Cell<2>* block : out) {
        EXPECT_EQ(std::count(out.begin(), out.end(), block), 1);
        block->value[0] = 7;  // each is usable storage
    }
    for (Cell<2>* block : out) alloc.deallocate(block, 1);
    EXPECT_EQ(detail::KeptBlocks<Cell<2>>::Get().KeptCount(1), 5u);
    for (int i = 4; i >= 0; --i) EXPECT_EQ(alloc.allocate(1), out[static_cast<std::size_t>(i)]);
    for (Cell<2>* block : out) alloc.deallocate(block, 1);
}

TEST(KeptBlockAllocator, LargeCountsGoToTheHeapAndAreNotKept) {
    KeptBlockAllocator<Cell<3>> alloc;
    constexpr std::size_t kLarge = detail::KeptBlocks<Cell<3>>::kMaxCount + 1;
    Cell<3>* large = alloc.allocate(kLarge);
    alloc.deallocate(large, kLarge);  // under the sanitizer a kept one would leak or double free
    for (std::size_t n = 1; n <= detail::KeptBlocks<Cell<3>>::kMaxCount; ++n)
        EXPECT_EQ(detail::KeptBlocks<Cell<3>>::Get().KeptCount(n), 0u);
}

TEST(KeptBlockAllocator, AVectorGrowingAndShrinkingKeepsItsValues) {
    std::vector<std::uint64_t, KeptBlockAllocator<std::uint64_t>> values;
    for (std::uint64_t i = 0; i < 20; ++i) values.push_back(i * 3);
    for (std::uint64_t i = 0; i < 20; ++i) EXPECT_EQ(values[i], i * 3);
    values.clear();
    values.shrink_to_fit();
    std::vector<std::uint64_t, KeptBlockAllocator<std::uint64_t>> again(3, 5u);
    EXPECT_EQ(again, (std::vector<std::uint64_t, KeptBlockAllocator<std::uint64_t>>{5u, 5u, 5u}));
}

// A stash keeps what is given back while it gives for whoever takes with it later, whatever others took from
// the shared lists meanwhile; what the taker did not want goes to the shared lists at the end.
TEST(BlockStash, TheTakerGetsBackWhatTheGiverLeftAndTheRestGoesToTheSharedLists) {
    KeptBlockAllocator<Cell<4>> alloc;
    auto& shared = detail::KeptBlocks<Cell<4>>::Get();
    Cell<4>* one = alloc.allocate(1);
    Cell<4>* three = alloc.allocate(3);
    Cell<4>* large = alloc.allocate(detail::KeptBlocks<Cell<4>>::kMaxCount + 6);  // kept in a stash all the same
    BlockStash stash;
    {
        const BlockStash::Giving giving(stash);
        alloc.deallocate(one, 1);
        alloc.deallocate(three, 3);
        alloc.deallocate(large, detail::KeptBlocks<Cell<4>>::kMaxCount + 6);
    }
    EXPECT_EQ(stash.size(), 3u);
    EXPECT_EQ(shared.KeptCount(1), 0u);
    Cell<4>* other = alloc.allocate(1);  // someone else meanwhile: not from the stash
    EXPECT_NE(other, one);
    {
        const BlockStash::Taking taking(stash);
        EXPECT_EQ(alloc.allocate(3), three);
        EXPECT_EQ(alloc.allocate(detail::KeptBlocks<Cell<4>>::kMaxCount + 6), large);
        Cell<4>* two = alloc.allocate(2);  // none of that count in the stash
        alloc.deallocate(two, 2);          // and given back outside a giving stash: shared
        EXPECT_EQ(shared.KeptCount(2), 1u);
        alloc.deallocate(three, 3);
    }
    EXPECT_EQ(stash.size(), 0u);
    EXPECT_EQ(shared.KeptCount(1), 1u);  // the block of one nobody took
    EXPECT_EQ(shared.KeptCount(3), 1u);
    EXPECT_EQ(alloc.allocate(1), one);
    alloc.deallocate(one, 1);
    alloc.deallocate(other, 1);
    alloc.deallocate(large, detail::KeptBlocks<Cell<4>>::kMaxCount + 6);
}

TEST(BlockStash, ScopesNestAndADroppedStashReleasesItsBlocks) {
    KeptBlockAllocator<Cell<5>> alloc;
    auto& shared = detail::KeptBlocks<Cell<5>>::Get();
    Cell<5>* a = alloc.allocate(1);
    Cell<5>* b = alloc.allocate(1);
    BlockStash inner;
    {
        auto outer = std::make_unique<BlockStash>();
        const BlockStash::Giving giveOuter(*outer);
        {
            const BlockStash::Giving giveInner(inner);
            alloc.deallocate(a, 1);
        }
        alloc.deallocate(b, 1);  // the outer one again
        EXPECT_EQ(inner.size(), 1u);
        EXPECT_EQ(outer->size(), 1u);
        EXPECT_EQ(BlockStash::giving(), outer.get());
    }
    EXPECT_EQ(BlockStash::giving(), nullptr);
    EXPECT_EQ(shared.KeptCount(1), 1u);  // the outer stash went, with b back to the list
    EXPECT_EQ(alloc.allocate(1), b);
    alloc.deallocate(b, 1);
}

}  // namespace
}  // namespace gw
