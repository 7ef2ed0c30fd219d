// The close-range sphere, the ray fan and the turn towards the target.
#include "units/enemy_searcher.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"
#include "units/game_unit.h"

namespace gw {
namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kTurnDuration = 0.5f;
constexpr float kResetDuration = 0.15f;
// Room for a crowd round a unit from the start, so that the close list does
// not grow, a reallocation at a time, while a wave gathers.
constexpr std::size_t kCloseCrowd = 64;
constexpr std::size_t kFanSettingsKept = 16;
constexpr std::size_t kCloseFew = 8;  // beyond the rays' own finds

// Each ray's cosine and sine of its angle, for one set of fan settings.
struct FanTurns {
    int rayCount = 0;
    float endAngle = 0.0f;
    std::vector<glm::vec2> turns;
};

// The lists a scan fills and reads within one Update, shared by every searcher of the thread: a unit
// that comes out in mid-wave finds them grown already. Units share a few fan settings, each worked out once.
struct ScanScratch {
    ScanScratch() { overlaps.reserve(kCloseCrowd); }
    std::vector<Collider*> overlaps;
    std::vector<glm::vec3> directions;
    std::vector<RaycastHit> hits;
    std::vector<FanTurns> fans;
};
ScanScratch& ScratchOfThisThread() {
    thread_local ScanScratch scratch;
    return scratch;
}

GameUnit* UnitOf(const Collider& collider) { return collider.gameObject().GetComponent<GameUnit>(); }

// The cosine and sine of the fan's k-th ray's angle from straight ahead.
glm::vec2 RayTurn(int k, int rayCount, float endAngle) {
    // One ray has no fan to spread over: it looks straight ahead.
    const float degrees =
        rayCount <= 1 ? 0.0f : -endAngle / 2.0f + static_cast<float>(k) / static_cast<float>(rayCount - 1) * endAngle;
    const float a = degrees * kDegToRad;
    return {std::cos(a), std::sin(a)};
}

// About +y, the way Transform's yaw turns (+z towards +x for positive angles).
glm::vec3 Turned(glm::vec3 forward, glm::vec2 turn) {
    const float c = turn.x;
    const float s = turn.y;
    return {forward.x * c + forward.z * s, forward.y, -forward.x * s + forward.z * c};
}

const std::vector<glm::vec2>& TurnsFor(std::vector<FanTurns>& fans, int rayCount, float endAngle) {
    for (const FanTurns& fan : fans) {
        if (fan.rayCount == rayCount && fan.endAngle == endAngle) return fan.turns;
    }
    // Settings that keep changing (a tuned or NaN angle) reuse the last entry rather than pile up.
    FanTurns& fan = fans.size() < kFanSettingsKept ? fans.emplace_back() : fans.back();
    fan.rayCount = rayCount;
    fan.endAngle = endAngle;
    fan.turns.resize(static_cast<std::size_t>(rayCount));
    for (int k = 0; k < rayCount; ++k) fan.turns[static_cast<std::size_t>(k)] = RayTurn(k, rayCount, endAngle);
    return fan.turns;
}

}  // namespace

glm::vec3 EnemySearcher::RayDirection(glm::vec3 forward, int k, int rayCount, float endAngle) {
    return Turned(forward, RayTurn(k, rayCount, endAngle));
}

void EnemySearcher::Start() {
    unit = gameObject().GetComponent<GameUnit>();
    if (GameObject* body = unitTransform.Get()) startUnitRotation = body->transform().rotation();
    if (GameUnit* u = unit.Get()) endDrag_ = u->OnEndDragEventHandler.Subscribe([this] { ResetRotation(); });
}

void EnemySearcher::Update() {
    GameUnit* u = unit.Get();
    if (!u) return;
    u->detectedEnemies.clear();
    Scan();
    ReportTarget();
    if (isNoRotation || u->detectedEnemies.empty()) return;
    if (const GameUnit* target = u->detectedEnemies.front().Get()) RotateTowardsEnemy(*target);
}

void EnemySearcher::ReportTarget() {
    const auto& list = unit->detectedEnemies;
    const Handle<GameUnit> target = list.empty() ? Handle<GameUnit>() : list.front();
    if (target == lastTarget_) return;
    lastTarget_ = target;
    EventLog& log = services().eventLog();
    if (const GameUnit* t = target.Get()) {
        log.Write("target_changed", {{"id", unit->id}, {"target", t->id}});
    } else {
        log.Write("target_changed", {{"id", unit->id}, {"target", EventLog::Value::Null()}});
    }
}

