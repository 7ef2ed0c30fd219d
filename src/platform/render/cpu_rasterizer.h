// Telling a renderer that rasterises on the CPU from a GPU, by the name the driver gives.
#pragma once

#include <string_view>

namespace gw {

// True for Mesa's llvmpipe and softpipe and for SwiftShader, matched in any
// case anywhere in GL_RENDERER ("llvmpipe (LLVM 15.0.6, 256 bits)").
bool IsCpuRasterizer(std::string_view rendererName);

// Threads to ask of Mesa's software rasteriser on a machine of `cores`: it
// wakes every one of them at each flush, and past eight the waking costs the
// game's thread more than the extra threads fill.
int SoftwareRasterizerThreads(int cores);

}  // namespace gw
