// The scene's colliders, the queries against them and the trigger-enter pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/world_shape.h"
#include "platform/scene/layers.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace gw {

class Collider;
class PhysicsBackend;
struct BackendHit;
struct Ray;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit, away from the collider
    float distance = 0.0f;   // from the ray's origin
    Collider* collider = nullptr;
};

// One per scene, made on first use. Colliders join while enabled on an active
// object. Shapes follow their transforms: before the contact pass and before
// any query that comes after a transform changed, moved colliders are brought
// up to date (a transform stamp check per collider, math only for those that
// moved).
//
// Each frame, before Update: pairs with at least one trigger that touch now
// but did not in the previous pass get OnTriggerEnter on every component of
// both objects, in creation order of the pair. Pairs are collected first and
// delivered after, so a handler may destroy objects or disable colliders;
// pairs with a collider that is gone by then are skipped. Layers do not
// matter to contacts, and colliders of one object never touch each other.
//
// Queries skip colliders being destroyed; rays skip colliders that contain
// their origin. Results never depend on addresses: ties and lists go by
// collider creation order.
class PhysicsWorld final : public SceneSystem {
public:
    static PhysicsWorld& Of(Scene& scene) { return scene.System<PhysicsWorld>(); }
    explicit PhysicsWorld(Scene& scene);  // made by the scene; use Of
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void BeforeUpdate() override;
    // Room for `more` colliders beyond those in now, taken at once: a crowd that arrives later then finds it.
    void ReserveMore(std::size_t more);

    // Colliders in creation order. The forms with `out` replace its contents
    // and keep its storage, so a caller that reuses it allocates nothing.
    std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius, LayerMask mask, bool includeTriggers);
    void OverlapSphere(glm::vec3 center, float radius, LayerMask mask, bool includeTriggers,
                       std::vector<Collider*>& out);
    bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit, bool includeTriggers);
    // Rays from one origin, as a unit's search casts them: hits[i] becomes
    // ray i's nearest hit, as Raycast would find it, with a null collider
    // where it hits nothing. Found together, much faster than one by one.
    void RaycastFan(glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance, LayerMask mask,
                    bool includeTriggers, std::vector<RaycastHit>& hits);
    // Nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask mask, bool includeTriggers);
    void RaycastAll(const Ray& ray, float maxDistance, LayerMask mask, bool includeTriggers,
                    std::vector<RaycastHit>& out);

    std::size_t colliderCount() const { return entries_.size() - freeSlots_.size(); }

private:
    friend class Collider;
    class QueryFilter;
    class ContactFilter;

    struct Entry {
        Collider* collider = nullptr;
        std::uint64_t order = 0;  // the collider's creation order
        WorldShape shape;
        LayerMask groups = 0;  // the layer the backend was last told of
        bool shapeChanged = false;
    };
    struct Contact {
        std::uint64_t first = 0;  // creation orders, first < second
        std::uint64_t second = 0;
        Handle<Collider> a;
        Handle<Collider> b;
    };

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void MarkShapeChanged(Collider& collider);
    void Sync();
    void SyncGroups();
    void FindContacts();
    void Deliver(const Handle<Collider>& self, const Handle<Collider>& other);
    void CastRay(const Ray& ray, float maxDistance, LayerMask mask, bool includeTriggers, bool nearestOnly);

    std::unique_ptr<PhysicsBackend> backend_;
    std::vector<Entry> entries_;  // by slot
    std::vector<std::uint32_t> freeSlots_;
    std::uint64_t syncedStamp_ = 0;
    std::uint64_t syncedLayerStamp_ = 0;
    bool shapesChanged_ = false;
    // Pairs touching at the last pass, sorted by creation orders.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> touching_;
    // Scratch, kept to avoid allocating per query and per contact pass.
    std::vector<std::uint32_t> slots_;
    std::vector<BackendHit> hits_;
    std::vector<glm::vec3> fanDirections_;
    std::vector<std::uint32_t> fanRays_;  // index into the caller's directions
    std::vector<std::uint32_t> fanCounts_;
    std::vector<std::uint32_t> triggers_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_;
    std::vector<Contact> contacts_;
    std::vector<Contact> entered_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> stillTouching_;
    static constexpr std::size_t kDeliverRoom = 32;  // an object's components
    std::vector<Handle<Component>> deliverTo_;
};

}  // namespace gw
