// The flat ground as Detour poly data, the Detour crowd, and its sync with transforms.
#include "platform/navigation/navigation_world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace gw {
namespace {

static_assert(sizeof(dtPolyRef) == 4, "the ground is built for 32-bit polygon refs");

constexpr unsigned short kWalkable = 1;      // zero-flag polygons are skipped by every query
constexpr unsigned short kGridUnits = 1000;  // Detour stores vertices as integers on a grid
constexpr unsigned short kNoNeighbour = 0xffff;
constexpr float kAgentHeight = 2.0f;
constexpr float kSeparationWeight = 2.0f;
constexpr float kFacingSpeed = 0.1f;       // m/s; slower than this keeps the last facing
constexpr float kMovedEpsilon = 1e-4f;     // m; float noise from parent transforms is below this
constexpr float kArriveTolerance = 0.05f;  // the crowd only creeps up on an exact target

struct MeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

// A square of two triangles, counter-clockwise seen from +y, sharing the diagonal.
std::unique_ptr<dtNavMesh, MeshDeleter> BuildGround(float halfSize) {
    constexpr unsigned short n = kGridUnits;
    // Corners A(-h, -h), B(h, -h), C(h, h), D(-h, h) as (x, y, z) grid steps from the minimum corner.
    const unsigned short verts[] = {0, 0, 0, n, 0, 0, n, 0, n, 0, 0, n};
    // Per triangle: its corners (A D C, A C B), then the triangle across each edge.
    const unsigned short polys[] = {0, 3, 2, kNoNeighbour, kNoNeighbour, 1, 0, 2, 1, 0, kNoNeighbour, kNoNeighbour};
    const unsigned short flags[] = {kWalkable, kWalkable};
    const unsigned char areas[] = {0, 0};

    dtNavMeshCreateParams params{};
    params.verts = verts;
    params.vertCount = 4;
    params.polys = polys;
    params.polyFlags = flags;
    params.polyAreas = areas;
    params.polyCount = 2;
    params.nvp = 3;
    params.bmin[0] = -halfSize;
    params.bmin[2] = -halfSize;
    params.bmax[0] = halfSize;
    params.bmax[1] = 1.0f;
    params.bmax[2] = halfSize;
    params.cs = 2.0f * halfSize / static_cast<float>(n);
    params.ch = 0.1f;
    params.walkableHeight = kAgentHeight;
    params.walkableClimb = 0.5f;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return nullptr;
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return nullptr;
    }
    return mesh;
}

float DistanceXZ(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

glm::vec3 ToVec(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

struct NavigationWorld::Crowd {
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    float halfSize = 0.0f;

    // Outside points go to the nearest edge point first: the mesh is the square itself.
    dtPolyRef Snap(glm::vec3 point, float out[3]) const {
        const float in[3] = {std::clamp(point.x, -halfSize, halfSize), 0.0f, std::clamp(point.z, -halfSize, halfSize)};
        const float extents[3] = {0.5f, 2.0f, 0.5f};
        dtPolyRef ref = 0;
        const dtNavMeshQuery* query = crowd->getNavMeshQuery();
        if (dtStatusFailed(query->findNearestPoly(in, extents, crowd->getFilter(0), &ref, out)) || ref == 0) {
            std::copy(in, in + 3, out);
        }
        return ref;
    }

    dtCrowdAgentParams Params(const NavMeshAgent& agent, bool avoiding) const {
        const float r = std::max(agent.radius, 0.0f);
        dtCrowdAgentParams p{};
        p.radius = r;
        p.height = kAgentHeight;
        p.maxAcceleration = std::max(agent.acceleration, 0.0f);
        p.maxSpeed = std::max(agent.speed, 0.0f);
        // Also how far separation reaches. Six radii cost a seventh less of the
        // crowd's update than eight in a 300-enemy wave, and leave fewer
        // enemies overlapping at the ring; four let a horde dropped on one
        // spot end up overlapping.
        p.collisionQueryRange = std::max(r, 0.1f) * 6.0f;
        p.pathOptimizationRange = std::max(r, 0.1f) * 30.0f;
        p.separationWeight = kSeparationWeight;
        // The ground is one open square: a straight corridor has nothing for
        // the visibility or topology passes to shorten.
        int flags = DT_CROWD_ANTICIPATE_TURNS;
        if (avoiding) flags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.updateFlags = static_cast<unsigned char>(flags);
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = 0;
        return p;
    }
};

// Room for a full crowd from the start, not a step at a time as a wave walks in.
NavigationWorld::NavigationWorld(Scene& scene) : scene_(scene) {
    agents_.reserve(static_cast<std::size_t>(std::max(settings_.maxAgents, 1)));
}

NavigationWorld::~NavigationWorld() {
    // Agents normally leave before the scene drops its systems; do not leave them dangling if not.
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
    for (NavMeshAgent* agent : agents_) Place(*agent);
}

NavigationWorld::Crowd& NavigationWorld::EnsureBuilt() {
    if (crowd_) return *crowd_;
    auto made = std::make_unique<Crowd>();
    made->halfSize = std::max(settings_.halfSize, 1.0f);
    made->mesh = BuildGround(made->halfSize);
    made->crowd.reset(dtAllocCrowd());
    if (!made->mesh || !made->crowd ||
        !made->crowd->init(std::max(settings_.maxAgents, 1), std::max(settings_.maxAgentRadius, 0.1f),
                           made->mesh.get())) {
        scene_.services().log().Error("navigation: could not build the ground mesh and crowd");
        std::abort();
    }
    // Cheap sampling: enemies mostly walk the same way, so few candidates do.
    dtObstacleAvoidanceParams avoidance = *made->crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    made->crowd->setObstacleAvoidanceParams(0, &avoidance);
    crowd_ = std::move(made);
    return *crowd_;
}

std::size_t NavigationWorld::agentCount() const {
    return static_cast<std::size_t>(
        std::count_if(agents_.begin(), agents_.end(), [](const NavMeshAgent* a) { return a->crowdIndex_ >= 0; }));
}

glm::vec3 NavigationWorld::ClosestPoint(glm::vec3 point) {
    float out[3];
    EnsureBuilt().Snap(point, out);
    return ToVec(out);
}

std::vector<glm::vec3> NavigationWorld::MeshTriangles() {
    std::vector<glm::vec3> corners;
    const dtNavMesh& mesh = *EnsureBuilt().mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            for (int k = 1; k + 1 < poly.vertCount; ++k) {
                for (int v : {0, k, k + 1}) corners.push_back(ToVec(&tile->verts[poly.verts[v] * 3]));
            }
        }
    }
    return corners;
}

