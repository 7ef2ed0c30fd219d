// NavMeshAgent: joins and leaves the scene's crowd and forwards orders to it.
#include "platform/navigation/nav_mesh_agent.h"

#include <cmath>

#include "platform/navigation/navigation_world.h"
#include "platform/scene/transform.h"

namespace gw {

// Holds an agent's orders and passes them to the scene's navigation world while joined. Orders
// given without a crowd place are only stored, and the world sends them once it places the agent.
// Leave clears world_, so destruction after a disable does not leave twice.
NavMeshAgent::~NavMeshAgent() {
    if (world_) world_->Leave(*this);
}

void NavMeshAgent::OnEnable() { NavigationWorld::Of(scene()).Join(*this); }

void NavMeshAgent::OnDisable() {
    if (world_) world_->Leave(*this);
}

void NavMeshAgent::SetDestination(glm::vec3 target) {
    // Game code sets the same destination every frame; only a new one re-plans.
    if (hasDestination_ && moving_ && target == target_) return;
    target_ = target;
    destination_ = NavigationWorld::Of(scene()).ClosestPoint(target);
    hasDestination_ = true;
    if (world_ && crowdIndex_ >= 0 && !isStopped_) world_->RequestMove(*this);
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    // Passing false lets the agent brake; SetStopped passes true to halt at once.
    if (world_ && crowdIndex_ >= 0 && moving_) world_->Halt(*this, false);
}

void NavMeshAgent::SetStopped(bool stopped) {
    if (stopped == isStopped_) return;
    isStopped_ = stopped;
    if (!world_ || crowdIndex_ < 0) return;
    if (stopped) {
        // The destination is kept, so resuming can request the move again.
        world_->Halt(*this, true);
    } else if (hasDestination_) {
        world_->RequestMove(*this);
    }
}

glm::vec3 NavMeshAgent::velocity() const { return world_ ? world_->AgentVelocity(*this) : glm::vec3(0.0f); }

float NavMeshAgent::remainingDistance() const {
    if (world_) return world_->AgentRemainingDistance(*this);
    if (!hasDestination_) return 0.0f;
    // Outside a world, the straight line without height: offsets of 3 and 4 give 5.
    const glm::vec3 d = destination_ - transform().position();
    return std::hypot(d.x, d.z);
}

}  // namespace gw
