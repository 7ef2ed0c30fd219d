// The injection container: one shared instance per type, per scene.
#pragma once

#include <typeindex>
#include <unordered_map>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

// Holds the scene controllers. Components read what they need in their
// Inject hook, which runs before their Awake.
class Container {
public:
    template <class T>
    void BindInstance(T& instance) {
        bindings_[std::type_index(typeid(T))] = instance.Id();
    }

    // Null when nothing of that type was bound (or it has been destroyed).
    template <class T>
    Handle<T> Resolve() const {
        auto it = bindings_.find(std::type_index(typeid(T)));
        if (it == bindings_.end()) return {};
        return Handle<T>(static_cast<T*>(detail::LookupObject(it->second)));
    }

    template <class T>
    bool Has() const {
        return static_cast<bool>(Resolve<T>());
    }

private:
    std::unordered_map<std::type_index, ObjectId> bindings_;
};

// A scene's installer binds the scene controllers before anything wakes up.
class MonoInstaller : public Component {
public:
    virtual void InstallBindings(Container& container) = 0;
};

}  // namespace gw
