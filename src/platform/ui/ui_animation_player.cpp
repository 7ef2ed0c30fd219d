// Keyframed UI part animations on tracks.
#include "platform/ui/ui_animation_player.h"

#include <cmath>

#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/scene/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace gw {
namespace {

// Plays keyframed poses on the named parts of an object. Starting an animation looks up its parts,
// records each new part's rest pose and poses at once; after that every update advances the track
// clocks and poses again. Posing samples the timelines at each track's local time and applies the
// result on top of the stored rest pose, not on last frame's values, so nothing accumulates. Rest
// poses must therefore be captured before a part is first moved.
UIAnimationKey Blend(const UIAnimationKey& a, const UIAnimationKey& b, float t) {
    UIAnimationKey k;
    k.offset = a.offset + (b.offset - a.offset) * t;
    k.scale = a.scale + (b.scale - a.scale) * t;
    k.rotation = a.rotation + (b.rotation - a.rotation) * t;
    k.tint = Color::Lerp(a.tint, b.tint, t);
    return k;
}

// Expects the keys in time order. At a time shared by two later keys the scan moves past both, so
// the second one takes effect at once as a jump.
UIAnimationKey Sample(const std::vector<UIAnimationKey>& keys, float time) {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front();
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time < keys[i].time) {
            const UIAnimationKey& a = keys[i - 1];
            const UIAnimationKey& b = keys[i];
            const float span = b.time - a.time;
            // With keys at 1 and 3 seconds, a time of 1.5 blends a quarter of the way.
            return span > 0.0f ? Blend(a, b, (time - a.time) / span) : b;
        }
    }
    return keys.back();
}

// The time inside the animation that a track's clock points at.
float LocalTime(const UIAnimationTrack& track) {
    // A zero duration returns early, which also keeps fmod from dividing by zero. A loop of 2
    // seconds whose clock reads 5 is at 1; a one-shot stays at its end.
    const float duration = track.duration();
    if (duration <= 0.0f) return 0.0f;
    if (track.loop) return std::fmod(track.time, duration);
    return std::min(track.time, duration);
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// The first match wins. Tracks keep the returned pointer into `animations`, so that list must not
// be changed while one of them plays.
const UIAnimation* UIAnimationPlayer::FindAnimation(const std::string& name) const {
    for (const UIAnimation& animation : animations) {
        if (animation.name == name) return &animation;
    }
    return nullptr;
}

// A track that exists only because a higher index was set has no animation and also gives null.
const UIAnimationTrack* UIAnimationPlayer::GetCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    const UIAnimationTrack& current = tracks_[static_cast<std::size_t>(track)];
    return current.animation ? &current : nullptr;
}

const UIAnimationTrack* UIAnimationPlayer::SetAnimation(int track, const std::string& name, bool loop) {
    const UIAnimation* animation = FindAnimation(name);
    if (!animation || track < 0) {
        services().log().Warning("UI animation: " + gameObject().name() + " has no animation \"" + name + "\"" +
                                 (track < 0 ? " on a negative track" : ""));
        return nullptr;
    }
    // Setting track 2 first creates tracks 0 and 1 empty; posing skips them.
    if (static_cast<std::size_t>(track) >= tracks_.size()) tracks_.resize(static_cast<std::size_t>(track) + 1);
    // Registers the parts before Pose moves them, so their rest values are the untouched ones.
    for (const UIAnimationTimeline& timeline : animation->timelines) FindPart(timeline.part);
    UIAnimationTrack& entry = tracks_[static_cast<std::size_t>(track)];
    entry = UIAnimationTrack{animation, loop, 0.0f};
    services().eventLog().Write("ui_animation", {{"name", name}, {"track", track}, {"loop", loop}});
    Pose();
    return &entry;
}

// The result points into parts_ and holds only until another part is added. A known part is not
// measured again, as by then it may be mid-animation.
UIAnimationPlayer::Part* UIAnimationPlayer::FindPart(const std::string& name) {
    for (Part& part : parts_) {
        if (part.name == name) return part.object ? &part : nullptr;
    }
    GameObject* object = gameObject().FindChild(name);
    if (!object) {
        services().log().Warning("UI animation: " + gameObject().name() + " has no part \"" + name + "\"");
        Part missing;  // kept so the warning comes once
        missing.name = name;
        parts_.push_back(std::move(missing));
        return nullptr;
    }
    Part part;
    part.name = name;
    part.object = Handle<GameObject>(*object);
    part.restScale = object->transform().localScale();
    part.restRotation = object->transform().localRotation();
    // A part without a rect or a graphic keeps the default rest value, and Pose skips that
    // channel.
    if (const RectTransform* rect = object->GetComponent<RectTransform>()) part.restOffset = rect->anchoredPosition;
    if (const Graphic* graphic = object->GetComponent<Graphic>()) part.restColor = graphic->color;
    parts_.push_back(std::move(part));
    return &parts_.back();
}

void UIAnimationPlayer::Update() {
    const float step = time().deltaTime * timeScale;
    for (UIAnimationTrack& track : tracks_) {
        // The clock runs on without wrapping or stopping; LocalTime folds it into the animation
        // when it is read.
        if (track.animation) track.time += step;
    }
    Pose();
}

void UIAnimationPlayer::Pose() {
    for (Part& part : parts_) {
        GameObject* object = part.object.Get();
        if (!object) continue;
        // A default key means the rest pose, so a part that no track moves returns to rest.
        UIAnimationKey pose;
        for (const UIAnimationTrack& track : tracks_) {
            if (!track.animation) continue;
            for (const UIAnimationTimeline& timeline : track.animation->timelines) {
                // A later match replaces the whole pose rather than mixing with it.
                if (timeline.part == part.name) pose = Sample(timeline.keys, LocalTime(track));
            }
        }
        Transform& t = object->transform();
        t.SetLocalScale(part.restScale * pose.scale);
        t.SetLocalRotation(part.restRotation * glm::angleAxis(glm::radians(pose.rotation), glm::vec3(0, 0, 1)));
        if (RectTransform* rect = object->GetComponent<RectTransform>())
            rect->anchoredPosition = part.restOffset + pose.offset;
        if (Graphic* graphic = object->GetComponent<Graphic>()) graphic->color = Multiply(part.restColor, pose.tint);
    }
}

}  // namespace gw
