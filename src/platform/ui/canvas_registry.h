// Every awake canvas of a scene, so that drawing and picking find the root canvases without walking the scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scene/scene.h"

namespace gw {

class Canvas;
class GameObject;

// A canvas joins when it first wakes and leaves when it is destroyed; whether
// it is drawn (active, enabled, not under another canvas) is read live at
// each question. Every canvas on an active object has woken, so the list
// also knows every canvas that can hide or nest another.
class CanvasRegistry final : public SceneSystem {
public:
    explicit CanvasRegistry(Scene& scene);

    void Join(Canvas& canvas);
    void Leave(Canvas& canvas);
    std::size_t size() const { return canvases_.size(); }

    // Active, enabled root canvases, lowest sortingOrder first; ties in
    // hierarchy order: root objects in creation order, then depth first.
    void RootCanvasesInDrawOrder(std::vector<Canvas*>& into);

private:
    struct Root {
        Canvas* canvas = nullptr;
        int sortingOrder = 0;
        std::uint64_t rootNumber = 0;  // its tree's root object's creation number
        std::size_t pathBegin = 0;     // for ties within one tree: sibling indices from the root down, in paths_
        std::size_t pathEnd = 0;
    };
    bool HasCanvas(const GameObject& object) const;
    bool IsDrawnRoot(const Canvas& canvas, std::uint64_t& rootNumber) const;
    void AppendPath(const Canvas& canvas);
    void SortTies(std::size_t begin, std::size_t end);

    std::vector<Canvas*> canvases_;
    // Kept between questions: the objects holding a live canvas (sorted), the roots and their paths.
    std::vector<const GameObject*> owners_;
    std::vector<Root> roots_;
    std::vector<std::uint64_t> paths_;
};

}  // namespace gw
