// The stress wave takes no heap memory once its ring is up: spawning, fighting and dying all reuse what the
// level readied while it loaded. Counted by replacing operator new in this suite alone.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "alloc_counter.h"
#include "content/game.h"
#include "core/level_scene.h"
#include "platform/app/engine.h"

namespace gw {
namespace {

constexpr double kStep = 1.0 / 60.0;
// The level's first frame lays out the ring and its second starts every gear: both build.
constexpr int kRingFrames = 2;
// The wave comes out over its first 400 frames; by 600 about 300 enemies fight the ring.
constexpr int kPlayedFrames = 600;

TEST(StressWaveAllocations, NoFramePastTheRingsFirstTwoAllocates) {
    EngineSettings settings;
    settings.echoLog = false;
    Engine engine(settings);
    std::string error;
    ASSERT_TRUE(RegisterGame(engine, GW_TEST_CONTENT_DIR, error)) << error;
    ASSERT_TRUE(engine.Start(kStressScene, error)) << error;
    for (int i = 0; i < kRingFrames; ++i) engine.Step(kStep);

    std::size_t allocations = 0;
    int allocatingFrames = 0;
    int firstAllocating = -1;
    for (int i = kRingFrames; i < kPlayedFrames; ++i) {
        const std::size_t before = bench::AllocationCount();
        engine.Step(kStep);
        const std::size_t made = bench::AllocationCount() - before;
        allocations += made;
        allocatingFrames += made != 0;
        if (made != 0 && firstAllocating < 0) firstAllocating = i;
    }
    EXPECT_EQ(allocations, 0u) << allocatingFrames << " frames allocated, the first at frame " << firstAllocating
                               << "; GW_ALLOC_TRACE=40 on the StressTick benchmark shows where";
}

}  // namespace
}  // namespace gw
