// Which driver names count as a CPU rasteriser.
#include "platform/render/cpu_rasterizer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace gw {
namespace {

struct RendererCase {
    const char* name;
    bool isCpu;
};

void PrintTo(const RendererCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class CpuRasterizerName : public testing::TestWithParam<RendererCase> {};

TEST_P(CpuRasterizerName, IsToldFromAGpu) { EXPECT_EQ(IsCpuRasterizer(GetParam().name), GetParam().isCpu); }

INSTANTIATE_TEST_SUITE_P(
    Drivers, CpuRasterizerName,
    testing::Values(RendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, RendererCase{"LLVMPIPE", true},
                    RendererCase{"softpipe", true}, RendererCase{"Google SwiftShader", true},
                    RendererCase{"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)",
                                 true},
                    RendererCase{"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
                    // Tiling GPUs, for which an early flush would cost a store and reload of the tiles.
                    RendererCase{"Mali-G78", false}, RendererCase{"Adreno (TM) 640", false},
                    RendererCase{"PowerVR Rogue GE8320", false},
                    RendererCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                    // A name cut short of the driver's, or an empty one.
                    RendererCase{"llvmpip", false}, RendererCase{"pipe", false}, RendererCase{"", false}));

struct ThreadsCase {
    int cores;
    int threads;
};

void PrintTo(const ThreadsCase& c, std::ostream* os) { *os << c.cores << " cores"; }

class SoftwareRasterizerThreadCount : public testing::TestWithParam<ThreadsCase> {};

TEST_P(SoftwareRasterizerThreadCount, OnePerCoreUpToEight) {
    EXPECT_EQ(SoftwareRasterizerThreads(GetParam().cores), GetParam().threads);
}

INSTANTIATE_TEST_SUITE_P(Machines, SoftwareRasterizerThreadCount,
                         testing::Values(ThreadsCase{1, 1}, ThreadsCase{4, 4}, ThreadsCase{7, 7}, ThreadsCase{8, 8},
                                         ThreadsCase{9, 8}, ThreadsCase{15, 8}, ThreadsCase{64, 8},
                                         // SDL's count when it cannot tell.
                                         ThreadsCase{0, 1}));

}  // namespace
}  // namespace gw
