// Coroutine frame pool: blocks come back for the same size class and never overlap while taken.
#include "platform/flow/frame_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

namespace gw {
namespace {

// Exercises the pool through Take, Give and the counters BlocksMade and ChunksMade. Blocks go back
// with the size they were taken with, and the tests judge the pool by pointer identity, byte
// patterns and counter changes. Counters are compared with a reading from the same test, because
// the pool's state carries over from one test to the next.
struct SizePair {
    std::size_t first;
    std::size_t second;
    bool isSameClass;
};

void PrintTo(const SizePair& c, std::ostream* os) { *os << c.first << " then " << c.second; }

class FramePoolReuse : public testing::TestWithParam<SizePair> {};

TEST_P(FramePoolReuse, AFreedBlockComesBackOnlyForItsSizeClass) {
    const SizePair& c = GetParam();
    void* first = frame_pool::Take(c.first);
    frame_pool::Give(first, c.first);
    void* second = frame_pool::Take(c.second);
    // 65 and 128 share a class, so the block just given back must return. 64 and 65 lie on either
    // side of a class boundary, so the pointers must differ.
    EXPECT_EQ(second == first, c.isSameClass);
    frame_pool::Give(second, c.second);
}

INSTANTIATE_TEST_SUITE_P(FramePool, FramePoolReuse,
                         testing::Values(SizePair{100, 100, true}, SizePair{65, 128, true}, SizePair{64, 65, false},
                                         SizePair{200, 900, false}, SizePair{1, 64, true}));

TEST(FramePool, BlocksTakenTogetherAreDistinctAndHoldTheirSize) {
    constexpr std::size_t kSize = 120;
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 8; ++i) {
        auto* block = static_cast<unsigned char*>(frame_pool::Take(kSize));
        // Checking waits until all eight blocks are filled: if two overlapped, a later index would
        // show up in an earlier block.
        std::memset(block, i, kSize);
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (std::size_t b = 0; b < kSize; ++b) ASSERT_EQ(blocks[i][b], i) << "block " << i << " byte " << b;
    }
    for (unsigned char* block : blocks) frame_pool::Give(block, kSize);
}

TEST(FramePool, WarmedUpTakesMakeNoNewBlocksAndLargeFramesBypassThePool) {
    // Leaves one free block in the class of 300, so the five rounds below can run without making
    // another.
    frame_pool::Give(frame_pool::Take(300), 300);
    const std::size_t made = frame_pool::BlocksMade();
    for (int i = 0; i < 5; ++i) frame_pool::Give(frame_pool::Take(300), 300);
    EXPECT_EQ(frame_pool::BlocksMade(), made);
    void* large = frame_pool::Take(1 << 16);
    frame_pool::Give(large, 1 << 16);
    EXPECT_EQ(frame_pool::BlocksMade(), made);
}

TEST(FramePool, NewBlocksAreCutFromFewHeapChunks) {
    // Five hundred new frames of a size no other test uses fit in one chunk: at most two heap allocations.
    constexpr std::size_t kSize = 448;
    const std::size_t chunks = frame_pool::ChunksMade();
    const std::size_t made = frame_pool::BlocksMade();
    std::vector<void*> blocks;
    for (int i = 0; i < 500; ++i) blocks.push_back(frame_pool::Take(kSize));
    EXPECT_EQ(frame_pool::BlocksMade(), made + blocks.size());
    EXPECT_LE(frame_pool::ChunksMade(), chunks + 2);
    for (void* block : blocks) frame_pool::Give(block, kSize);
}

}  // namespace
}  // namespace gw
