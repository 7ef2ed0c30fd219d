// Trigger-driven animation states, posed procedurally on a child model until real clips exist.
#pragma once

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameObject;

// States: "Idle" (gentle bob), "Walk" (bob and rock, while the object moves),
// "Attack" (squash, lunge, then back to Idle) and "Die" (tip over and sink;
// final). Triggers "Attack", "Die" and "Idle" (cuts an attack short) are
// taken after Update, in LateUpdate; other names are ignored. "Die" beats
// any other trigger of the same frame, and once dead every trigger is
// ignored until the component is enabled again, which starts over at Idle.
//
// The pose is an offset on top of the model's own local pose, and the model
// is `model` or else the first child: never this object, whose transform
// belongs to the game. While enabled the animator owns the model's local
// pose; it puts the rest pose back when disabled.
class Animator : public Component {
public:
    Handle<GameObject> model;  // null: the first child

    float speed = 1.0f;      // playback rate
    float blendTime = 0.12f; // seconds to blend into a new state

    float idleBobHeight = 0.03f;
    float idleBobRate = 0.8f;  // bobs a second

    float walkBobHeight = 0.06f;
    float walkStepRate = 2.2f;       // steps a second
    float walkTiltDegrees = 6.0f;    // side to side
    float walkLeanDegrees = 4.0f;    // forward
    float walkSpeedThreshold = 0.1f; // units a second the object must move

    float attackDuration = 0.45f;
    float attackLunge = 0.3f;    // forward, in model units
    float attackSquash = 0.25f;  // fraction the model squashes before the lunge

    float dieDuration = 0.9f;
    float dieTiltDegrees = 85.0f;
    float dieSinkDepth = 0.6f;

    // Each time a state is entered (an attack restarted by a new trigger too).
    Event<std::string> onStateChanged;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    const std::string& currentState() const;
    float stateTime() const { return stateTime_; }  // seconds in the current state

    // An offset from the model's rest pose.
    struct Pose {
        glm::vec3 position{0.0f};
        glm::vec3 euler{0.0f};  // degrees
        glm::vec3 scale{1.0f};
    };
    Pose currentPose() const { return pose_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    enum class State { Idle, Walk, Attack, Die };
    enum Trigger : unsigned { kIdle = 1, kAttack = 2, kDie = 4 };

    static unsigned TriggerBit(const std::string& name);
    void Enter(State state);
    bool Moving(float dt);
    Pose StatePose() const;
    Transform* Model();
    void Restore();

    State state_ = State::Idle;
    float stateTime_ = 0.0f;
    unsigned triggers_ = 0;
    Pose pose_;
    Pose blendFrom_;
    float smoothedSpeed_ = 0.0f;
    glm::vec3 lastRootPosition_{0.0f};
    bool hasLastRoot_ = false;

    // The model being posed and its rest pose.
    Handle<GameObject> posed_;
    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 restScale_{1.0f};
};

}  // namespace gw