void EnemySearcher::Add(GameUnit* found) {
    if (!found) return;
    auto& list = unit->detectedEnemies;
    if (std::find(list.begin(), list.end(), Handle<GameUnit>(found)) != list.end()) return;
    // Room for all a scan can find, at the first find: the list is refilled every frame and would
    // otherwise grow a step at a time as a fight gathers round the unit.
    if (list.empty()) list.reserve(static_cast<std::size_t>(std::max(rayCount, 0)) + kCloseFew);
    list.emplace_back(found);
}

void EnemySearcher::Scan() {
    const glm::vec3 p = transform().position();
    const glm::vec3 f = transform().forward();
    ScanScratch& scratch = ScratchOfThisThread();

    PhysicsWorld& world = World();
    world.OverlapSphere(p, closeDetectionRadius, enemyLayer, false, scratch.overlaps);
    for (Collider* collider : scratch.overlaps) {
        GameUnit* found = UnitOf(*collider);
        if (!found) continue;
        if (glm::distance(p, found->transform().position()) > closeDetectionRadius + kCloseSlack) continue;
        Add(found);
    }

    if (rayCount <= 0) return;
    // The angles change with the settings only, not every frame.
    const std::vector<glm::vec2>& turns = TurnsFor(scratch.fans, rayCount, endAngle);
    scratch.directions.resize(turns.size());
    for (std::size_t k = 0; k < turns.size(); ++k) scratch.directions[k] = Turned(f, turns[k]);
    world.RaycastFan(p, scratch.directions, viewDistance, enemyLayer, false, scratch.hits);
    // Neighbouring rays mostly hit the same collider; it is listed once anyway.
    const Collider* previous = nullptr;
    for (const RaycastHit& hit : scratch.hits) {
        if (hit.collider && hit.collider != previous) Add(UnitOf(*hit.collider));
        previous = hit.collider;
    }
}

PhysicsWorld& EnemySearcher::World() {
    // Looked up at the first scan, as the facade would, so the world is made no earlier than before.
    if (worldScene_ != &scene()) {
        world_ = &PhysicsWorld::Of(scene());
        worldScene_ = &scene();
    }
    return *world_;
}

void EnemySearcher::RotateTowardsEnemy(const GameUnit& target) {
    GameObject* body = unitTransform.Get();
    if (!body) return;
    glm::vec3 d = target.transform().position() - transform().position();
    const float length = glm::length(d);
    d = length > 0.00001f ? d / length : glm::vec3(0.0f);
    const float yaw = (d.x == 0.0f && d.z == 0.0f) ? 0.0f : std::atan2(d.x, d.z) / kDegToRad;
    const glm::vec3 euler = body->transform().eulerAngles();
    turns_[1] = turns_[0];
    turns_[0] = Turn{body->transform().rotation(), Transform::EulerToQuat({euler.x, yaw, euler.z}), 0.0f,
                     time().frameCount, true};
}

// A fresh eased turn starts every frame from where the body is. A turn first
// moves the frame after it starts, and of the turns under way the newest one
// that moves decides the pose (an older one would be overwritten by it), so
// keeping the two newest gives the same motion as keeping them all.
void EnemySearcher::LateUpdate() {
    GameObject* body = unitTransform.Get();
    if (!body) return;
    const std::int64_t frame = time().frameCount;
    const Turn* shown = nullptr;
    for (Turn& turn : turns_) {
        if (!turn.isLive || turn.bornFrame >= frame) continue;
        turn.elapsed += time().deltaTime;
        if (!shown) shown = &turn;
    }
    if (!shown) return;
    const float t = std::min(shown->elapsed / kTurnDuration, 1.0f);
    body->transform().SetRotation(t >= 1.0f ? shown->to
                                            : glm::slerp(shown->from, shown->to, Evaluate(Ease::OutQuad, t)));
    for (Turn& turn : turns_) {
        if (turn.isLive && turn.elapsed >= kTurnDuration) turn.isLive = false;
    }
}

float EnemySearcher::CloseReach(float colliderRadius) const {
    return closeDetectionRadius + std::min(colliderRadius, kCloseSlack);
}

void EnemySearcher::ResetRotation() {
    GameObject* body = unitTransform.Get();
    if (!body) return;
    tween::LocalRotate(body->transform(), Transform::QuatToEuler(startUnitRotation), kResetDuration)
        .SetEase(Ease::OutQuad);
}

}  // namespace gw