void NavigationWorld::Join(NavMeshAgent& agent) {
    agent.world_ = this;
    agents_.push_back(&agent);
    Place(agent);
}

void NavigationWorld::Leave(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0) crowd_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.moving_ = false;
    agent.world_ = nullptr;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

bool NavigationWorld::Place(NavMeshAgent& agent) {
    Crowd& c = EnsureBuilt();
    float start[3];
    c.Snap(agent.transform().position(), start);
    const dtCrowdAgentParams params = c.Params(agent, false);
    const int index = c.crowd->addAgent(start, &params);
    if (index < 0) {
        if (!warnedFull_) {
            warnedFull_ = true;
            scene_.services().log().Warning("navigation: the crowd is full (" + std::to_string(settings_.maxAgents) +
                                            " agents); new agents wait for a place");
        }
        return false;
    }
    agent.crowdIndex_ = index;
    // The ground may have changed since the destination was set.
    if (agent.hasDestination_) {
        float snapped[3];
        c.Snap(agent.target_, snapped);
        agent.destination_ = ToVec(snapped);
    }
    agent.moving_ = false;
    agent.appliedSpeed_ = agent.speed;
    agent.appliedAcceleration_ = agent.acceleration;
    agent.appliedRadius_ = agent.radius;
    agent.appliedAvoiding_ = false;
    agent.transform().SetPosition(ToVec(start));
    agent.lastWritten_ = agent.transform().position();
    if (agent.hasDestination_ && !agent.isStopped_) RequestMove(agent);
    return true;
}

void NavigationWorld::Warp(NavMeshAgent& agent, glm::vec3 position) {
    Crowd& c = EnsureBuilt();
    float at[3];
    const dtPolyRef ref = c.Snap(position, at);
    c.crowd->resetMoveTarget(agent.crowdIndex_);
    // The same reset a fresh join gets, but in place: the agent keeps its slot,
    // and with it its turn in the crowd's update order.
    dtCrowdAgent* a = c.crowd->getEditableAgent(agent.crowdIndex_);
    a->corridor.reset(ref, at);
    a->boundary.reset();
    a->partial = false;
    a->topologyOptTime = 0.0f;
    a->targetReplanTime = 0.0f;
    a->nneis = 0;
    a->ncorners = 0;
    a->desiredSpeed = 0.0f;
    std::fill(a->dvel, a->dvel + 3, 0.0f);
    std::fill(a->nvel, a->nvel + 3, 0.0f);
    std::fill(a->vel, a->vel + 3, 0.0f);
    std::copy(at, at + 3, a->npos);
    a->state = ref ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    agent.moving_ = false;
    agent.transform().SetPosition(ToVec(at));
    agent.lastWritten_ = agent.transform().position();
    if (agent.hasDestination_ && !agent.isStopped_) RequestMove(agent);
}

void NavigationWorld::RequestMove(NavMeshAgent& agent) {
    Crowd& c = EnsureBuilt();
    float target[3];
    const dtPolyRef ref = c.Snap(agent.destination_, target);
    if (ref == 0 || !c.crowd->requestMoveTarget(agent.crowdIndex_, ref, target)) return;
    agent.moving_ = true;
    ApplyParams(agent);
}

