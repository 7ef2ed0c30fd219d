// The scene: object ownership, activation, the frame phases and deferred destruction.
#include "platform/scene/scene.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/flow/delayed_calls.h"
#include "platform/flow/routine.h"
#include "platform/flow/tween.h"
#include "platform/inject/container.h"
#include "platform/inject/object_pool.h"
#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/template_instance.h"

namespace gw {
namespace {

// Owns a scene's objects and takes them from building through waking and the frame phases to
// destruction. Components enter through Register: inside a build they wait for the outermost
// FinishBuild to inject and wake them, otherwise an active one wakes at once. EndFrame belongs
// after RunFrame, as it carries out the queued destruction and then closes the gaps left in the
// lists. A template tree that is still whole when destroyed is kept in spares_, and the next
// Instantiate of that recipe builds from it. Handlers can re-enter most of this, so flags are set
// before a handler is called and lists are walked by index or from copies.
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);  // not in that list (yet)

}  // namespace

Scene::Scene(Services& services, int index, std::string name, bool prototypeStore)
    : services_(services),
      index_(index),
      name_(std::move(name)),
      prototypeStore_(prototypeStore),
      container_(std::make_unique<Container>()),
      routines_(std::make_unique<RoutineScheduler>()),
      delayedCalls_(std::make_unique<DelayedCalls>()),
      tweens_(std::make_unique<TweenManager>(services.clock())),
      pools_(std::make_unique<PoolRegistry>(*this)) {
    pendingStart_.reserve(kQueueRoom);
    destroyObjects_.reserve(kQueueRoom);
    destroyComponents_.reserve(kQueueRoom);
}

Scene::~Scene() {
    // Makes CanRecycle refuse, so trees are deleted for good instead of being kept as spares.
    closing_ = true;
    // OnDestroy handlers may create objects; give them a few rounds to settle.
    for (int round = 0; round < 8 && ObjectCount() > 0; ++round) {
        for (GameObject* root : RootObjects()) Destroy(*root);
        DestroyPending();
    }
    routines_->Sweep();
    // Objects still left after the last round are freed here without an OnDestroy call.
    objects_.clear();
    systems_.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    TemplateInstance* instance = recording_.empty() ? nullptr : recording_.back();
    std::unique_ptr<GameObject> object;
    // Spares are taken in recording order, so the recipe's third object gets the third spare back.
    if (instance && instance->nextObject < instance->spareObjects.size()) {
        object = std::move(instance->spareObjects[instance->nextObject++]);
        object->Reuse(std::move(name));
    } else {
        object = std::make_unique<GameObject>(*this, std::move(name));
    }
    if (instance) instance->objects.emplace_back(object.get());
    GameObject& ref = *object;
    // The slot is an index into objects_ and changes when Compact closes gaps; the creation number
    // stays with the object and isn't given out again.
    ref.sceneSlot_ = objects_.size();
    ref.creationNumber_ = ++createdObjects_;
    objects_.push_back(std::move(object));
    if (parent) ref.transform().SetParent(parent, false);
    return ref;
}

void Scene::MarkDestroying(GameObject& object) {
    object.destroying_ = true;
    // Each one is queued: a child moved out of the tree before the end of the
    // frame is already marked and must still go.
    destroyObjects_.emplace_back(&object);
    for (std::size_t i = 0; i < object.transform().childCount(); ++i) {
        MarkDestroying(object.transform().GetChild(i).gameObject());
    }
}

void Scene::Destroy(GameObject& object) {
    if (object.destroying_) return;
    MarkDestroying(object);
}

void Scene::Destroy(Component& component) {
    if (component.destroying_) return;
    component.destroying_ = true;
    destroyComponents_.emplace_back(&component);
}

GameObject& Scene::Instantiate(const Template& recipe, Transform* parent) {
    TemplateSpares& spares = spares_[&recipe];
    std::unique_ptr<TemplateInstance> instance;
    if (!spares.instances.empty()) {
        // Taken off the list before building, so a nested Instantiate of the same recipe can't
        // pick the same record.
        instance = std::move(spares.instances.back());
        spares.instances.pop_back();
        instance->objects.clear();
        instance->components.clear();
    } else {
        instance = std::make_unique<TemplateInstance>(recipe);
        instance->objects.reserve(spares.objects);
        instance->components.reserve(spares.components);
    }
    BeginBuild();
    // A stack, because a recipe may instantiate another template: objects and components go to the
    // innermost record.
    recording_.push_back(instance.get());
    GameObject& root = [&]() -> GameObject& {
        const BlockStash::Taking taking(instance->blocks);
        return recipe.Build(*this, parent);
    }();
    recording_.pop_back();
    instance->DropSpares();
    // Remembered as the room to reserve when a later instance has to start without a spare record.
    spares.objects = instance->objects.size();
    spares.components = instance->components.size();
    // Only a tree the recipe made from its root can be taken apart for reuse.
    if (!prototypeStore_ && !instance->objects.empty() && instance->objects.front().Get() == &root) {
        // The root now owns the record, which CanRecycle looks for when the tree is destroyed.
        // Without it the tree is simply deleted.
        root.instance_ = std::move(instance);
    }
    // Comes after the record is complete and handed over, since this can run Awake, which may
    // instantiate again.
    FinishBuild(false);
    return root;
}

