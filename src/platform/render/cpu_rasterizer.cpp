// Telling a renderer that rasterises on the CPU from a GPU, by the name the driver gives.
#include "platform/render/cpu_rasterizer.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace gw {

bool IsCpuRasterizer(std::string_view rendererName) {
    constexpr std::array<std::string_view, 3> kNames = {"llvmpipe", "softpipe", "swiftshader"};
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view name) {
        return std::search(rendererName.begin(), rendererName.end(), name.begin(), name.end(), sameLetter) !=
               rendererName.end();
    });
}

int SoftwareRasterizerThreads(int cores) { return std::clamp(cores, 1, 8); }

}  // namespace gw
