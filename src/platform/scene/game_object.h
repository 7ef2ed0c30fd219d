// A node of the scene: transform, name, tag, layer, activation and components.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/base/kept_block_allocator.h"
#include "platform/base/type_cast.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace gw {

class Scene;
struct TemplateInstance;

// Owned by its Scene. Create with Scene::CreateObject, destroy with Scene::Destroy.
class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Each change of layer takes a fresh stamp from one process-wide counter,
    // so a cache sorted by layer (physics) can tell whether any object moved.
    static std::uint64_t LatestLayerChangeStamp() { return latestLayerChangeStamp_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroying() const { return destroying_; }
    // Its place in the scene's creation order, which is also the order of the
    // scene's object list: a later object has a larger number.
    std::uint64_t creationNumber() const { return creationNumber_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "component storage comes from plain new");
        // Storage left by a destroyed instance of the template being built, else
        // the heap's; either way `delete` frees it as it would a `new T`.
        void* memory = ComponentMemory(typeid(T), sizeof(T));
        T* made = nullptr;
        try {
            made = ::new (memory) T(std::forward<Args>(args)...);
        } catch (...) {
            ::operator delete(memory);
            throw;
        }
        Attach(std::unique_ptr<Component>(made), !std::is_same_v<decltype(&T::Update), void (Component::*)()>,
               !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>);
        return *made;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = TypeCast<T>(c.get()); t && !c->destroying_) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = TypeCast<T>(c.get()); t && !c->destroying_) out.push_back(t);
        }
        return out;
    }

    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (std::size_t i = 0; i < transform_.childCount(); ++i) {
            if (T* t = transform_.GetChild(i).gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Into a list the caller keeps, for per-frame callers.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }

    template <class T>
    T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }

    // Finds a descendant by name, depth first (not this object itself).
    GameObject* FindChild(const std::string& name);

    // Its room comes from the lists of gone objects, so a new object's list costs no heap work.
    using ComponentList = std::vector<std::unique_ptr<Component>, KeptBlockAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* t = TypeCast<T>(c.get()); t && !c->destroying_) out.push_back(t);
        }
        for (std::size_t i = 0; i < transform_.childCount(); ++i) {
            transform_.GetChild(i).gameObject().CollectInChildren<T>(out, includeInactive);
        }
    }

    void* ComponentMemory(const std::type_info& type, std::size_t size);
    void Attach(std::unique_ptr<Component> component, bool wantsUpdate, bool wantsLateUpdate);
    // A recycled object: a new id and a new object's state, under a new name.
    void Reuse(std::string name);
    void GiveUpForReuse() { ReleaseId(); }
    void OnParentChanged();
    void RefreshActiveInHierarchy();

    static inline std::uint64_t latestLayerChangeStamp_ = 0;

    Scene& scene_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    std::uint64_t creationNumber_ = 0;  // read with destroying_ by per-frame walks: kept beside it
    std::size_t sceneSlot_ = 0;
    ComponentList components_;
    std::unique_ptr<TemplateInstance> instance_;  // on the root of a template instance
};

}  // namespace gw
