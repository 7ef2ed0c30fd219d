// The scene's canvas groups.
#include "platform/ui/canvas_group_registry.h"

#include <algorithm>
#include <cstddef>

namespace gw {
namespace {

constexpr std::size_t kGroupRoom = 64;  // screens fade through a handful; room so that opening one takes no memory

}  // namespace

CanvasGroupRegistry::CanvasGroupRegistry(Scene&) { groups_.reserve(kGroupRoom); }

void CanvasGroupRegistry::Join(CanvasGroup& group) {
    if (std::find(groups_.begin(), groups_.end(), &group) == groups_.end()) groups_.push_back(&group);
}

void CanvasGroupRegistry::Leave(CanvasGroup& group) {
    const auto it = std::find(groups_.begin(), groups_.end(), &group);
    if (it == groups_.end()) return;
    *it = groups_.back();  // readers look groups up by object, not by place
    groups_.pop_back();
}

}  // namespace gw
