// Object pools.
#include "platform/inject/object_pool.h"

#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace gw {
namespace {

// Marks an instance with the pool that made it.
class PoolMember : public Component {
public:
    explicit PoolMember(ObjectPool& owner) : pool(&owner) {}
    ObjectPool* pool;  // pools live as long as their scene, like the instance
};

}  // namespace

GameObject& ObjectPool::Take(Transform* parent) {
    while (!idle_.empty()) {
        Handle<GameObject> h = idle_.back();
        idle_.pop_back();
        GameObject* object = h.Get();
        if (!object || object->IsDestroying()) continue;
        object->transform().SetParent(parent, false);
        object->SetActive(true);
        return *object;
    }
    return Make(parent, false);
}

void ObjectPool::Prewarm(std::size_t count) {
    if (made_ >= count) return;
    // Nothing built under an inactive parent wakes; each is then made inactive
    // itself and set loose at the root, like a returned one.
    GameObject& holder = scene_.CreateObject(recipe_.name() + " (warming)");
    holder.SetActive(false);
    idle_.reserve(count);  // returns in play then never grow the list
    while (made_ < count) {
        GameObject& made = Make(&holder.transform(), true);
        made.SetActive(false);
        made.transform().SetParent(nullptr, false);
        idle_.emplace_back(made);
    }
    scene_.Destroy(holder);
}

GameObject& ObjectPool::Make(Transform* parent, bool isForLater) {
    // Kept for later, it updates in the order it would have had if built at its first Take.
    GameObject& made = isForLater ? scene_.InstantiateForLater(recipe_, parent) : scene_.Instantiate(recipe_, parent);
    made.AddComponent<PoolMember>(*this);
    ++made_;
    return made;
}

void ObjectPool::ReturnToPool(GameObject& object) {
    if (PoolMember* member = object.GetComponent<PoolMember>()) {
        member->pool->Return(object);
    } else {
        object.scene().Destroy(object);
    }
}

void ObjectPool::Return(GameObject& object) {
    object.SetActive(false);
    const Handle<GameObject> h(object);
    for (const auto& idle : idle_) {
        if (idle == h) return;  // returned twice: keep one entry
    }
    idle_.push_back(h);
}

std::size_t ObjectPool::IdleCount() const {
    std::size_t n = 0;
    for (const auto& h : idle_) n += h ? 1u : 0u;
    return n;
}

ObjectPool& PoolRegistry::For(const Template& recipe) {
    auto& slot = pools_[&recipe];
    if (!slot) slot = std::make_unique<ObjectPool>(scene_, recipe);
    return *slot;
}

}  // namespace gw