// Register leaves the update slots alone while the flag is set, and Wake takes them instead. The
// components then update in the order they woke, not the order they were created in. The old flag
// value is put back so that calls can nest.
GameObject& Scene::InstantiateForLater(const Template& recipe, Transform* parent) {
    const bool outer = std::exchange(isSlottingAtWake_, true);
    GameObject& root = Instantiate(recipe, parent);
    isSlottingAtWake_ = outer;
    return root;
}

std::size_t Scene::SpareInstanceCount(const Template& recipe) const {
    auto it = spares_.find(&recipe);
    return it == spares_.end() ? 0 : it->second.instances.size();
}

void Scene::Prewarm(const Template& recipe, std::size_t count) {
    // When there are too few spares the full count is built, not the difference. With 2 spares and
    // a count of 5, two builds use up the spares and three are new, and taking all five apart
    // leaves 5.
    if (prototypeStore_ || closing_ || SpareInstanceCount(recipe) >= count) return;
    // All built before any is taken apart: each build would take the last one's storage.
    std::vector<GameObject*> built;
    built.reserve(count);
    // FinishBuild then skips Inject and Awake. As these components never wake, RetireComponent
    // doesn't call OnDestroy on them either.
    const bool outer = std::exchange(prewarming_, true);
    for (std::size_t i = 0; i < count; ++i) built.push_back(&Instantiate(recipe));
    prewarming_ = outer;
    for (GameObject* root : built) DestroyNow(*root);
}

void* Scene::ComponentMemory(const std::type_info& type, std::size_t size) {
    if (TemplateInstance* instance = recording_.empty() ? nullptr : recording_.back()) {
        if (instance->nextComponent < instance->spareComponents.size()) {
            TemplateInstance::Block& block = instance->spareComponents[instance->nextComponent];
            // Blocks are matched in the order the components were added, and the same type means
            // the same size. Memory is handed over as null is left behind, so the record no longer
            // owns a block that a component lives in.
            if (*block.type == type) {
                ++instance->nextComponent;
                return std::exchange(block.memory, nullptr);
            }
            instance->DropSpareComponents();  // the recipe went another way this time
        }
    }
    return ::operator new(size);
}

GameObject* Scene::Find(const std::string& name) const {
    for (const auto& object : objects_) {
        if (object && !object->destroying_ && object->activeInHierarchy() && object->name() == name) {
            return object.get();
        }
    }
    return nullptr;
}

// Objects already marked for destruction are included, unlike in AllObjects; the destructor's call
// to Destroy skips those.
std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_) {
        if (object && !object->transform().parent()) roots.push_back(object.get());
    }
    return roots;
}

bool Scene::IsLive(const GameObject* object) { return object && !object->destroying_; }

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> all;
    all.reserve(objects_.size());
    for (const auto& object : objects_) {
        if (IsLive(object.get())) all.push_back(object.get());
    }
    return all;
}

std::size_t Scene::ObjectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o != nullptr; }));
}

void Scene::Register(Component& c, bool wantsUpdate, bool wantsLateUpdate) {
    c.wantsUpdate_ = wantsUpdate;
    c.wantsLateUpdate_ = wantsLateUpdate;
    c.updateSlot_ = kNoSlot;
    c.lateUpdateSlot_ = kNoSlot;
    // Taking slots at registration keeps updates in creation order, even for a component whose
    // object is activated much later.
    if (!isSlottingAtWake_) TakeUpdateSlots(c);
    if (!recording_.empty()) recording_.back()->components.emplace_back(&c);
    // Inside a build the component is only queued, so that a half-built tree never sees Awake.
    if (InBuild()) {
        c.pendingBuild_ = true;
        builds_[buildDepth_ - 1].emplace_back(&c);
        return;
    }
    if (!prototypeStore_ && c.owner_->activeInHierarchy()) Wake(c);
}

