// Animator states, triggers and the procedural poses that stand in for clips.
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include <glm/geometric.hpp>

#include "platform/base/clock.h"
#include "platform/scene/game_object.h"

namespace gw {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// How fast the measured speed follows the root; smooths frames where
// navigation leaves an agent standing for a step.
constexpr float kSpeedSmoothing = 0.1f;
// Faster than this is a teleport (a pooled unit put at its spawn), not a walk.
constexpr float kTeleportSpeed = 50.0f;

// Smoothstep: eases in and out, so 0.25 gives about 0.16 and 0.5 gives 0.5. The clamp lets callers
// pass a negative value for a motion that has not begun yet.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Animator::Pose Mix(const Animator::Pose& a, const Animator::Pose& b, float w) {
    return {a.position + (b.position - a.position) * w, a.euler + (b.euler - a.euler) * w,
            a.scale + (b.scale - a.scale) * w};
}

}  // namespace

// An unknown name gives 0, which sets nothing in SetTrigger, clears nothing in ResetTrigger and
// reads as not set in IsTriggerSet.
unsigned Animator::TriggerBit(const std::string& name) {
    if (name == "Idle") return kIdle;
    if (name == "Attack") return kAttack;
    if (name == "Die") return kDie;
    return 0;
}

void Animator::SetTrigger(const std::string& name) {
    if (state_ != State::Die) triggers_ |= TriggerBit(name);
}

void Animator::ResetTrigger(const std::string& name) { triggers_ &= ~TriggerBit(name); }

bool Animator::IsTriggerSet(const std::string& name) const {
    const unsigned bit = TriggerBit(name);
    return bit != 0 && (triggers_ & bit) != 0;
}

const std::string& Animator::currentState() const {
    static const std::string names[] = {"Idle", "Walk", "Attack", "Die"};
    return names[static_cast<int>(state_)];
}

// Forgetting the last root position means the first frame measures no step, so a unit moved to its
// spawn before then does not start out walking. Triggers are not touched here, because OnDisable
// has cleared them.
void Animator::OnEnable() {
    state_ = State::Idle;
    stateTime_ = 0.0f;
    pose_ = {};
    blendFrom_ = {};
    smoothedSpeed_ = 0.0f;
    hasLastRoot_ = false;
}

// The rest pose must go back before the handle is dropped, since Restore finds the model through
// it. With the handle empty, the next Model call records a fresh rest pose.
void Animator::OnDisable() {
    Restore();
    posed_.Reset();
    triggers_ = 0;
}

// The blend starts from the pose last shown, even one that was itself half blended, so changing
// state in the middle of a blend causes no jump. Listeners are called last and see the new state
// already in place.
void Animator::Enter(State state) {
    blendFrom_ = pose_;
    state_ = state;
    stateTime_ = 0.0f;
    if (state == State::Die) triggers_ = 0;
    onStateChanged.Raise(currentState());
}

bool Animator::Moving(float dt) {
    const glm::vec3 now = transform().position();
    if (hasLastRoot_ && dt > 0.0f) {
        glm::vec3 step = now - lastRootPosition_;
        // Only travel over the ground counts as walking, so rising or falling is left out.
        step.y = 0.0f;
        const float instant = glm::length(step) / dt;
        if (instant < kTeleportSpeed) {
            // Exponential smoothing that depends on elapsed time, not on the number of frames.
            // With a step of 0.02 seconds the factor is about 0.18, so a unit going from rest to 2
            // units a second measures about 0.36 after one frame.
            smoothedSpeed_ += (instant - smoothedSpeed_) * (1.0f - std::exp(-dt / kSpeedSmoothing));
        }
    }
    lastRootPosition_ = now;
    hasLastRoot_ = true;
    return smoothedSpeed_ > walkSpeedThreshold;
}

