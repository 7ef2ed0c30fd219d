// Physics facade over the scene's PhysicsWorld, and the analytic ground plane.
#include "platform/physics/physics.h"

#include <cmath>

namespace gw {

// Answers game code's spatial queries by looking up the scene's PhysicsWorld and passing the call
// on, so nothing is kept here between calls. The world takes includeTriggers without a default
// and, in the list-filling forms, ahead of the output, so those arguments change places on the
// way. The ground plane test stands apart: it is worked out here from the ray alone and needs no
// scene.
std::vector<Collider*> Physics::OverlapSphere(Scene& scene, glm::vec3 center, float radius, LayerMask mask,
                                              bool includeTriggers) {
    return PhysicsWorld::Of(scene).OverlapSphere(center, radius, mask, includeTriggers);
}

bool Physics::Raycast(Scene& scene, const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
                      bool includeTriggers) {
    return PhysicsWorld::Of(scene).Raycast(ray, maxDistance, mask, hit, includeTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Scene& scene, const Ray& ray, float maxDistance, LayerMask mask,
                                            bool includeTriggers) {
    return PhysicsWorld::Of(scene).RaycastAll(ray, maxDistance, mask, includeTriggers);
}

void Physics::ReserveColliders(Scene& scene, std::size_t more) { PhysicsWorld::Of(scene).ReserveMore(more); }

void Physics::OverlapSphere(Scene& scene, glm::vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                            bool includeTriggers) {
    PhysicsWorld::Of(scene).OverlapSphere(center, radius, mask, includeTriggers, out);
}

void Physics::RaycastAll(Scene& scene, const Ray& ray, float maxDistance, LayerMask mask, std::vector<RaycastHit>& out,
                         bool includeTriggers) {
    PhysicsWorld::Of(scene).RaycastAll(ray, maxDistance, mask, includeTriggers, out);
}

void Physics::RaycastFan(Scene& scene, glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance,
                         LayerMask mask, std::vector<RaycastHit>& hits, bool includeTriggers) {
    PhysicsWorld::Of(scene).RaycastFan(origin, directions, maxDistance, mask, includeTriggers, hits);
}

// Solves origin.y + t * direction.y = height for t. From y = 10 with direction.y = -0.5 and height
// 0, t is 20. `point` is written only when the result is true.
bool Physics::RaycastGroundPlane(const Ray& ray, float height, glm::vec3& point) {
    const float rise = ray.direction.y;
    // A nearly level ray would divide by almost zero. One lying in the plane itself is a miss too.
    if (std::abs(rise) < 1e-6f) return false;
    const float t = (height - ray.origin.y) / rise;
    if (t < 0.0f) return false;
    point = ray.GetPoint(t);
    point.y = height;  // exact, whatever the rounding along the way
    return true;
}

}  // namespace gw
