// Shots of the ranged attacks: they fly to where the target stood and hurt what they touch.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/layers.h"
#include "platform/scene/object.h"

namespace gw {

class AudioClip;
class GameUnit;
class Template;
struct GameUnitModel;

// The projectile's object carries a trigger; a unit in `layerMask` that it
// touches receives the shooter's attack and the shot ends. Every shot that
// flies ends exactly once ("projectile_ended"), by a hit or on arrival.
class ProjectileBase : public Component {
public:
    std::shared_ptr<const AudioClip> hitSFX;  // content; may be empty
    const Template* hitEffect = nullptr;      // content; pooled, may be null
    LayerMask layerMask = 0;                  // content
    float distanceBeforeHit = 0.5f;           // content
    std::shared_ptr<const GameUnitModel> stats;
    Handle<GameUnit> enemy;
    bool isHited = false;  // set by the first hit, so a second contact in the same step does nothing
    int id = 0;

    // Stores the shot. A target that is already gone ends the shot at once:
    // nothing flies, nothing is hit, no effect or sound.
    virtual void Shoot(std::shared_ptr<const GameUnitModel> shooter, GameUnit* target, glm::vec3 startPosition);

    void OnTriggerEnter(Collider& other) override;

protected:
    virtual const char* kind() const = 0;
    // False, with the projectile gone, when there is no target to fly at.
    bool Begin(std::shared_ptr<const GameUnitModel> shooter, GameUnit* target);
    void DestroyProjectile(const char* result);
};

class StraightProjectile : public ProjectileBase {
public:
    float speed = 10.0f;  // content; units per second
    glm::vec3 targetPosition{0.0f};
    bool isShooting = false;

    void Shoot(std::shared_ptr<const GameUnitModel> shooter, GameUnit* target, glm::vec3 startPosition) override;
    void Update() override;

protected:
    const char* kind() const override { return "straight"; }
};

class ArcProjectile : public ProjectileBase {
public:
    float flightDuration = 1.0f;  // content; seconds; 0 or less lands at once
    float maxArcHeight = 5.0f;    // content
    glm::vec3 startPoint{0.0f};
    glm::vec3 targetPoint{0.0f};
    float elapsedTime = 0.0f;
    bool isShooting = false;
    float arcHeight = 0.0f;

    void Shoot(std::shared_ptr<const GameUnitModel> shooter, GameUnit* target, glm::vec3 startPosition) override;
    void Update() override;
    // Half the start-to-target distance, kept between 1 and maxArcHeight.
    static float ArcHeight(float distance, float maxArcHeight);

protected:
    const char* kind() const override { return "arc"; }
};

// Placed and aimed like a straight shot but never moves; it still hits on contact.
class TeslaProjectiles : public StraightProjectile {
public:
    void Update() override {}

protected:
    const char* kind() const override { return "tesla"; }
};

// Marks an attack's area; no behaviour.
class AttackZone : public Component {};

}  // namespace gw
