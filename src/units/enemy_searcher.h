// A unit's view of the battlefield: a close-range sphere and a fan of rays, refilled every frame.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "platform/flow/event.h"
#include "platform/flow/tween.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/component.h"
#include "platform/scene/layers.h"
#include "platform/scene/object.h"

namespace gw {

class GameObject;
class GameUnit;

// Fills its unit's detectedEnemies each frame: first what touches the close
// sphere (in query order), then the first hit of each ray, swept from the
// fan's left edge to its right. The first entry is the unit's target; the
// body (unitTransform) eases round to face it.
class EnemySearcher : public Component {
public:
    // Colliders reach a little past their unit's position; farther than this
    // beyond the sphere, the close step leaves the unit to the rays.
    static constexpr float kCloseSlack = 0.5f;

    Handle<GameObject> unitTransform;  // set with the content: the body that turns
    glm::quat startUnitRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Handle<GameUnit> unit;
    float viewDistance = 10.0f;
    float closeDetectionRadius = 2.0f;
    float startAngle = 10.0f;  // carried with the content; unused
    float endAngle = 60.0f;    // full width of the fan, degrees
    int rayCount = 30;         // 0: close range only; 1: one ray straight ahead
    LayerMask enemyLayer = 0;  // set with the content
    bool isNoRotation = false;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void ResetRotation();
    // How far apart two upright units' centres at one height may be for the
    // close step to find the other, whose collider has `colliderRadius`.
    float CloseReach(float colliderRadius) const;
    // The fan's k-th ray direction for a forward direction, turned about up.
    static glm::vec3 RayDirection(glm::vec3 forward, int k, int rayCount, float endAngle);

private:
    void Scan();
    void Add(GameUnit* found);
    void RotateTowardsEnemy(const GameUnit& target);

    void ReportTarget();
    PhysicsWorld& World();

    Subscription endDrag_;
    // Looked up once rather than twice a frame: finding a scene's system is a walk with casts.
    PhysicsWorld* world_ = nullptr;
    const Scene* worldScene_ = nullptr;
    Handle<GameUnit> lastTarget_;  // for "target_changed"
    // An eased turn of the body, run by the searcher itself so that turning
    // every frame costs no allocation. Only the two newest are kept: see LateUpdate.
    struct Turn {
        glm::quat from{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat to{1.0f, 0.0f, 0.0f, 0.0f};
        float elapsed = 0.0f;
        std::int64_t bornFrame = 0;
        bool isLive = false;
    };
    Turn turns_[2];  // newest first
};

}  // namespace gw
