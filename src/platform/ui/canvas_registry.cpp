// Root canvases from the scene's list of canvases, in the order a walk of the hierarchy would meet them.
#include "platform/ui/canvas_registry.h"

#include <algorithm>
#include <utility>

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"

namespace gw {
namespace {

// Health bars bring a canvas per enemy: room for a crowd, so that spawns take no fresh memory.
constexpr std::size_t kCanvasRoom = 1024;
constexpr std::size_t kPathRoom = 8 * kCanvasRoom;

}  // namespace

CanvasRegistry::CanvasRegistry(Scene&) {
    canvases_.reserve(kCanvasRoom);
    owners_.reserve(kCanvasRoom);
    roots_.reserve(kCanvasRoom);
    paths_.reserve(kPathRoom);
}

void CanvasRegistry::Join(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void CanvasRegistry::Leave(Canvas& canvas) {
    const auto it = std::find(canvases_.begin(), canvases_.end(), &canvas);
    if (it == canvases_.end()) return;
    *it = canvases_.back();  // the order here does not matter: questions sort
    canvases_.pop_back();
}

bool CanvasRegistry::HasCanvas(const GameObject& object) const {
    return std::binary_search(owners_.begin(), owners_.end(), &object);
}

bool CanvasRegistry::IsDrawnRoot(const Canvas& canvas, std::uint64_t& rootNumber) const {
    const GameObject& object = canvas.gameObject();
    if (!canvas.enabled() || canvas.IsDestroying() || !object.activeInHierarchy() || object.IsDestroying()) {
        return false;
    }
    // With two canvases on one object the first one counts.
    const auto [first, last] = std::equal_range(owners_.begin(), owners_.end(), &object);
    if (last - first > 1 && object.GetComponent<Canvas>() != &canvas) return false;
    const GameObject* top = &object;
    for (const Transform* parent = object.transform().parent(); parent != nullptr; parent = parent->parent()) {
        top = &parent->gameObject();
        // Under another canvas it is nested (or hidden by a disabled one); a
        // destroying object hides what is still under it.
        if (top->IsDestroying() || HasCanvas(*top)) return false;
    }
    rootNumber = top->creationNumber();
    return true;
}

void CanvasRegistry::AppendPath(const Canvas& canvas) {
    const std::size_t begin = paths_.size();
    for (const Transform* t = &canvas.transform(); t->parent() != nullptr; t = t->parent()) {
        paths_.push_back(t->GetSiblingIndex());
    }
    std::reverse(paths_.begin() + static_cast<std::ptrdiff_t>(begin), paths_.end());
}

// Canvases of one tree with one order: depth first, as a walk of the tree meets them.
void CanvasRegistry::SortTies(std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        roots_[i].pathBegin = paths_.size();
        AppendPath(*roots_[i].canvas);
        roots_[i].pathEnd = paths_.size();
    }
    const auto at = [this](std::size_t i) { return paths_.begin() + static_cast<std::ptrdiff_t>(i); };
    std::sort(roots_.begin() + static_cast<std::ptrdiff_t>(begin), roots_.begin() + static_cast<std::ptrdiff_t>(end),
              [&at](const Root& a, const Root& b) {
                  return std::lexicographical_compare(at(a.pathBegin), at(a.pathEnd), at(b.pathBegin), at(b.pathEnd));
              });
}

void CanvasRegistry::RootCanvasesInDrawOrder(std::vector<Canvas*>& into) {
    into.clear();
    owners_.clear();
    for (const Canvas* canvas : canvases_) {
        if (!canvas->IsDestroying()) owners_.push_back(&canvas->gameObject());
    }
    std::sort(owners_.begin(), owners_.end());
    roots_.clear();
    for (Canvas* canvas : canvases_) {
        std::uint64_t rootNumber = 0;
        if (IsDrawnRoot(*canvas, rootNumber)) roots_.push_back({canvas, canvas->sortingOrder, rootNumber});
    }
    // Roots are numbered in the order of the scene's object list; canvases
    // sharing a tree and an order are rare and sorted by their paths after.
    const auto key = [](const Root& r) { return std::pair(r.sortingOrder, r.rootNumber); };
    std::sort(roots_.begin(), roots_.end(), [&key](const Root& a, const Root& b) { return key(a) < key(b); });
    paths_.clear();
    for (std::size_t begin = 0; begin < roots_.size();) {
        std::size_t end = begin + 1;
        while (end < roots_.size() && key(roots_[end]) == key(roots_[begin])) ++end;
        if (end - begin > 1) SortTies(begin, end);
        begin = end;
    }
    for (const Root& root : roots_) into.push_back(root.canvas);
}

}  // namespace gw
