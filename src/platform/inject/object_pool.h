// Object pools: reuse instances of a template instead of building new ones.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/scene/object.h"

namespace gw {

class GameObject;
class Scene;
class Template;
class Transform;

// Taken objects are active; returned ones are deactivated and kept for reuse.
// Pooled objects belong to the scene and die with it.
class ObjectPool {
public:
    ObjectPool(Scene& scene, const Template& recipe) : scene_(scene), recipe_(recipe) {}
    GameObject& Take(Transform* parent = nullptr);
    void Return(GameObject& object);
    // Gives an object back to the pool it was taken from; destroys an object
    // that came from no pool.
    static void ReturnToPool(GameObject& object);
    std::size_t IdleCount() const;

private:
    Scene& scene_;
    const Template& recipe_;
    std::vector<Handle<GameObject>> idle_;
};

// One pool per template in a scene.
class PoolRegistry {
public:
    explicit PoolRegistry(Scene& scene) : scene_(scene) {}
    ObjectPool& For(const Template& recipe);

private:
    Scene& scene_;
    std::map<const Template*, std::unique_ptr<ObjectPool>> pools_;
};

}  // namespace gw
