// The scene list and pending scene loads.
#include "platform/scene/scene_manager.h"

#include <algorithm>
#include <utility>

namespace gw {

// Keeps scene definitions in a flat list searched from the front, with at most one entry per
// index: registering an index again drops the old entry and appends the new one. Names may repeat,
// and then the earliest entry in the list wins.
void SceneManager::Register(SceneDefinition definition) {
    auto same = [&](const SceneDefinition& d) { return d.index == definition.index; };
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), same), scenes_.end());
    scenes_.push_back(std::move(definition));
}

const SceneDefinition* SceneManager::Find(int index) const {
    for (const auto& d : scenes_) {
        if (d.index == index) return &d;
    }
    return nullptr;
}

const SceneDefinition* SceneManager::Find(const std::string& name) const {
    for (const auto& d : scenes_) {
        if (d.name == name) return &d;
    }
    return nullptr;
}

bool SceneManager::LoadScene(int index) {
    if (!Find(index)) return false;
    request_ = index;
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    const SceneDefinition* d = Find(name);
    if (!d) return false;
    request_ = d->index;
    return true;
}

// Reading empties the slot, so a second call gives nullopt until another LoadScene succeeds.
std::optional<int> SceneManager::TakeRequest() { return std::exchange(request_, std::nullopt); }

}  // namespace gw
