// Game objects: components, layers and activation.
#include "platform/scene/game_object.h"

#include "platform/scene/layers.h"
#include "platform/scene/scene.h"
#include "platform/scene/template_instance.h"

namespace gw {

// Keeps an object's two activation flags in step: activeSelf_ is what SetActive asked for,
// activeInHierarchy_ also needs the parent's. SetActive and OnParentChanged both end in
// RefreshActiveInHierarchy, and the scene carries a change further down by refreshing the
// children. Attach hands new components to the scene, and Reuse gives a recycled object fresh
// state.
GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::Reuse(std::string name) {
    AcquireId();
    name_ = std::move(name);
    tag_ = "Untagged";
    layer_ = 0;
    activeSelf_ = true;
    activeInHierarchy_ = true;
    destroying_ = false;
    sceneSlot_ = 0;
    transform_.ResetForReuse();
}

void* GameObject::ComponentMemory(const std::type_info& type, std::size_t size) {
    return scene_.ComponentMemory(type, size);
}

void GameObject::SetLayer(int layer) {
    // An out-of-range layer falls back to 0, so 32 or -1 means the default layer.
    const int next = (layer >= 0 && layer < Layers::kCount) ? layer : 0;
    if (next == layer_) return;
    layer_ = next;
    ++latestLayerChangeStamp_;
}

void GameObject::Attach(std::unique_ptr<Component> component, bool wantsUpdate, bool wantsLateUpdate) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    // Last, because Register may run Awake at once, and Awake needs the owner and the component
    // list in place.
    scene_.Register(c, wantsUpdate, wantsLateUpdate);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() { RefreshActiveInHierarchy(); }

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // Ends the walk early: a child switched off by itself stays inactive when its parent turns on,
    // so its subtree isn't visited.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        scene_.ActivateTree(*this);
    } else {
        scene_.DeactivateTree(*this);
    }
}

GameObject* GameObject::FindChild(const std::string& name) {
    for (std::size_t i = 0; i < transform_.childCount(); ++i) {
        GameObject& child = transform_.GetChild(i).gameObject();
        if (child.name_ == name) return &child;
        if (GameObject* found = child.FindChild(name)) return found;
    }
    return nullptr;
}

}  // namespace gw
