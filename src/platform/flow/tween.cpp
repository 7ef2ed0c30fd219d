// Tween easing, the tween manager and the transform tweens.
#include "platform/flow/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/base/clock.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace gw {

// Moves values from a start to an end over time, one setter call per tick. The functions in
// namespace tween read the start value, wrap it in a setter and hand that to Add; Tick then
// advances each tween, eases its fraction and calls the setter. A TweenRef holds an id, not a
// pointer, because the list may move as it grows. Killing only sets a flag, and entries are erased
// at the end of Tick, so indexes stay valid while setters and callbacks run.
float Evaluate(Ease ease, float t) {
    constexpr float kBack = 1.70158f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::OutBack: {
            // Shifted so that u runs from -1 to 0. Halfway, u is -0.5 and the result is about
            // 1.088, already past the end before it settles back to 1.
            const float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case Ease::InBack:
            // Mirror of OutBack: halfway the result is about -0.088, so the value first backs away
            // from its target.
            return t * t * ((kBack + 1.0f) * t - kBack);
    }
    return t;
}

TweenRef& TweenRef::SetEase(Ease ease) {
    if (manager_) {
        // Tick reads the easing at every step, so a change midway applies to the whole curve and
        // can make the value jump.
        if (auto* tw = manager_->Find(id_)) tw->ease = ease;
    }
    return *this;
}

TweenRef& TweenRef::OnComplete(std::function<void()> action) {
    if (manager_) {
        // Replaces any earlier action. If the tween has already ended, the action is dropped and
        // never runs.
        if (auto* tw = manager_->Find(id_)) tw->onComplete = std::move(action);
    }
    return *this;
}

void TweenRef::Kill() {
    if (manager_) {
        // The value stays where the last step left it.
        if (auto* tw = manager_->Find(id_)) tw->dead = true;
    }
}

bool TweenRef::IsActive() const { return manager_ && manager_->Find(id_) != nullptr; }

TweenManager::Tween* TweenManager::Find(std::uint64_t id) {
    // Ids grow with creation order and the list keeps that order.
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const Tween& tw, std::uint64_t key) { return tw.id < key; });
    // A dead tween may still be listed until Tick erases it, so it counts as not found here.
    if (it == tweens_.end() || it->id != id || it->dead) return nullptr;
    return &*it;
}

TweenRef TweenManager::Add(ObjectId target, float duration, Setter apply) {
    const std::uint64_t id = nextId_++;
    // Written as a negation so that NaN counts as instant, like zero and negative durations. Such
    // a tween is stored as finished, which keeps Tick from dividing by its zero duration, yet it
    // stays listed so an OnComplete attached afterwards still runs from Tick.
    const bool instant = !(duration > 0.0f);
    if (instant) apply(1.0f);
    tweens_.push_back({id,
                       target,
                       instant ? 0.0f : duration,
                       0.0f,
                       Ease::OutQuad,
                       std::move(apply),
                       {},
                       instant,
                       false,
                       clock_.requestFrame()});
    return TweenRef(this, id);
}

void TweenManager::Tick(float deltaTime) {
    // Fixed up front: tweens added by setters or callbacks land past this count and wait for a
    // later Tick.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (tweens_[i].dead) continue;
        // Must come before the setter runs, since the transform setters dereference their object
        // handle without a check.
        if (!detail::LookupObject(tweens_[i].target)) {
            tweens_[i].dead = true;
            continue;
        }
        if (tweens_[i].bornFrame >= clock_.frameCount) continue;
        if (!tweens_[i].finished) {
            Tween& tw = tweens_[i];
            tw.elapsed += deltaTime;
            // With a duration of 0.5, an elapsed time of 0.6 gives 1.2, which is cut to 1 and
            // finishes the tween.
            const float t = std::min(tw.elapsed / tw.duration, 1.0f);
            tw.finished = t >= 1.0f;
            // The last step skips the easing and passes exactly 1, which the setters compare
            // against to write the target itself.
            const float value = tw.finished ? 1.0f : Evaluate(tw.ease, t);
            // Call through a local: the setter may add tweens and move the list.
            Setter apply = std::move(tw.apply);
            apply(value);
            // Looked up by index again, because tw may dangle once the setter has grown the list.
            tweens_[i].apply = std::move(apply);
        }
        // The value may have killed or replaced tweens; look again by index.
        if (tweens_[i].finished && !tweens_[i].dead) {
            // Set before the callback, so inside it the tween is already inactive.
            tweens_[i].dead = true;
            // Moved to a local for the same reason as the setter; an empty action is skipped.
            if (auto done = std::move(tweens_[i].onComplete)) done();
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& tw) { return tw.dead; }),
                  tweens_.end());
}

