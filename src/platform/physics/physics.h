// Physics queries for game code: sphere overlaps, rays, and the ground plane.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/layers.h"

namespace gw {

// Shorthands for the scene's PhysicsWorld. Layer masks select by the
// collider's object layer; triggers are skipped unless asked for.
class Physics {
public:
    static constexpr LayerMask kAllLayers = ~LayerMask{0};

    // Colliders touching or inside the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(Scene& scene, glm::vec3 center, float radius, LayerMask mask,
                                                bool includeTriggers = false);
    // The nearest hit within maxDistance. Colliders containing the origin are not hit.
    static bool Raycast(Scene& scene, const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
                        bool includeTriggers = false);
    // Every collider the ray enters within maxDistance, nearest first.
    static std::vector<RaycastHit> RaycastAll(Scene& scene, const Ray& ray, float maxDistance, LayerMask mask,
                                              bool includeTriggers = false);
    // A fan of rays from one origin: hits[i] is ray i's nearest hit, a null
    // collider where it hits nothing; the same answers as Raycast per ray.
    static void RaycastFan(Scene& scene, glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance,
                           LayerMask mask, std::vector<RaycastHit>& hits, bool includeTriggers = false);
    // The same into a list the caller keeps: its contents are replaced and
    // its storage reused, so per-frame searches allocate nothing.
    static void OverlapSphere(Scene& scene, glm::vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                              bool includeTriggers = false);
    static void RaycastAll(Scene& scene, const Ray& ray, float maxDistance, LayerMask mask,
                           std::vector<RaycastHit>& out, bool includeTriggers = false);

    // Room for `more` colliders than there are now, taken at once while a level loads rather than as its
    // crowd comes in.
    static void ReserveColliders(Scene& scene, std::size_t more);

    // The ground is no collider: where the ray meets the plane y = height, if
    // it does in front of the origin.
    static bool RaycastGroundPlane(const Ray& ray, float height, glm::vec3& point);
};

}  // namespace gw
