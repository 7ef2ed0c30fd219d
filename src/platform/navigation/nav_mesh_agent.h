// A component that walks its object over the scene's ground, avoiding other agents.
#pragma once

#include <glm/vec3.hpp>

#include "platform/scene/component.h"

namespace gw {

class NavigationWorld;

// Joins the scene's NavigationWorld when enabled, at its object's position
// snapped onto the ground, and leaves it when disabled or destroyed. From then
// on the crowd owns the object's position and yaw; moving the transform from
// game code teleports the agent there.
class NavMeshAgent : public Component {
public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    // Read by the crowd each frame, so changes apply on the next step.
    float speed = 3.5f;          // m/s, top speed
    float acceleration = 16.0f;  // m/s², how fast it reaches speed and slows down
    float radius = 0.4f;         // m, kept clear of other agents
    float stoppingDistance = 0.0f;  // m, stops once this close to the destination

    // Snapped onto the ground. Keeps walking there after a stop/resume.
    void SetDestination(glm::vec3 target);
    void ResetPath();  // forget the destination and come to rest
    bool hasDestination() const { return hasDestination_; }
    glm::vec3 destination() const { return destination_; }

    // Stopping halts at once (zero velocity); resuming heads for the destination again.
    bool isStopped() const { return isStopped_; }
    void SetStopped(bool stopped);

    glm::vec3 velocity() const;
    // Along the path to the destination; 0 without one.
    float remainingDistance() const;
    // In the crowd: false while disabled, or waiting for a place in a full crowd.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;

    NavigationWorld* world_ = nullptr;  // set while joined; the world outlives the scene's objects
    int crowdIndex_ = -1;               // -1 while waiting for a place in the crowd
    glm::vec3 target_{0.0f};       // as asked for
    glm::vec3 destination_{0.0f};  // target_ on the ground
    glm::vec3 lastWritten_{0.0f};  // where the crowd last put the transform
    bool hasDestination_ = false;
    bool isStopped_ = false;
    bool moving_ = false;  // a move request is live in the crowd
    // What the crowd was last told, to send changes only.
    float appliedSpeed_ = -1.0f;
    float appliedAcceleration_ = -1.0f;
    float appliedRadius_ = -1.0f;
    bool appliedAvoiding_ = false;
};

}  // namespace gw
