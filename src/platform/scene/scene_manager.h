// Scenes by number and by name; a load happens at the end of the frame.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gw {

class Scene;

struct SceneDefinition {
    int index;
    std::string name;
    std::function<void(Scene&)> build;  // creates the scene's objects
};

class SceneManager {
public:
    void Register(SceneDefinition definition);
    const SceneDefinition* Find(int index) const;
    const SceneDefinition* Find(const std::string& name) const;
    std::size_t Count() const { return scenes_.size(); }

    // Requests a load at the end of the frame; the last request of a frame wins.
    // False when no such scene is registered.
    bool LoadScene(int index);
    bool LoadScene(const std::string& name);
    std::optional<int> TakeRequest();

private:
    std::vector<SceneDefinition> scenes_;
    std::optional<int> request_;
};

}  // namespace gw
