// Every awake component the scene renderer draws, so that gathering a frame does not walk the scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/scene/scene.h"

namespace gw {

class Camera;
class Component;
class GameObject;
class LineRenderer;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;

// A camera, mesh filter, mesh renderer, line or particle system joins when it
// first wakes and leaves when it is destroyed; whether it is drawn (active,
// enabled, not destroying) is read live by the renderer. Every such component
// on an active object has woken, so the list holds all that can be drawn.
// Kept in the order of the scene's object list, by object creation and then
// component order, so a frame gathers what it draws in the same order every
// time, and the components of one object sit side by side.
class RenderRegistry final : public SceneSystem {
public:
    enum class Kind : std::uint8_t { Camera, MeshFilter, MeshRenderer, Line, Particles };
    struct Entry {
        Component* component = nullptr;
        const GameObject* object = nullptr;  // the component's, kept so runs of one object need no lookup
        std::uint64_t creationNumber = 0;    // the object's
        Kind kind = Kind::Camera;
    };

    explicit RenderRegistry(Scene& scene);

    void Join(Camera& camera);
    void Join(MeshFilter& filter);
    void Join(MeshRenderer& renderer);
    void Join(LineRenderer& line);
    void Join(ParticleSystem& system);
    void Leave(Component& component);
    const std::vector<Entry>& entries() const { return entries_; }

private:
    using Iterator = std::vector<Entry>::iterator;
    std::pair<Iterator, Iterator> EntriesOf(const GameObject& object);
    void Add(Component& component, Kind kind);

    std::vector<Entry> entries_;
};

}  // namespace gw
