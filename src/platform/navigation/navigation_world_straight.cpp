// NavigationWorld without Detour: agents steer straight over the open square and push apart on overlap.
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace gw {
namespace {

constexpr float kFacingSpeed = 0.1f;       // m/s; slower than this keeps the last facing
constexpr float kMovedEpsilon = 1e-4f;     // m; float noise from parent transforms is below this
constexpr float kArriveTolerance = 0.05f;  // steering only creeps up on an exact target
constexpr int kSeparationPasses = 4;

float DistanceXZ(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// The ground is the open square itself, so the straight line is the path.
struct NavigationWorld::Crowd {
    // An agent's crowdIndex_ is its position in slots. A slot is freed by clearing isUsed and
    // nothing shifts, so one agent leaving does not disturb the indices of the others.
    struct Slot {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        bool isUsed = false;
    };
    std::vector<Slot> slots;
    float halfSize = 0.0f;

    // Each axis is clamped on its own and the height is dropped: with halfSize 40, (50, 3, -10)
    // becomes (40, 0, -10). std::clamp needs a halfSize that is not negative, which EnsureBuilt
    // sees to.
    glm::vec3 Snap(glm::vec3 point) const {
        return {std::clamp(point.x, -halfSize, halfSize), 0.0f, std::clamp(point.z, -halfSize, halfSize)};
    }
};

// Room for a full crowd from the start, not a step at a time as a wave walks in.
NavigationWorld::NavigationWorld(Scene& scene) : scene_(scene) {
    agents_.reserve(static_cast<std::size_t>(std::max(settings_.maxAgents, 1)));
}

// Agents still in the list lose their pointer and index here, so they do not reach into a world
// that is gone.
NavigationWorld::~NavigationWorld() {
    for (NavMeshAgent* agent : agents_) {
        agent->world_ = nullptr;
        agent->crowdIndex_ = -1;
    }
}

void NavigationWorld::Configure(const NavigationSettings& settings) {
    settings_ = settings;
    if (!crowd_) return;
    for (NavMeshAgent* agent : agents_) {
        agent->crowdIndex_ = -1;
        agent->moving_ = false;
    }
    crowd_.reset();
    warnedFull_ = false;
    // Places go out in join order: if maxAgents drops from 10 to 4, the first four agents get one
    // and the rest wait with crowdIndex_ -1.
    for (NavMeshAgent* agent : agents_) Place(*agent);
}

// The settings are floored here: a halfSize of 0 builds a square reaching 1 m each way, and a
// maxAgents of 0 still gives one slot.
NavigationWorld::Crowd& NavigationWorld::EnsureBuilt() {
    if (crowd_) return *crowd_;
    crowd_ = std::make_unique<Crowd>();
    crowd_->halfSize = std::max(settings_.halfSize, 1.0f);
    crowd_->slots.resize(static_cast<std::size_t>(std::max(settings_.maxAgents, 1)));
    return *crowd_;
}

std::size_t NavigationWorld::agentCount() const {
    return static_cast<std::size_t>(
        std::count_if(agents_.begin(), agents_.end(), [](const NavMeshAgent* a) { return a->crowdIndex_ >= 0; }));
}

glm::vec3 NavigationWorld::ClosestPoint(glm::vec3 point) { return EnsureBuilt().Snap(point); }

std::vector<glm::vec3> NavigationWorld::MeshTriangles() {
    const float h = EnsureBuilt().halfSize;
    const glm::vec3 a{-h, 0.0f, -h}, b{h, 0.0f, -h}, c{h, 0.0f, h}, d{-h, 0.0f, h};
    return {a, d, c, a, c, b};
}

// The agent must not be in the list already, or it would take a second slot. If Place finds no
// room the agent stays listed with crowdIndex_ -1, and AfterLateUpdate tries again each frame.
void NavigationWorld::Join(NavMeshAgent& agent) {
    agent.world_ = this;
    agents_.push_back(&agent);
    Place(agent);
}

void NavigationWorld::Leave(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->slots[static_cast<std::size_t>(agent.crowdIndex_)].isUsed = false;
    agent.crowdIndex_ = -1;
    agent.moving_ = false;
    agent.world_ = nullptr;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

bool NavigationWorld::Place(NavMeshAgent& agent) {
    Crowd& c = EnsureBuilt();
    const auto free = std::find_if(c.slots.begin(), c.slots.end(), [](const Crowd::Slot& s) { return !s.isUsed; });
    if (free == c.slots.end()) {
        if (!warnedFull_) {
            warnedFull_ = true;
            scene_.services().log().Warning("navigation: the crowd is full (" + std::to_string(settings_.maxAgents) +
                                            " agents); new agents wait for a place");
        }
        return false;
    }
    *free = Crowd::Slot{c.Snap(agent.transform().position()), glm::vec3(0.0f), true};
    agent.crowdIndex_ = static_cast<int>(free - c.slots.begin());
    // The destination is cut from target_ afresh, not from the last destination_: a target at x =
    // 60 gives 40 on a ground of halfSize 40, and 60 again once Configure widens it to 80.
    if (agent.hasDestination_) agent.destination_ = c.Snap(agent.target_);
    agent.moving_ = false;
    agent.appliedSpeed_ = agent.speed;
    agent.appliedAcceleration_ = agent.acceleration;
    agent.appliedRadius_ = agent.radius;
    agent.transform().SetPosition(free->position);
    // Read back from the transform, since parent transforms can round the value. AfterLateUpdate
    // compares against this to tell a move by game code.
    agent.lastWritten_ = agent.transform().position();
    if (agent.hasDestination_ && !agent.isStopped_) RequestMove(agent);
    return true;
}

// The agent must hold a slot, as crowdIndex_ is used unchecked. Its velocity is dropped so that it
// does not slide on from the new spot, and a destination it still has is taken up again.
void NavigationWorld::Warp(NavMeshAgent& agent, glm::vec3 position) {
    Crowd::Slot& slot = EnsureBuilt().slots[static_cast<std::size_t>(agent.crowdIndex_)];
    slot.position = crowd_->Snap(position);
    slot.velocity = glm::vec3(0.0f);
    agent.moving_ = false;
    agent.transform().SetPosition(slot.position);
    agent.lastWritten_ = agent.transform().position();
    if (agent.hasDestination_ && !agent.isStopped_) RequestMove(agent);
}

// With no path to search, a flag is enough: the steering in AfterLateUpdate reads destination_
// itself each frame.
void NavigationWorld::RequestMove(NavMeshAgent& agent) {
    EnsureBuilt();
    agent.moving_ = true;
}

// Without atOnce the velocity stays and the steering brakes it at the agent's acceleration: 3 m/s
// at 6 m/s per second takes half a second. The destination is kept either way.
void NavigationWorld::Halt(NavMeshAgent& agent, bool atOnce) {
    if (atOnce) EnsureBuilt().slots[static_cast<std::size_t>(agent.crowdIndex_)].velocity = glm::vec3(0.0f);
    agent.moving_ = false;
}

void NavigationWorld::ApplyParams(NavMeshAgent& agent) {
    agent.appliedSpeed_ = agent.speed;
    agent.appliedAcceleration_ = agent.acceleration;
    agent.appliedRadius_ = agent.radius;
}

void NavigationWorld::AfterLateUpdate() {
    if (agents_.empty()) return;
    Crowd& c = EnsureBuilt();
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ < 0) {
            Place(*agent);
            continue;
        }
        // Runs before the deltaTime check, so a transform moved by game code is picked up on a
        // paused frame too.
        const glm::vec3 moved = agent->transform().position() - agent->lastWritten_;
        if (glm::dot(moved, moved) > kMovedEpsilon * kMovedEpsilon) Warp(*agent, agent->transform().position());
    }
    const float dt = scene_.services().clock().deltaTime;
    if (dt <= 0.0f) return;
    // Steer: full speed toward the destination, braking over the last two radii.
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ < 0) continue;
        Crowd::Slot& slot = c.slots[static_cast<std::size_t>(agent->crowdIndex_)];
        glm::vec3 desired(0.0f);
        if (agent->moving_ && !agent->isStopped_) {
            const glm::vec3 to = agent->destination_ - slot.position;
            const float distance = std::hypot(to.x, to.z);
            // A radius of 0.5 brakes over the last 1 m, so at 0.25 m out a speed of 4 becomes 1.
            // The floor of 0.1 keeps the division below from hitting zero.
            const float slowDown = 2.0f * std::max(agent->radius, 0.1f);
            const float speed = std::max(agent->speed, 0.0f) * std::min(distance / slowDown, 1.0f);
            if (distance > 1e-6f) desired = glm::vec3(to.x, 0.0f, to.z) * (speed / distance);
        }
        const glm::vec3 change = desired - slot.velocity;
        // The velocity nears the desired one by at most this much: acceleration 8 over 0.02 s
        // allows 0.16 m/s, so a change of 0.8 is scaled to a fifth. An agent that should stand
        // still brakes by the same rule.
        const float maxChange = std::max(agent->acceleration, 0.0f) * dt;
        const float length = glm::length(change);
        slot.velocity += length > maxChange ? change * (maxChange / length) : change;
    }
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ < 0) continue;
        Crowd::Slot& slot = c.slots[static_cast<std::size_t>(agent->crowdIndex_)];
        slot.position = c.Snap(slot.position + slot.velocity * dt);
    }
    // Overlapping agents are pushed apart, each half the overlap, in join order; a few
    // passes settle a crowd, where one push can make another overlap.
    for (int pass = 0; pass < kSeparationPasses; ++pass) {
        for (std::size_t i = 0; i < agents_.size(); ++i) {
            if (agents_[i]->crowdIndex_ < 0) continue;
            Crowd::Slot& a = c.slots[static_cast<std::size_t>(agents_[i]->crowdIndex_)];
            for (std::size_t j = i + 1; j < agents_.size(); ++j) {
                if (agents_[j]->crowdIndex_ < 0) continue;
                Crowd::Slot& b = c.slots[static_cast<std::size_t>(agents_[j]->crowdIndex_)];
                const float reach = std::max(agents_[i]->radius, 0.0f) + std::max(agents_[j]->radius, 0.0f);
                const glm::vec3 apart{b.position.x - a.position.x, 0.0f, b.position.z - a.position.z};
                const float distance = glm::length(apart);
                if (distance >= reach) continue;
                // Agents on the same spot part along x, the later one to +x: any way apart beats none.
                const glm::vec3 direction = distance > 1e-6f ? apart / distance : glm::vec3(1.0f, 0.0f, 0.0f);
                // Two radii of 0.5 at distance 0.8 overlap by 0.2, so each agent moves 0.1. Only
                // positions change, not velocities. At the ground's edge Snap can swallow part of
                // a push, and the next pass then works on what is left.
                const glm::vec3 push = direction * (0.5f * (reach - distance));
                a.position = c.Snap(a.position - push);
                b.position = c.Snap(b.position + push);
            }
        }
    }
    for (NavMeshAgent* agent : agents_) {
        if (agent->crowdIndex_ >= 0) WriteBack(*agent);
    }
}

