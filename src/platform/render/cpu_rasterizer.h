// Telling a renderer that rasterises on the CPU from a GPU, by the name the driver gives.
#pragma once

#include <string_view>

namespace gw {

// True for Mesa's llvmpipe and softpipe and for SwiftShader, matched in any
// case anywhere in GL_RENDERER ("llvmpipe (LLVM 15.0.6, 256 bits)").
bool IsCpuRasterizer(std::string_view rendererName);

}  // namespace gw