void NavigationWorld::Halt(NavMeshAgent& agent, bool atOnce) {
    Crowd& c = EnsureBuilt();
    c.crowd->resetMoveTarget(agent.crowdIndex_);
    if (atOnce) {
        // The crowd would brake within maxAcceleration; a stop order is immediate.
        dtCrowdAgent* a = c.crowd->getEditableAgent(agent.crowdIndex_);
        std::fill(a->nvel, a->nvel + 3, 0.0f);
        std::fill(a->vel, a->vel + 3, 0.0f);
    }
    agent.moving_ = false;
    ApplyParams(agent);
}

void NavigationWorld::ApplyParams(NavMeshAgent& agent) {
    // Avoiding others (steering round them, keeping apart) only while walking
    // with someone near, and not on the final approach where the crowd brakes:
    // there the cheap sampling is too coarse for the low speeds and separation
    // from a neighbour metres away can hold an agent short of its goal.
    // Overlaps are still pushed apart. A standing agent would otherwise drift
    // to dodge the ones passing by.
    const float slowDown = 2.0f * std::max(agent.radius, 0.0f);  // where Detour starts braking
    const bool avoiding = agent.moving_ && crowd_->crowd->getAgent(agent.crowdIndex_)->nneis > 0 &&
                          AgentRemainingDistance(agent) > slowDown;
    if (agent.appliedSpeed_ == agent.speed && agent.appliedAcceleration_ == agent.acceleration &&
        agent.appliedRadius_ == agent.radius && agent.appliedAvoiding_ == avoiding) {
        return;
    }
    const dtCrowdAgentParams params = crowd_->Params(agent, avoiding);
    crowd_->crowd->updateAgentParameters(agent.crowdIndex_, &params);
    agent.appliedSpeed_ = agent.speed;
    agent.appliedAcceleration_ = agent.acceleration;
    agent.appliedRadius_ = agent.radius;
    agent.appliedAvoiding_ = avoiding;
}

void NavigationWorld::AfterLateUpdate() {
    if (agents_.empty()) return;
    Crowd& c = EnsureBuilt();
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& agent = *agents_[i];
        if (agent.crowdIndex_ < 0) {
            if (!Place(agent)) continue;
        } else {
            const glm::vec3 now = agent.transform().position();
            const glm::vec3 moved = now - agent.lastWritten_;
            if (glm::dot(moved, moved) > kMovedEpsilon * kMovedEpsilon) Warp(agent, now);
        }
        ApplyParams(agent);
    }
    const float dt = scene_.services().clock().deltaTime;
    if (dt > 0.0f) c.crowd->update(dt, nullptr);
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        if (agents_[i]->crowdIndex_ >= 0) WriteBack(*agents_[i]);
    }
}

void NavigationWorld::WriteBack(NavMeshAgent& agent) {
    const dtCrowdAgent* a = crowd_->crowd->getAgent(agent.crowdIndex_);
    Transform& t = agent.transform();
    t.SetPosition({a->npos[0], 0.0f, a->npos[2]});
    const float vx = a->vel[0];
    const float vz = a->vel[2];
    if (vx * vx + vz * vz > kFacingSpeed * kFacingSpeed) {
        t.SetRotation(glm::angleAxis(std::atan2(vx, vz), glm::vec3(0.0f, 1.0f, 0.0f)));
    }
    agent.lastWritten_ = t.position();

    if (!agent.hasDestination_ || agent.isStopped_) return;
    const float remaining = AgentRemainingDistance(agent);
    if (agent.moving_) {
        if (remaining <= std::max(agent.stoppingDistance, kArriveTolerance)) {
            Halt(agent, false);
        }
    } else if (remaining > std::max(agent.stoppingDistance, kArriveTolerance) + std::max(agent.radius, 0.0f)) {
        // Pushed away by others after arriving, or never got going: head back.
        RequestMove(agent);
    }
}

glm::vec3 NavigationWorld::AgentVelocity(const NavMeshAgent& agent) const {
    if (!crowd_ || agent.crowdIndex_ < 0 || agent.isStopped_) return glm::vec3(0.0f);
    const dtCrowdAgent* a = crowd_->crowd->getAgent(agent.crowdIndex_);
    return {a->vel[0], 0.0f, a->vel[2]};
}

float NavigationWorld::AgentRemainingDistance(const NavMeshAgent& agent) const {
    if (!agent.hasDestination_) return 0.0f;
    if (!crowd_ || agent.crowdIndex_ < 0) return DistanceXZ(agent.transform().position(), agent.destination_);
    const dtCrowdAgent* a = crowd_->crowd->getAgent(agent.crowdIndex_);
    const glm::vec3 from = ToVec(a->npos);
    if (!agent.moving_ || a->targetState != DT_CROWDAGENT_TARGET_VALID || a->ncorners == 0) {
        return DistanceXZ(from, agent.destination_);
    }
    float total = 0.0f;
    glm::vec3 previous = from;
    for (int i = 0; i < a->ncorners; ++i) {
        const glm::vec3 corner = ToVec(&a->cornerVerts[i * 3]);
        total += DistanceXZ(previous, corner);
        previous = corner;
    }
    // Corners only look a few turns ahead; the rest is at least the straight line.
    if (!(a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END)) total += DistanceXZ(previous, agent.destination_);
    return total;
}

}  // namespace gw
