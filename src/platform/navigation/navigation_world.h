// The scene's walkable ground and the crowd that moves its agents over it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene/scene.h"

namespace gw {

class NavMeshAgent;

struct NavigationSettings {
    float halfSize = 40.0f;       // the ground is the square |x|, |z| <= halfSize at y = 0
    int maxAgents = 512;          // agents beyond this wait until a place frees up
    float maxAgentRadius = 1.0f;  // tunes the crowd's neighbour search
};

// One per scene, made on first use. The mesh and the crowd are built lazily,
// the first time an agent joins or the ground is queried.
//
// Each frame, after every LateUpdate: agents whose transform was moved by game
// code are warped there, the crowd steps by the frame's deltaTime, then every
// agent's transform gets the crowd's position (y = 0) and turns to face the way
// it walks. Agents are kept in the order they joined, so equal inputs give
// equal positions.
class NavigationWorld final : public SceneSystem {
public:
    static NavigationWorld& Of(Scene& scene) { return scene.System<NavigationWorld>(); }
    explicit NavigationWorld(Scene& scene);  // made by the scene; use Of
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // Rebuilds the ground and the crowd; agents already in it rejoin where they
    // stand and keep their destinations.
    void Configure(const NavigationSettings& settings);
    const NavigationSettings& settings() const { return settings_; }

    // Agents currently moved by the crowd (not those waiting for a place).
    std::size_t agentCount() const;
    // The nearest walkable point, on the ground.
    glm::vec3 ClosestPoint(glm::vec3 point);
    // The ground's triangles, three corners each, for debug drawing.
    std::vector<glm::vec3> MeshTriangles();

    void AfterLateUpdate() override;

private:
    friend class NavMeshAgent;
    struct Crowd;

    Crowd& EnsureBuilt();
    void Join(NavMeshAgent& agent);
    void Leave(NavMeshAgent& agent);
    bool Place(NavMeshAgent& agent);  // into the crowd, at its transform
    void Warp(NavMeshAgent& agent, glm::vec3 position);
    void RequestMove(NavMeshAgent& agent);
    void Halt(NavMeshAgent& agent, bool atOnce);
    void ApplyParams(NavMeshAgent& agent);
    void WriteBack(NavMeshAgent& agent);
    glm::vec3 AgentVelocity(const NavMeshAgent& agent) const;
    float AgentRemainingDistance(const NavMeshAgent& agent) const;

    Scene& scene_;
    NavigationSettings settings_;
    std::unique_ptr<Crowd> crowd_;
    // Join order. Agents leave in OnDisable, so no pointer outlives its agent.
    std::vector<NavMeshAgent*> agents_;
    bool warnedFull_ = false;
};

}  // namespace gw
