// Base class of every behaviour attached to a game object.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/object.h"

namespace gw {

class Collider;
class Container;
class GameObject;
class Routine;
class Scene;
class Services;
class Transform;
struct Clock;
struct PointerEventData;

// Lifecycle, in the order the scene calls it:
//   Inject(container)  objects built by a scene load or a template instantiation,
//                      before any of their Awake calls
//   Awake()            once, the first time the object is active in the hierarchy
//   OnEnable()         right after Awake, and each time the component becomes
//                      active and enabled again
//   Start()            once, at the start of the first frame the component runs
//   Update()           each frame while active and enabled, in creation order
//   LateUpdate()       each frame, after every Update, routine, delayed call and tween
//   OnDisable()        when it stops being active and enabled (also before OnDestroy)
//   OnDestroy()        at the end of the frame it was destroyed in, if Awake ran
// A component created during a frame first updates on the next frame.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Services& services() const;
    const Clock& time() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Destroy was called on it; it goes at the end of the frame.
    bool IsDestroying() const { return destroying_; }

    // Timed routines are owned by this component: they stop with StopAllRoutines,
    // when the object is deactivated, and when the component is destroyed.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    // A delayed call's name: only a literal, so a request keeps it by reference and a kill's
    // request costs no copy of it.
    class CallName {
    public:
        template <std::size_t N>
        consteval CallName(const char (&text)[N]) : text_(text, N - 1) {}  // implicit: callers write a literal
        std::string_view text() const { return text_; }

    private:
        std::string_view text_;
    };
    // Runs fn once after `seconds` of game time; requests are independent.
    void Invoke(CallName name, float seconds, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    virtual void Inject(const Container&) {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Pointer notifications, for components that say they take the pointer.
    // A press goes to the topmost UI element under it, else to the collider
    // under it; drag and release go to whatever took the press.
    virtual bool HandlesPointer() const { return false; }
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}

    // Once per contact start between a trigger and another collider, on the
    // components of both objects; `other` is the collider of the other object.
    virtual void OnTriggerEnter(Collider& /*other*/) {}

private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool running_ = false;  // between OnEnable and OnDisable
    bool destroying_ = false;
    bool retired_ = false;       // OnDisable/OnDestroy done, about to be deleted
    bool pendingBuild_ = false;  // built but not yet injected and woken
    bool wantsUpdate_ = false;
    bool wantsLateUpdate_ = false;
    std::size_t updateSlot_ = 0;
    std::size_t lateUpdateSlot_ = 0;
};

}  // namespace gw