// Called from both Register and Wake; the kNoSlot test makes the second call do nothing for a
// component that already has its place.
void Scene::TakeUpdateSlots(Component& c) {
    if (c.wantsUpdate_ && c.updateSlot_ == kNoSlot) {
        c.updateSlot_ = updaters_.size();
        updaters_.push_back(&c);
    }
    if (c.wantsLateUpdate_ && c.lateUpdateSlot_ == kNoSlot) {
        c.lateUpdateSlot_ = lateUpdaters_.size();
        lateUpdaters_.push_back(&c);
    }
}

void Scene::Wake(Component& c) {
    if (c.awakened_ || c.retired_) return;
    // Set before Awake runs, so an Awake that switches its own object off and on doesn't wake the
    // component twice.
    c.awakened_ = true;
    TakeUpdateSlots(c);
    c.Awake();
    // Checked afresh, because Awake may have disabled the component, deactivated the object or
    // destroyed either. If Awake already led to Enable, running_ makes this call do nothing.
    if (c.enabled_ && c.owner_->activeInHierarchy() && !c.destroying_) Enable(c);
}

void Scene::Enable(Component& c) {
    if (c.running_ || c.retired_) return;
    c.running_ = true;
    c.OnEnable();
    // A component switched off and on before its first Start is queued twice; StartPending drops
    // the second entry by started_.
    if (!c.started_) pendingStart_.emplace_back(&c);
}

void Scene::Disable(Component& c) {
    if (!c.running_) return;
    c.running_ = false;
    c.OnDisable();
}

void Scene::ActivateTree(GameObject& object) {
    if (!prototypeStore_) {
        // Index loop: an Awake may add components to its own object.
        for (std::size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            // Components still in a build are left to FinishBuild. The active check is repeated
            // for each one, since an earlier Awake or OnEnable may have switched the object off
            // again.
            if (c.pendingBuild_ || !object.activeInHierarchy()) continue;
            if (!c.awakened_) {
                Wake(c);
            } else if (c.enabled_) {
                Enable(c);
            }
        }
    }
    const auto children = childScratch_.Take();
    AppendChildren(object, *children);
    // Walks a copy, as handlers may move children around. Each child works out its state from its
    // current parent, so nothing wakes below an object that went inactive meanwhile. In a
    // prototype store the flags still change but no component wakes.
    for (Transform* child : *children) child->gameObject().RefreshActiveInHierarchy();
}

void Scene::AppendChildren(GameObject& object, std::vector<Transform*>& out) {
    for (std::size_t i = 0; i < object.transform().childCount(); ++i) out.push_back(&object.transform().GetChild(i));
}

void Scene::DeactivateTree(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        Disable(c);
        // Stops routines even on components that weren't running. Delayed calls aren't cancelled
        // here; that waits for RetireComponent.
        routines_->StopAll(c);
    }
    const auto children = childScratch_.Take();
    AppendChildren(object, *children);
    for (Transform* child : *children) child->gameObject().RefreshActiveInHierarchy();
}

void Scene::BeginBuild() {
    // One list per nesting depth, cleared rather than freed, so later builds reuse its room.
    if (buildDepth_ == builds_.size()) builds_.emplace_back();
    builds_[buildDepth_++].clear();
}

void Scene::FinishBuild(bool runInstallers) {
    std::vector<Handle<Component>>& finished = builds_[--buildDepth_];
    if (prewarming_) {
        for (const auto& h : finished) {
            if (Component* c = h.Get()) c->pendingBuild_ = false;
        }
        return;
    }
    if (buildDepth_ > 0) {
        // Nested, e.g. a template instantiated while a scene loads: wake with the
        // outer build, after its installers have bound their instances.
        auto& outer = builds_[buildDepth_ - 1];
        // Appended at the end, which keeps registration order: what the outer build adds later
        // comes after these.
        outer.insert(outer.end(), finished.begin(), finished.end());
        return;
    }
    // Copied out: an Awake may instantiate, which starts a new build at this depth.
    const auto built = componentScratch_.Take();
    built->assign(finished.begin(), finished.end());
    const auto live = liveScratch_.Take();
    for (const auto& h : *built) {
        if (Component* c = h.Get()) {
            // Cleared for the whole build before any handler runs. ActivateTree skips pending
            // components, so one activated by another's Awake would otherwise be passed over.
            c->pendingBuild_ = false;
            live->push_back(c);
        }
    }
    if (prototypeStore_) return;
    if (runInstallers) {
        // All installers run before the first Inject, so a component can receive a binding
        // whatever its place in the build.
        for (Component* c : *live) {
            if (auto* installer = dynamic_cast<MonoInstaller*>(c)) installer->InstallBindings(*container_);
        }
    }
    for (Component* c : *live) c->Inject(*container_);
    for (const auto& h : *built) {
        Component* c = h.Get();
        // Components on inactive objects are injected but not woken; ActivateTree wakes them when
        // their object first becomes active.
        if (c && c->owner_->activeInHierarchy() && !c->destroying_) Wake(*c);
    }
}

