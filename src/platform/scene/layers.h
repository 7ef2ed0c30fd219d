// The 32 named layers shared by every scene, and layer masks.
#pragma once

#include <cstdint>
#include <string>

namespace gw {

using LayerMask = std::uint32_t;

class Layers {
public:
    static constexpr int kCount = 32;
    // Layer 0 is "Default". Content names the rest at start-up.
    static void SetName(int layer, std::string name);
    static int NameToLayer(const std::string& name);  // -1 when unknown
    static const std::string& LayerToName(int layer);
    static LayerMask GetMask(const std::string& name);  // 0 when unknown
    static LayerMask Bit(int layer) { return layer >= 0 && layer < kCount ? (1u << layer) : 0u; }
};

}  // namespace gw
