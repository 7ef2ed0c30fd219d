// A loaded scene: owns its objects and runs their frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/base/type_cast.h"
#include "platform/scene/object.h"
#include "platform/scene/scratch_buffers.h"

namespace gw {

class Component;
class Container;
class DelayedCalls;
class GameObject;
class RoutineScheduler;
class Services;
class Template;
class Transform;
class TweenManager;
class PoolRegistry;
struct TemplateInstance;
struct TemplateSpares;

// A per-scene service (physics world, navigation crowd) that runs at fixed
// points of the frame. Created on first use through Scene::System<T>().
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void BeforeUpdate() {}     // after Start calls, before Update: contacts
    virtual void AfterLateUpdate() {}  // after LateUpdate: movement of agents
};

class Scene {
public:
    // A prototype store holds template prototypes: its objects never wake up.
    Scene(Services& services, int index, std::string name, bool prototypeStore = false);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Services& services() const { return services_; }
    int index() const { return index_; }
    const std::string& name() const { return name_; }

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Deferred: the object (with its children) or component goes at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Builds a template's tree, fills its received references, then wakes it.
    // A tree that was destroyed whole leaves its objects and component storage
    // to the next build of its template: the recipe runs as ever, on them.
    GameObject& Instantiate(const Template& recipe, Transform* parent = nullptr);
    // Like Instantiate, for a tree kept asleep for later (a pool's spare): its
    // components join the frame's update order when they first wake, where a
    // build at that moment would have put them, rather than now.
    GameObject& InstantiateForLater(const Template& recipe, Transform* parent);
    // Destroyed instances of the template whose storage waits for reuse.
    std::size_t SpareInstanceCount(const Template& recipe) const;
    // Leaves at least `count` spare instances of the template, so that that
    // many first spawns in play take no fresh memory. They are built and taken
    // apart at once without waking: only constructors and the recipe run (no
    // Inject, Awake or Start), so nothing else in the scene can tell.
    void Prewarm(const Template& recipe, std::size_t count);

    GameObject* Find(const std::string& name) const;  // first active object with that name
    std::vector<GameObject*> RootObjects() const;
    std::vector<GameObject*> AllObjects() const;  // creation order, live ones only
    // The same objects visited in place, for per-frame readers that should not
    // copy the list; `visit` must not create or destroy objects.
    template <class F>
    void ForEachObject(F&& visit) const {
        for (const auto& object : objects_) {
            if (IsLive(object.get())) visit(*object);
        }
    }
    std::size_t ObjectCount() const;

    Container& container() { return *container_; }
    RoutineScheduler& routines() { return *routines_; }
    DelayedCalls& delayedCalls() { return *delayedCalls_; }
    TweenManager& tweens() { return *tweens_; }
    PoolRegistry& pools() { return *pools_; }

    // The scene's one T, made with T(Scene&) on first use.
    template <class T>
    T& System() {
        for (const auto& system : systems_) {
            if (auto* t = TypeCast<T>(system.get())) return *t;
        }
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        systems_.push_back(std::move(made));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        for (const auto& system : systems_) {
            if (auto* t = TypeCast<T>(system.get())) return t;
        }
        return nullptr;
    }

    // Scene loading: objects created between BeginBuild and FinishBuild wake up
    // together, after the scene's installers have bound their instances and
    // every component has received its references.
    void BeginBuild();
    void FinishBuild(bool runInstallers);

    // Frame phases, called by the engine.
    void RunFrame();
    void EndFrame();

private:
    friend class GameObject;
    friend class Component;

    void Register(Component& component, bool wantsUpdate, bool wantsLateUpdate);
    void TakeUpdateSlots(Component& component);
    void Wake(Component& component);
    void Enable(Component& component);
    void Disable(Component& component);
    void ActivateTree(GameObject& object);
    void DeactivateTree(GameObject& object);
    // The children as they are now: activation and destruction may re-parent them.
    static void AppendChildren(GameObject& object, std::vector<Transform*>& out);
    bool InBuild() const { return buildDepth_ > 0; }
    void StartPending();
    void DestroyPending();
    void DestroyNow(GameObject& object);
    void NotifyDestroyed(GameObject& object);
    void RetireComponent(Component& component);
    void Delete(GameObject& object);
    void* ComponentMemory(const std::type_info& type, std::size_t size);
    bool CanRecycle(GameObject& root) const;
    void Recycle(GameObject& root);
    void RetireTree(GameObject& object, TemplateInstance& instance);
    void MarkDestroying(GameObject& object);
    void Compact();

    Services& services_;
    int index_;
    std::string name_;
    bool prototypeStore_;
    static bool IsLive(const GameObject* object);
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; holes until Compact
    std::uint64_t createdObjects_ = 0;                  // numbers new objects in creation order
    std::vector<Component*> updaters_;                  // holes until Compact
    std::vector<Component*> lateUpdaters_;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<std::vector<Handle<Component>>> builds_;  // by nesting depth, kept for reuse
    std::size_t buildDepth_ = 0;
    std::vector<Handle<GameObject>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;
    bool needsCompact_ = false;
    // The start and destroy queues swap storage with these each frame; all start with room for a busy
    // frame's worth, so a wave's first big one takes no fresh memory.
    static constexpr std::size_t kQueueRoom = 256;
    static constexpr std::size_t kListRoom = 64;  // an object's children
    ScratchBuffers<Handle<Component>> componentScratch_{kQueueRoom};
    ScratchBuffers<Handle<GameObject>> objectScratch_{kQueueRoom};
    ScratchBuffers<Component*> liveScratch_{kQueueRoom};
    ScratchBuffers<Transform*> childScratch_{kListRoom};
    std::unique_ptr<Container> container_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<DelayedCalls> delayedCalls_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<PoolRegistry> pools_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;  // cleared after the objects
    std::vector<TemplateInstance*> recording_;           // template builds under way, innermost last
    std::map<const Template*, TemplateSpares> spares_;
    bool closing_ = false;
    bool prewarming_ = false;        // builds stay asleep and apart from any outer build
    bool isSlottingAtWake_ = false;  // new components take their update slots when they wake
};

}  // namespace gw
