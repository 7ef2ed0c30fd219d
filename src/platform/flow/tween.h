// Tweens: one value moved to a target over a duration with an easing.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/base/color.h"
#include "platform/base/inplace_function.h"
#include "platform/scene/object.h"

namespace gw {

class Component;
struct Clock;
class GameObject;
class Transform;
class TweenManager;

enum class Ease { Linear, OutQuad, OutBack, InBack };
float Evaluate(Ease ease, float t);

// Names one running tween; every call is a no-op once it has finished or died.
// Valid while the scene that runs it lives.
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(TweenManager* manager, std::uint64_t id) : manager_(manager), id_(id) {}
    TweenRef& SetEase(Ease ease);
    // Runs once when the tween reaches its end (not when it is killed or its target dies).
    TweenRef& OnComplete(std::function<void()> action);
    void Kill();
    bool IsActive() const;

private:
    TweenManager* manager_ = nullptr;
    std::uint64_t id_ = 0;
};

// Runs the tweens of one scene after the routines. Start values are taken when
// a tween is made; tweens on the same value run side by side; a tween dies
// silently with its target object; a zero duration sets the end value at once.
class TweenManager {
public:
    explicit TweenManager(const Clock& clock) : clock_(clock) {}

    // Kept in place: tweens start every frame (the ring's layout, hit effects) and should not allocate.
    using Setter = InplaceFunction<void(float)>;

    // apply(easedT) writes the value; easedT may leave 0..1 for back easings.
    TweenRef Add(ObjectId target, float duration, Setter apply);
    // A tween made during a frame first advances on the next one, so it ends
    // `duration` after the moment it was made.
    void Tick(float deltaTime);
    void KillAll(ObjectId target);
    std::size_t Count() const { return tweens_.size(); }

private:
    friend class TweenRef;
    struct Tween {
        std::uint64_t id;
        ObjectId target;
        float duration;
        float elapsed;
        Ease ease;
        Setter apply;
        std::function<void()> onComplete;
        bool finished;
        bool dead;
        std::int64_t bornFrame;
    };
    Tween* Find(std::uint64_t id);

    const Clock& clock_;
    std::vector<Tween> tweens_;
    std::uint64_t nextId_ = 1;
};

// Transform tweens. Rotations go the short way.
namespace tween {
TweenRef Move(Transform& t, glm::vec3 target, float duration);
TweenRef LocalMove(Transform& t, glm::vec3 target, float duration);
TweenRef Rotate(Transform& t, glm::vec3 eulerDegrees, float duration);
TweenRef LocalRotate(Transform& t, glm::vec3 eulerDegrees, float duration);
TweenRef RotateQuat(Transform& t, glm::quat target, float duration);
TweenRef Scale(Transform& t, glm::vec3 target, float duration);
TweenRef Scale(Transform& t, float target, float duration);
namespace detail {
struct TweenTarget {
    TweenManager& manager;
    ObjectId id;
};
TweenTarget TargetOf(Component& owner);
TweenTarget TargetOf(GameObject& owner);
}  // namespace detail

// Any float owned by `owner`, a component or an object (the tween dies with it). The setter is kept
// in the tween as it is, so a small one costs no allocation.
template <class Owner, class Set>
TweenRef Float(Owner& owner, float from, float to, float duration, Set set) {
    const detail::TweenTarget target = detail::TargetOf(owner);
    return target.manager.Add(target.id, duration, [from, to, set = std::move(set)](float e) mutable {
        set(e == 1.0f ? to : from + (to - from) * e);  // lands exactly on the target; back easings go past
    });
}
// Any colour owned by `owner`.
TweenRef ColorTo(Component& owner, Color from, Color to, float duration, std::function<void(Color)> set);
}  // namespace tween

}  // namespace gw
