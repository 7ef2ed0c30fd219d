// Collider components: the shapes physics queries and trigger contacts see.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/physics/world_shape.h"
#include "platform/scene/component.h"

namespace gw {

class GameObject;
class PhysicsWorld;

// Seen by queries and contacts while it is enabled on an active object that
// is not being destroyed. The shape follows the object's world position,
// rotation and scale; sizes change through setters so the world hears of it.
class Collider : public Component {
public:
    ~Collider() override;

    // Read at every query and contact pass, so it may be flipped at any time.
    bool isTrigger = false;

    GameObject& attachedObject() const { return gameObject(); }
    // Results come in this order, so equal scenes give equal answers.
    std::uint64_t creationOrder() const { return creationOrder_; }
    // The shape for the transform as it is now.
    virtual WorldShape ComputeWorldShape() const = 0;

    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider();
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;

    std::uint64_t creationOrder_;
    PhysicsWorld* world_ = nullptr;  // set while registered
    std::uint32_t slot_ = 0;
};

// The radius scales with the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, glm::vec3 center = glm::vec3(0.0f));

    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);

    WorldShape ComputeWorldShape() const override;

private:
    glm::vec3 center_;
    float radius_;
};

class BoxCollider final : public Collider {
public:
    explicit BoxCollider(glm::vec3 size = glm::vec3(1.0f), glm::vec3 center = glm::vec3(0.0f));

    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 center);
    glm::vec3 size() const { return size_; }  // full edge lengths, local
    void SetSize(glm::vec3 size);

    WorldShape ComputeWorldShape() const override;

private:
    glm::vec3 center_;
    glm::vec3 size_;
};

// `height` is the full length including both caps, along `direction`; the
// radius scales with the larger of the other two axes of the object's scale.
class CapsuleCollider final : public Collider {
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, Axis direction = Axis::Y,
                             glm::vec3 center = glm::vec3(0.0f));

    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    Axis direction() const { return direction_; }
    void SetDirection(Axis direction);

    WorldShape ComputeWorldShape() const override;

private:
    glm::vec3 center_;
    float radius_;
    float height_;
    Axis direction_;
};

}  // namespace gw
