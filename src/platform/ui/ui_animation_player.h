// A skeletal-style player for UI parts: named keyframed animations played on tracks.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/base/color.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class Graphic;
class RectTransform;

// One pose of a part, relative to the part's rest pose.
struct UIAnimationKey {
    float time = 0.0f;            // seconds from the animation's start
    glm::vec2 offset{0.0f};       // canvas units added to the rest anchored position
    float scale = 1.0f;           // times the rest scale
    float rotation = 0.0f;        // degrees about the view axis, on top of the rest rotation
    Color tint = Color::White();  // times the rest colour of the part's graphic
};

// The keys of one part, in time order. Values blend linearly between keys
// and hold before the first and after the last.
struct UIAnimationTimeline {
    std::string part;  // the name of a descendant of the player's object
    std::vector<UIAnimationKey> keys;
};

struct UIAnimation {
    std::string name;
    float duration = 0.0f;  // seconds; a loop wraps at it
    std::vector<UIAnimationTimeline> timelines;
};

// What plays on one track.
struct UIAnimationTrack {
    const UIAnimation* animation = nullptr;
    bool loop = false;
    float time = 0.0f;  // seconds since it was set

    float duration() const { return animation ? animation->duration : 0.0f; }
    // A one-shot that has reached its end (and holds its last pose).
    bool isComplete() const { return !loop && time >= duration(); }
};

// Tracks are posed in index order, a later track over an earlier one where
// both move the same part. A part no track moves rests in the pose it had
// when the player first touched it. Each started animation is logged as
// `ui_animation` with its `name`.
class UIAnimationPlayer : public Component {
public:
    std::vector<UIAnimation> animations;  // the skeleton's, set with the content
    float timeScale = 1.0f;

    // Replaces what plays on `track` with `name` from its start and poses it at
    // once. Null, with a warning, when the skeleton has no such animation; the
    // track then keeps what it played. A returned track lives as long as the
    // player and shows whatever its track plays next.
    const UIAnimationTrack* SetAnimation(int track, const std::string& name, bool loop);
    // Null when nothing plays on `track`.
    const UIAnimationTrack* GetCurrent(int track) const;
    const UIAnimation* FindAnimation(const std::string& name) const;

    void Update() override;

private:
    struct Part {
        std::string name;
        Handle<GameObject> object;
        glm::vec3 restScale{1.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec2 restOffset{0.0f};
        Color restColor = Color::White();
    };

    Part* FindPart(const std::string& name);
    void Pose();

    std::deque<UIAnimationTrack> tracks_;  // growing it keeps handed-out tracks in place
    std::vector<Part> parts_;
};

}  // namespace gw