void NavigationWorld::WriteBack(NavMeshAgent& agent) {
    const Crowd::Slot& slot = crowd_->slots[static_cast<std::size_t>(agent.crowdIndex_)];
    Transform& t = agent.transform();
    t.SetPosition({slot.position.x, 0.0f, slot.position.z});
    const float vx = slot.velocity.x;
    const float vz = slot.velocity.z;
    // atan2 takes x first, so the angle runs from +z toward +x: walking along +x turns the agent
    // 90 degrees about y.
    if (vx * vx + vz * vz > kFacingSpeed * kFacingSpeed) {
        t.SetRotation(glm::angleAxis(std::atan2(vx, vz), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    agent.lastWritten_ = t.position();

    if (!agent.hasDestination_ || agent.isStopped_) return;
    const float remaining = AgentRemainingDistance(agent);
    // Stopping and restarting use different limits, so that a nudge from a neighbour does not set
    // the agent off again: with stoppingDistance 0 and radius 0.5 it halts within 0.05 m and walks
    // again only beyond 0.55 m.
    if (agent.moving_) {
        if (remaining <= std::max(agent.stoppingDistance, kArriveTolerance)) Halt(agent, false);
    } else if (remaining > std::max(agent.stoppingDistance, kArriveTolerance) + std::max(agent.radius, 0.0f)) {
        RequestMove(agent);
    }
}

glm::vec3 NavigationWorld::AgentVelocity(const NavMeshAgent& agent) const {
    if (!crowd_ || agent.crowdIndex_ < 0 || agent.isStopped_) return glm::vec3(0.0f);
    const glm::vec3 v = crowd_->slots[static_cast<std::size_t>(agent.crowdIndex_)].velocity;
    return {v.x, 0.0f, v.z};
}

float NavigationWorld::AgentRemainingDistance(const NavMeshAgent& agent) const {
    if (!agent.hasDestination_) return 0.0f;
    // A waiting agent has no slot, so the distance is measured from its transform instead.
    if (!crowd_ || agent.crowdIndex_ < 0) return DistanceXZ(agent.transform().position(), agent.destination_);
    return DistanceXZ(crowd_->slots[static_cast<std::size_t>(agent.crowdIndex_)].position, agent.destination_);
}

}  // namespace gw