void TweenManager::KillAll(ObjectId target) {
    for (auto& tw : tweens_) {
        // Flags only, so this can be called from a setter or callback during Tick.
        if (tw.target == target) tw.dead = true;
    }
}

namespace tween {
namespace {

// Slerp that keeps going past the end for back easings.
glm::quat Slerp(glm::quat from, glm::quat to, float t) {
    // A quaternion and its negation are the same rotation; flipping the sign picks the shorter
    // arc.
    if (glm::dot(from, to) < 0.0f) to = -to;
    // Rounding can push the dot product just past 1, where acos would return NaN.
    const float cosTheta = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    const float theta = std::acos(cosTheta);
    // Nearly equal rotations would divide by a sine close to zero, so they are blended linearly
    // instead.
    if (theta < 1e-4f) return glm::normalize(from + (to - from) * t);
    const float s = std::sin(theta);
    return glm::normalize(from * (std::sin((1.0f - t) * theta) / s) + to * (std::sin(t * theta) / s));
}

TweenManager& ManagerOf(Transform& t) { return t.gameObject().scene().tweens(); }

// Lands exactly on the target at the end; extrapolates for back easings.
template <class T>
T Lerp(const T& from, const T& to, float e) {
    return e == 1.0f ? to : from + (to - from) * e;
}

}  // namespace

TweenRef Move(Transform& t, glm::vec3 target, float duration) {
    const glm::vec3 from = t.position();
    // The setter keeps a handle rather than the Transform reference, which could dangle while the
    // tween runs.
    Handle<GameObject> owner(t.gameObject());
    return ManagerOf(t).Add(owner.Id(), duration,
                            [owner, from, target](float e) { owner->transform().SetPosition(Lerp(from, target, e)); });
}

TweenRef LocalMove(Transform& t, glm::vec3 target, float duration) {
    const glm::vec3 from = t.localPosition();
    Handle<GameObject> owner(t.gameObject());
    return ManagerOf(t).Add(owner.Id(), duration, [owner, from, target](float e) {
        owner->transform().SetLocalPosition(Lerp(from, target, e));
    });
}

TweenRef RotateQuat(Transform& t, glm::quat target, float duration) {
    const glm::quat from = t.rotation();
    Handle<GameObject> owner(t.gameObject());
    return ManagerOf(t).Add(owner.Id(), duration, [owner, from, target](float e) {
        owner->transform().SetRotation(e == 1.0f ? target : Slerp(from, target, e));
    });
}

TweenRef Rotate(Transform& t, glm::vec3 eulerDegrees, float duration) {
    // Only the final orientation survives the conversion, so full turns are lost: 350 degrees
    // about one axis from rest turns 10 degrees backwards.
    return RotateQuat(t, Transform::EulerToQuat(eulerDegrees), duration);
}

TweenRef LocalRotate(Transform& t, glm::vec3 eulerDegrees, float duration) {
    const glm::quat from = t.localRotation();
    const glm::quat target = Transform::EulerToQuat(eulerDegrees);
    Handle<GameObject> owner(t.gameObject());
    return ManagerOf(t).Add(owner.Id(), duration, [owner, from, target](float e) {
        owner->transform().SetLocalRotation(e == 1.0f ? target : Slerp(from, target, e));
    });
}

TweenRef Scale(Transform& t, glm::vec3 target, float duration) {
    const glm::vec3 from = t.localScale();
    Handle<GameObject> owner(t.gameObject());
    return ManagerOf(t).Add(owner.Id(), duration, [owner, from, target](float e) {
        owner->transform().SetLocalScale(Lerp(from, target, e));
    });
}

TweenRef Scale(Transform& t, float target, float duration) { return Scale(t, glm::vec3(target), duration); }

namespace detail {
TweenTarget TargetOf(Component& owner) { return {owner.scene().tweens(), owner.Id()}; }
TweenTarget TargetOf(GameObject& owner) { return {owner.scene().tweens(), owner.Id()}; }
}  // namespace detail

TweenRef ColorTo(Component& owner, Color from, Color to, float duration, std::function<void(Color)> set) {
    // Tied to the component's own id, not its object's, so KillAll needs that same id to reach it.
    return owner.scene().tweens().Add(owner.Id(), duration, [from, to, set = std::move(set)](float e) {
        set(e == 1.0f ? to : Color::Lerp(from, to, e));
    });
}

}  // namespace tween
}  // namespace gw
