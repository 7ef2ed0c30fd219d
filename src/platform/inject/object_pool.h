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
    // Builds instances until the pool has made `count` in all, so that that many
    // out at once build nothing in play. They wait idle and asleep at the root:
    // their components receive their references now, while Awake, OnEnable and
    // Start wait for the first Take (parents wake before their children then, as
    // in any activation), and so does their place in the update order. Meant for
    // a scene's load, not for inside a recipe.
    void Prewarm(std::size_t count);
    // Gives an object back to the pool it was taken from; destroys an object
    // that came from no pool.
    static void ReturnToPool(GameObject& object);
    std::size_t IdleCount() const;
    std::size_t MadeCount() const { return made_; }

private:
    GameObject& Make(Transform* parent, bool isForLater);

    Scene& scene_;
    const Template& recipe_;
    std::vector<Handle<GameObject>> idle_;
    std::size_t made_ = 0;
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
