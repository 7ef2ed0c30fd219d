// The geometry behind PhysicsWorld: what a backend must answer, without any library's types.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/physics_backend_kind.h"
#include "platform/physics/world_shape.h"

namespace gw {

// Colliders are named by their slot in the world. The world decides which
// ones a query may see (layers, triggers, liveness), so every backend filters
// alike and only does geometry.
class SlotFilter {
public:
    virtual ~SlotFilter() = default;
    virtual bool Accepts(std::uint32_t slot) const = 0;
    // Accepts is false for every slot whose groups (see SetGroups) share no
    // bit with these, so a backend may pass such slots over unasked.
    virtual std::uint32_t Groups() const { return kAllGroups; }

    static constexpr std::uint32_t kAllGroups = ~std::uint32_t{0};
};

class PairFilter {
public:
    virtual ~PairFilter() = default;
    virtual bool Accepts(std::uint32_t a, std::uint32_t b) const = 0;
};

struct BackendHit {
    std::uint32_t slot = 0;
    float distance = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

using SlotPair = std::pair<std::uint32_t, std::uint32_t>;

class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;

    // Room for slots below `slots` before they are inserted.
    virtual void Reserve(std::uint32_t /*slots*/) {}
    virtual void Insert(std::uint32_t slot, const WorldShape& shape) = 0;
    virtual void Update(std::uint32_t slot, const WorldShape& shape) = 0;
    virtual void Erase(std::uint32_t slot) = 0;
    // Bits the world sorts a collider by (its layer), for SlotFilter::Groups.
    // A slot is in every group from Insert until this is called for it.
    virtual void SetGroups(std::uint32_t /*slot*/, std::uint32_t /*groups*/) {}

    // Appends each accepted collider the sphere touches, once, in any order.
    virtual void OverlapSphere(glm::vec3 center, float radius, const SlotFilter& filter,
                               std::vector<std::uint32_t>& out) = 0;
    // Appends where the ray (unit direction) first enters each accepted
    // collider within maxDistance, one hit per collider, in any order.
    virtual void Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SlotFilter& filter,
                         std::vector<BackendHit>& out) = 0;
    // Appends the accepted hit nearest the origin, or every one at that
    // distance when several tie exactly; appends nothing on a miss.
    virtual void RaycastNearest(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SlotFilter& filter,
                                std::vector<BackendHit>& out);
    // Rays from one origin (unit directions), as a unit's search casts them:
    // appends ray by ray what RaycastNearest gives for each, and to `perRay`
    // how many hits each ray appended.
    virtual void RaycastFan(glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance,
                            const SlotFilter& filter, std::vector<BackendHit>& out, std::vector<std::uint32_t>& perRay);
    // Appends each accepted pair of one of `triggers` and any other collider
    // whose shapes penetrate, in any order; a pair of two triggers may come
    // twice. Only these slots are searched: pairs of two solids never are.
    virtual void TriggerContacts(std::span<const std::uint32_t> triggers, const PairFilter& filter,
                                 std::vector<SlotPair>& out) = 0;
};

// Bullet's collision module: broadphase tree, GJK for rays and convex pairs.
std::unique_ptr<PhysicsBackend> MakeBulletBackend();
// A uniform grid over the ground plane with exact tests for the three shapes.
std::unique_ptr<PhysicsBackend> MakePerceptionBackend();
std::unique_ptr<PhysicsBackend> MakePhysicsBackend(PhysicsBackendKind kind);

}  // namespace gw
