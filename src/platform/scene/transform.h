// Position, rotation and scale of a game object, and its place in the hierarchy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/base/kept_block_allocator.h"

namespace gw {

class GameObject;

// Stores the local pose; world values are computed through the parents on
// demand. Forward is +z, up is +y, right is +x. Euler angles are in degrees,
// applied z, then x, then y.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(glm::quat q) {
        localRotation_ = glm::normalize(q);
        Touch();
    }
    void SetLocalScale(glm::vec3 s) {
        localScale_ = s;
        Touch();
    }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    glm::vec3 lossyScale() const;
    void SetPosition(glm::vec3 world);
    void SetRotation(glm::quat world);
    void SetEulerAngles(glm::vec3 degrees);

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    // Turns so that forward points at the target, keeping worldUp up.
    void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;
    glm::vec3 InverseTransformDirection(glm::vec3 world) const;

    Transform* parent() const { return parent_; }
    // Keeps the world pose unless worldPositionStays is false. Refuses cycles.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    // Room for `count` children in all, so that attaching up to that many takes no fresh memory.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    Transform& GetChild(std::size_t index) const { return *children_.at(index); }
    std::size_t GetSiblingIndex() const;
    // Moves it after its siblings: rows and draw order follow child order.
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    Transform& root();

    static glm::quat EulerToQuat(glm::vec3 degrees);
    static glm::vec3 QuatToEuler(glm::quat q);

    // Each change of the local pose or the parent takes a fresh stamp from one
    // process-wide counter, so a cache of world poses (physics) can tell what
    // may have moved without recomputing every matrix.
    std::uint64_t changeStamp() const { return changeStamp_; }
    static std::uint64_t LatestChangeStamp() { return latestChangeStamp_; }

private:
    friend class Scene;
    friend class GameObject;
    void DetachFromParent();  // no activation change: only for destruction
    void ResetForReuse();     // detached and childless: back to a new transform's pose
    void Touch() { changeStamp_ = ++latestChangeStamp_; }

    static inline std::uint64_t latestChangeStamp_ = 0;

    GameObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    // Owned by the scene; a child dies with its parent. The room comes from gone transforms' lists.
    std::vector<Transform*, KeptBlockAllocator<Transform*>> children_;
    std::uint64_t changeStamp_ = 0;
};

}  // namespace gw
