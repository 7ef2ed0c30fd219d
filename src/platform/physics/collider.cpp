// Collider components: registration with the scene's physics world and world shapes.
#include "platform/physics/collider.h"

#include <algorithm>

#include <glm/common.hpp>

#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"

namespace gw {
namespace {

// Turns collider components into world-space shapes and keeps their registration with the physics
// world in step with enabling, disabling and destruction. Setters store the local value first and
// then report the change through MarkShapeChanged. ComputeWorldShape works from the current
// transform and fields each time, caching nothing.
std::uint64_t nextCreationOrder = 0;

struct Pose {
    glm::vec3 center;
    glm::quat rotation;
    glm::vec3 scale;
};

// The local centre goes through the whole transform, so an offset turns and scales with the
// object. Scale is made positive so that mirrored objects still get positive sizes.
Pose PoseOf(const Transform& t, glm::vec3 localCenter) {
    return {t.TransformPoint(localCenter), t.rotation(), glm::abs(t.lossyScale())};
}

float MaxOf(glm::vec3 v) { return std::max({v.x, v.y, v.z}); }

}  // namespace

// Counts up before use, so the first collider gets 1 and later ones get larger numbers.
Collider::Collider() : creationOrder_(++nextCreationOrder) {}

Collider::~Collider() {
    // Covers a collider destroyed while still registered. The derived part is already gone here,
    // so Remove must not call ComputeWorldShape.
    if (world_) world_->Remove(*this);
}

void Collider::OnEnable() { PhysicsWorld::Of(scene()).Add(*this); }

void Collider::OnDisable() {
    if (world_) world_->Remove(*this);
}

void Collider::MarkShapeChanged() {
    // Does nothing while unregistered; the new value is simply there when the shape is next
    // computed.
    if (world_) world_->MarkShapeChanged(*this);
}

SphereCollider::SphereCollider(float radius, glm::vec3 center) : center_(center), radius_(radius) {}

void SphereCollider::SetCenter(glm::vec3 center) {
    center_ = center;
    MarkShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkShapeChanged();
}

WorldShape SphereCollider::ComputeWorldShape() const {
    const Pose pose = PoseOf(transform(), center_);
    WorldShape shape;
    shape.kind = ShapeKind::Sphere;
    shape.center = pose.center;
    // No orientation kept: a gear spinning in place is not a move.
    shape.radius = std::max(radius_, 0.0f) * MaxOf(pose.scale);
    return shape;
}

BoxCollider::BoxCollider(glm::vec3 size, glm::vec3 center) : center_(center), size_(size) {}

void BoxCollider::SetCenter(glm::vec3 center) {
    center_ = center;
    MarkShapeChanged();
}

void BoxCollider::SetSize(glm::vec3 size) {
    size_ = size;
    MarkShapeChanged();
}

WorldShape BoxCollider::ComputeWorldShape() const {
    const Pose pose = PoseOf(transform(), center_);
    WorldShape shape;
    shape.kind = ShapeKind::Box;
    shape.center = pose.center;
    shape.rotation = pose.rotation;
    // Size (2, -4, 6) under scale (1, 2, 0.5) gives half extents (1, 4, 1.5).
    shape.halfExtents = glm::abs(size_) * pose.scale * 0.5f;
    return shape;
}

CapsuleCollider::CapsuleCollider(float radius, float height, Axis direction, glm::vec3 center)
    : center_(center), radius_(radius), height_(height), direction_(direction) {}

void CapsuleCollider::SetCenter(glm::vec3 center) {
    center_ = center;
    MarkShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(Axis direction) {
    direction_ = direction;
    MarkShapeChanged();
}

WorldShape CapsuleCollider::ComputeWorldShape() const {
    const Pose pose = PoseOf(transform(), center_);
    const int a = static_cast<int>(direction_);
    const float along = pose.scale[a];
    // The remainder wraps round to the other two axes: for a = 1 they are 2 and 0.
    const float across = std::max(pose.scale[(a + 1) % 3], pose.scale[(a + 2) % 3]);
    WorldShape shape;
    shape.kind = ShapeKind::Capsule;
    shape.center = pose.center;
    shape.rotation = pose.rotation;
    shape.axis = direction_;
    shape.radius = std::max(radius_, 0.0f) * across;
    // A capsule shorter than its two caps is a sphere.
    shape.halfSegment = std::max(0.0f, std::max(height_, 0.0f) * along * 0.5f - shape.radius);
    return shape;
}

}  // namespace gw