void Animator::LateUpdate() {
    const float realDt = time().deltaTime;
    // Movement is measured in unscaled time because it is a speed in the scene; the playback rate
    // affects only how fast the state's own time runs.
    const bool moving = Moving(realDt);
    stateTime_ += realDt * speed;

    if (state_ != State::Die) {
        // All waiting triggers are taken together, so those that lose to a stronger one are
        // dropped, not kept for later. One set by a listener during Enter waits for the next
        // frame.
        const unsigned fired = std::exchange(triggers_, 0u);
        if ((fired & kDie) != 0) {
            Enter(State::Die);
        } else if ((fired & kAttack) != 0) {
            Enter(State::Attack);
        } else if ((fired & kIdle) != 0 && state_ == State::Attack) {
            Enter(State::Idle);
        }
    }
    // These checks run in sequence, so an attack that ends while the unit moves passes through
    // Idle into Walk within one frame and raises two state changes.
    if (state_ == State::Attack && stateTime_ >= attackDuration) Enter(State::Idle);
    if (state_ == State::Idle && moving) {
        Enter(State::Walk);
    } else if (state_ == State::Walk && !moving) {
        Enter(State::Idle);
    }
    // A state listener may have switched the animator off, which restored the rest pose.
    if (!isActiveAndEnabled()) return;

    // With the default blend of 0.12 seconds, a state 0.03 seconds old has a weight of 0.25. A
    // blend time of zero skips the division and shows the new pose at once.
    const float w = blendTime > 0.0f ? std::clamp(stateTime_ / blendTime, 0.0f, 1.0f) : 1.0f;
    pose_ = Mix(blendFrom_, StatePose(), w);
    if (Transform* m = Model()) {
        m->SetLocalPosition(restPosition_ + pose_.position);
        // The offset is multiplied on the left, so it turns the model about its parent's axes
        // whatever its rest rotation is.
        m->SetLocalRotation(Transform::EulerToQuat(pose_.euler) * restRotation_);
        m->SetLocalScale(restScale_ * pose_.scale);
    }
}

Animator::Pose Animator::StatePose() const {
    const float t = stateTime_;
    Pose p;
    switch (state_) {
        case State::Idle:
            // The cosine term starts at 0, so the bob begins at rest height and never dips below
            // it. At 0.8 bobs a second the top comes at 0.625 seconds.
            p.position.y = idleBobHeight * 0.5f * (1.0f - std::cos(2.0f * kPi * idleBobRate * t));
            break;
        case State::Walk: {
            const float stride = std::sin(kPi * walkStepRate * t);  // one half wave a step
            // The absolute value lifts the model once in every step, while the signed stride below
            // tilts it to alternate sides.
            p.position.y = walkBobHeight * std::abs(stride);
            p.euler = {walkLeanDegrees, 0.0f, walkTiltDegrees * stride};
            break;
        }
        case State::Attack: {
            const float u = attackDuration > 0.0f ? std::clamp(t / attackDuration, 0.0f, 1.0f) : 1.0f;
            // Wind up (squash, pull back) for the first 30%, then lunge out and come home.
            const float squash = u < 0.3f ? std::sin(0.5f * kPi * u / 0.3f) : std::max(0.0f, 1.0f - (u - 0.3f) / 0.2f);
            const float lunge = u < 0.3f ? 0.0f : std::sin(kPi * (u - 0.3f) / 0.7f);
            // With the defaults, the end of the wind-up at u = 0.3 pulls back to -0.06; the lunge
            // peaks at 0.3 when u = 0.65 and is back at zero when u = 1.
            p.position.z = attackLunge * (lunge - 0.2f * squash);
            const float wide = 1.0f + 0.5f * attackSquash * squash;
            p.scale = {wide, 1.0f - attackSquash * squash + 0.5f * attackSquash * lunge, wide};
            break;
        }
        case State::Die: {
            const float u = dieDuration > 0.0f ? std::clamp(t / dieDuration, 0.0f, 1.0f) : 1.0f;
            // The topple is complete at 60% of the duration and the sinking starts at 50%, so the
            // two overlap. At u = 0.3 the fall is 0.5, which squared gives 21.25 of the 85
            // degrees.
            const float fall = std::min(u / 0.6f, 1.0f);
            p.euler.z = dieTiltDegrees * fall * fall;  // topples faster as it goes
            p.position.y = -dieSinkDepth * Smooth((u - 0.5f) / 0.5f);
            break;
        }
    }
    return p;
}

Transform* Animator::Model() {
    GameObject* target = model.Get();
    Transform& root = transform();
    if (!target && root.childCount() > 0) target = &root.GetChild(0).gameObject();
    if (target == &gameObject()) target = nullptr;
    // The rest pose is recorded only when the model changes, before any offset is written to it.
    // Reading it every frame would take in the last offset and make the model drift.
    if (target != posed_.Get()) {
        Restore();
        posed_ = target;
        if (target) {
            restPosition_ = target->transform().localPosition();
            restRotation_ = target->transform().localRotation();
            restScale_ = target->transform().localScale();
        }
    }
    return target ? &target->transform() : nullptr;
}

void Animator::Restore() {
    if (GameObject* m = posed_.Get()) {
        m->transform().SetLocalPosition(restPosition_);
        m->transform().SetLocalRotation(restRotation_);
        m->transform().SetLocalScale(restScale_);
    }
}

}  // namespace gw
