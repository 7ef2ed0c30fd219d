// Straight and arcing flight, the contact that hurts, and the end of every shot.
#include "units/projectiles.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/audio_controller.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/inject/object_pool.h"
#include "platform/physics/collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"
#include "units/unit_ids.h"

namespace gw {
namespace {

// Flies shots to the point where the target stood when fired, and hurts the first fitting unit
// touched on the way. Shoot goes through Begin, which stores the stats and target and logs the
// shot; Update then moves it. Contact and arrival both finish in DestroyProjectile, which plays
// the effect and sound, and arrival by itself deals no damage.
constexpr float kPi = 3.14159265f;

}  // namespace

void ProjectileBase::Shoot(std::shared_ptr<const GameUnitModel> shooter, GameUnit* target, glm::vec3) {
    Begin(std::move(shooter), target);
}

bool ProjectileBase::Begin(std::shared_ptr<const GameUnitModel> shooter, GameUnit* target) {
    if (!target) {
        // Left in place it would keep a live trigger forever.
        scene().Destroy(gameObject());
        return false;
    }
    // The shot shares ownership of the stat record, so it can still deal its damage after the
    // shooter is gone.
    stats = std::move(shooter);
    enemy = target;
    id = NextUnitId(scene());
    services().eventLog().Write("projectile_fired", {{"id", id}, {"kind", kind()}, {"target", target->id}});
    return true;
}

void ProjectileBase::OnTriggerEnter(Collider& other) {
    // Without stats, Begin has not stored a shot yet, so a contact before Shoot is ignored.
    if (isHited || !stats || gameObject().IsDestroying()) return;
    GameObject& object = other.gameObject();
    if ((Layers::Bit(object.layer()) & layerMask) == 0) return;
    GameUnit* unit = object.GetComponent<GameUnit>();
    if (!unit) return;
    isHited = true;
    // The unit touched takes the damage, even when it is not the one aimed at.
    unit->ReceiveDamage(stats->attack);
    DestroyProjectile("hit");
}

void ProjectileBase::DestroyProjectile(const char* result) {
    // A second call finds the object already being destroyed, which keeps the log to one end per
    // shot.
    if (gameObject().IsDestroying()) return;
    if (hitEffect) {
        GameObject& effect = scene().pools().For(*hitEffect).Take();
        effect.transform().SetPosition(transform().position());
    }
    AudioController::PlaySFX(hitSFX);
    services().eventLog().Write("projectile_ended", {{"id", id}, {"result", result}});
    scene().Destroy(gameObject());
}

void StraightProjectile::Shoot(std::shared_ptr<const GameUnitModel> shooter, GameUnit* target, glm::vec3 start) {
    if (!Begin(std::move(shooter), target)) return;
    targetPosition = target->transform().position();
    transform().SetPosition(start);
    const glm::vec3 d = targetPosition - start;
    // When start and target coincide there is no direction to face, so the rotation stays as it
    // was.
    if (glm::length(d) >= 0.00001f) transform().LookAt(targetPosition);
    isShooting = true;
}

void StraightProjectile::Update() {
    if (!isShooting || isHited) return;
    const glm::vec3 p = transform().position();
    const glm::vec3 toTarget = targetPosition - p;
    const float remaining = glm::length(toTarget);
    const float step = speed * time().deltaTime;
    // The last step is cut short to land exactly on the point: at speed 10 and 0.02 seconds the
    // step is 0.2, so with 0.15 left it lands. This also covers a remaining distance of 0, which
    // would otherwise be divided by.
    const glm::vec3 next = remaining <= step ? targetPosition : p + toTarget / remaining * step;
    transform().SetPosition(next);
    // Landing on the point ends the flight even when distanceBeforeHit is 0 or less.
    if (next == targetPosition || glm::distance(next, targetPosition) < distanceBeforeHit) {
        isShooting = false;
        DestroyProjectile("arrived");
    }
}

float ArcProjectile::ArcHeight(float distance, float maxHeight) {
    const float half = distance / 2.0f;
    // Short shots still get a visible arc: a distance of 1.5 gives 1, 6 gives 3, and 20 is capped
    // at 5 with a maxHeight of 5.
    if (half < 1.0f) return 1.0f;
    return std::min(half, maxHeight);
}

void ArcProjectile::Shoot(std::shared_ptr<const GameUnitModel> shooter, GameUnit* target, glm::vec3 start) {
    if (!Begin(std::move(shooter), target)) return;
    startPoint = start;
    targetPoint = target->transform().position();
    transform().SetPosition(start);
    isShooting = true;
    arcHeight = ArcHeight(glm::distance(startPoint, targetPoint), maxArcHeight);
}

void ArcProjectile::Update() {
    if (!isShooting || isHited) return;
    elapsedTime += time().deltaTime;
    // A duration of 0 or less counts as finished, which avoids the division and ends the shot on
    // its first Update.
    const float t = flightDuration > 0.0f ? elapsedTime / flightDuration : 1.0f;
    if (t >= 1.0f) {
        isShooting = false;
        DestroyProjectile("arrived");
        return;
    }
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    // The sine is 0 at both ends and 1 halfway, so an arcHeight of 3 lifts the shot 3 units above
    // the straight line at t = 0.5.
    transform().SetPosition(startPoint + (targetPoint - startPoint) * t + up * (std::sin(kPi * t) * arcHeight));
}

}  // namespace gw
