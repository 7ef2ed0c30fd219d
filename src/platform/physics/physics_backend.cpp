// What every backend shares: the nearest-hit fallback, backend names and the factory.
#include "platform/physics/physics_backend.h"

#include <algorithm>

namespace gw {

// Builds the nearest-hit and fan searches out of a backend's own Raycast, and turns a kind or a
// name into a backend. The default fan calls RaycastNearest for each direction, so a backend that
// overrides only RaycastNearest changes its fans as well. Both searches append and leave what the
// caller's list already held.
void PhysicsBackend::RaycastNearest(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SlotFilter& filter,
                                    std::vector<BackendHit>& out) {
    // Kept as an index because Raycast may grow `out`, which would invalidate an iterator taken
    // now.
    const auto first = static_cast<std::ptrdiff_t>(out.size());
    Raycast(origin, direction, maxDistance, filter, out);
    if (out.size() == static_cast<std::size_t>(first)) return;
    const auto begin = out.begin() + first;
    const float nearest = std::min_element(begin, out.end(), [](const BackendHit& a, const BackendHit& b) {
                              return a.distance < b.distance;
                          })->distance;
    // Exact comparison keeps ties: distances 5, 3, 3 leave both 3s for the caller to choose
    // between.
    out.erase(std::remove_if(begin, out.end(), [nearest](const BackendHit& h) { return h.distance != nearest; }),
              out.end());
}

void PhysicsBackend::RaycastFan(glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance,
                                const SlotFilter& filter, std::vector<BackendHit>& out,
                                std::vector<std::uint32_t>& perRay) {
    for (const glm::vec3 direction : directions) {
        const std::size_t before = out.size();
        RaycastNearest(origin, direction, maxDistance, filter, out);
        // A miss pushes 0, so counts stay in step with directions.
        perRay.push_back(static_cast<std::uint32_t>(out.size() - before));
    }
}

// Without Bullet compiled in, either kind yields the perception backend.
std::unique_ptr<PhysicsBackend> MakePhysicsBackend([[maybe_unused]] PhysicsBackendKind kind) {
#if GW_WITH_BULLET
    if (kind == PhysicsBackendKind::Bullet) return MakeBulletBackend();
#endif
    return MakePerceptionBackend();
}

std::string_view NameOf(PhysicsBackendKind kind) {
    return kind == PhysicsBackendKind::Bullet ? "bullet" : "perception";
}

std::optional<PhysicsBackendKind> PhysicsBackendNamed(std::string_view name) {
    if (name == "perception") return PhysicsBackendKind::Perception;
    // A build without Bullet does not offer it, so it is never picked by mistake.
    if (name == "bullet" && GW_WITH_BULLET) return PhysicsBackendKind::Bullet;
    return std::nullopt;
}

}  // namespace gw