void Scene::StartPending() {
    // Swapped with a kept list: a Start may enable components, which queue for the next frame.
    const auto pending = componentScratch_.Take();
    pending->swap(pendingStart_);
    for (const auto& h : *pending) {
        Component* c = h.Get();
        // One that was disabled since it was queued is dropped here; started_ is still false, so
        // the next Enable queues it again.
        if (!c || c->started_ || !c->running_ || c->destroying_ || c->owner_->destroying_) continue;
        c->started_ = true;
        c->Start();
    }
}

void Scene::RunFrame() {
    const Clock& clock = services_.clock();
    StartPending();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeforeUpdate();
    // The count is fixed before the loop, so components added by an Update wait: with 10 slots and
    // two more added, the loop still ends after 10. Retired components leave a null in their slot,
    // so the indices hold during the walk.
    const std::size_t updaters = updaters_.size();
    for (std::size_t i = 0; i < updaters; ++i) {
        Component* c = updaters_[i];
        if (c && c->running_ && c->started_ && !c->destroying_ && !c->owner_->destroying_) c->Update();
    }
    routines_->Tick(clock.time, clock.frameCount);
    delayedCalls_->Tick(clock.time, clock.frameCount);
    tweens_->Tick(clock.deltaTime);
    const std::size_t lateUpdaters = lateUpdaters_.size();
    for (std::size_t i = 0; i < lateUpdaters; ++i) {
        Component* c = lateUpdaters_[i];
        if (c && c->running_ && c->started_ && !c->destroying_ && !c->owner_->destroying_) c->LateUpdate();
    }
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterLateUpdate();
}

void Scene::EndFrame() {
    DestroyPending();
    routines_->Sweep();
    // Compacting renumbers slots, so it waits until the frame's walks and all deletions, which
    // find their entries by slot, are over.
    if (needsCompact_) Compact();
}

void Scene::DestroyPending() {
    // Repeats until both queues are empty, because an OnDestroy may destroy more. Each round swaps
    // a queue out first, so new entries land in the emptied one.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        const auto components = componentScratch_.Take();
        components->swap(destroyComponents_);
        for (const auto& h : *components) {
            Component* c = h.Get();
            if (!c || c->retired_) continue;
            RetireComponent(*c);
            // Free its routine frames while it still exists: their locals may use it.
            routines_->Sweep();
            auto& list = c->owner_->components_;
            // Erasing deletes the component. Its place is searched for only now, as OnDisable or
            // OnDestroy may have changed the list.
            list.erase(std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }));
        }
        const auto objects = objectScratch_.Take();
        objects->swap(destroyObjects_);
        for (const auto& h : *objects) {
            // Children are queued along with their parent. Once the parent's tree is gone their
            // handles read null, so they aren't destroyed twice.
            if (GameObject* object = h.Get()) DestroyNow(*object);
        }
    }
}

void Scene::RetireComponent(Component& c) {
    Disable(c);
    // Set between the two handlers: from here Wake and Enable refuse the component, so OnDestroy
    // can't bring it back.
    c.retired_ = true;
    if (c.awakened_) c.OnDestroy();
    // After OnDestroy, so routines and delayed calls started in that handler are cancelled too.
    routines_->StopAll(c);
    delayedCalls_->Cancel(c, nullptr);
    if (c.updateSlot_ != kNoSlot) updaters_[c.updateSlot_] = nullptr;
    if (c.lateUpdateSlot_ != kNoSlot) lateUpdaters_[c.lateUpdateSlot_] = nullptr;
    needsCompact_ = true;
}

// Tells the whole tree, parents before children, before any object in it is freed, so an OnDestroy
// can still reach the rest of the tree.
void Scene::NotifyDestroyed(GameObject& object) {
    object.destroying_ = true;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!c.retired_) RetireComponent(c);
    }
    const auto children = childScratch_.Take();
    AppendChildren(object, *children);
    for (Transform* child : *children) NotifyDestroyed(child->gameObject());
}

void Scene::DestroyNow(GameObject& object) {
    NotifyDestroyed(object);
    // OnDestroy may have destroyed part of the tree already; that is fine,
    // Delete only walks what is still attached.
    routines_->Sweep();
    object.transform().DetachFromParent();
    if (CanRecycle(object)) {
        Recycle(object);
    } else {
        Delete(object);
    }
}

