// Every awake canvas group of a scene, so that the UI pass looks for groups only on the objects that have one.
#pragma once

#include <vector>

#include "platform/scene/scene.h"

namespace gw {

class CanvasGroup;

// A group joins when it first wakes and leaves when it is destroyed; whether
// it counts (enabled) is read live. Every group on an active object has woken.
class CanvasGroupRegistry final : public SceneSystem {
public:
    explicit CanvasGroupRegistry(Scene& scene);

    void Join(CanvasGroup& group);
    void Leave(CanvasGroup& group);
    const std::vector<CanvasGroup*>& groups() const { return groups_; }

private:
    std::vector<CanvasGroup*> groups_;
};

}  // namespace gw
