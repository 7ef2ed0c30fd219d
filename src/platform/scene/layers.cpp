// Layer names.
#include "platform/scene/layers.h"

#include <array>

namespace gw {
namespace {

// Keeps one process-wide table of layer names, built on first use with just layer 0 named, and
// searches it from layer 0 up to turn a name into a number or mask.
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

}  // namespace

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

int Layers::NameToLayer(const std::string& name) {
    // Unnamed layers hold an empty string, so an empty name would match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i) {
        if (Names()[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < kCount ? Names()[static_cast<std::size_t>(layer)] : none;
}

// An unknown name becomes -1, which Bit turns into 0; layer 3 gives 8.
LayerMask Layers::GetMask(const std::string& name) { return Bit(NameToLayer(name)); }

}  // namespace gw