namespace {

std::size_t TreeSize(const Transform& t) {
    std::size_t n = 1;
    for (std::size_t i = 0; i < t.childCount(); ++i) n += TreeSize(t.GetChild(i));
    return n;
}

}  // namespace

// Whole and as the recipe made it: every object it made still in the tree and
// nothing else, every component it added still there and nothing else.
bool Scene::CanRecycle(GameObject& root) const {
    const TemplateInstance* instance = root.instance_.get();
    if (!instance || closing_) return false;
    const Transform& top = root.transform();
    std::size_t components = 0;
    for (const auto& h : instance->objects) {
        const GameObject* object = h.Get();
        if (!object || !object->transform().IsChildOf(top)) return false;
        components += object->components_.size();
    }
    // Finds additions. For a recipe that made 3 objects with 5 components, an extra child makes
    // the tree size 4 and an extra component makes the sum 6; either one rules out reuse.
    if (TreeSize(top) != instance->objects.size() || components != instance->components.size()) return false;
    // Finds replacements that the counts miss: with one component removed and another added the
    // sum is still 5, but the removed one's handle is dead.
    for (const auto& h : instance->components) {
        const Component* c = h.Get();
        if (!c || !c->owner_->transform().IsChildOf(top)) return false;
    }
    return true;
}

void Scene::Recycle(GameObject& root) {
    // Taken off the root first, because the root itself is about to be stored in this record and
    // the two would own each other.
    std::unique_ptr<TemplateInstance> instance = std::move(root.instance_);
    instance->spareComponents.resize(instance->components.size());
    for (std::size_t i = 0; i < instance->components.size(); ++i) {
        Component* c = instance->components[i].Get();
        // The cast to void* gives the start of the complete object, the address its memory was
        // allocated at, even if Component isn't its first base. Both this and typeid need a live
        // component, so they come before RetireTree.
        instance->spareComponents[i] = {dynamic_cast<void*>(c), &typeid(*c)};
    }
    instance->spareObjects.resize(instance->objects.size());
    {
        const BlockStash::Giving giving(instance->blocks);
        RetireTree(root, *instance);
    }
    spares_[instance->recipe].instances.push_back(std::move(instance));
}

// Delete's walk and order, so that ids are given up just as deleting would.
void Scene::RetireTree(GameObject& object, TemplateInstance& instance) {
    while (object.transform().childCount() > 0) {
        Transform& child = object.transform().GetChild(object.transform().childCount() - 1);
        child.DetachFromParent();
        RetireTree(child.gameObject(), instance);
    }
    // The object's place in the record is found by handle, so this must precede GiveUpForReuse,
    // after which the handle reads null.
    std::size_t index = 0;
    while (instance.objects[index].Get() != &object) ++index;
    // Runs the destructor but keeps the memory, which the record already lists as a spare block.
    // Letting the unique_ptr delete it would leave that entry dangling.
    for (auto& owned : object.components_) owned.release()->~Component();
    object.components_.clear();
    object.GiveUpForReuse();
    // The move leaves a null in objects_, which Compact removes later.
    instance.spareObjects[index] = std::move(objects_[object.sceneSlot_]);
    needsCompact_ = true;
}

void Scene::Delete(GameObject& object) {
    while (object.transform().childCount() > 0) {
        // Last child first, and the count is read again each time because detaching shrinks the
        // list.
        Transform& child = object.transform().GetChild(object.transform().childCount() - 1);
        child.DetachFromParent();
        Delete(child.gameObject());
    }
    objects_[object.sceneSlot_].reset();
    needsCompact_ = true;
}

void Scene::Compact() {
    needsCompact_ = false;
    std::size_t out = 0;
    for (auto& object : objects_) {
        if (!object) continue;
        // Survivors move down in order: A, null, C, D becomes A, C, D with slots 0, 1, 2, so the
        // list stays in creation order. Before the first gap an entry is moved onto itself, which
        // unique_ptr allows.
        object->sceneSlot_ = out;
        objects_[out++] = std::move(object);
    }
    objects_.resize(out);
    out = 0;
    for (Component* c : updaters_) {
        if (!c) continue;
        // The stored slot must follow the move, since RetireComponent clears the entry at that
        // index and would otherwise silence another component.
        c->updateSlot_ = out;
        updaters_[out++] = c;
    }
    updaters_.resize(out);
    out = 0;
    for (Component* c : lateUpdaters_) {
        if (!c) continue;
        c->lateUpdateSlot_ = out;
        lateUpdaters_[out++] = c;
    }
    lateUpdaters_.resize(out);
}

}  // namespace gw
