// Per-renderer material copies and the material tweens.
#include "platform/render/mesh_renderer.h"

#include "platform/render/render_registry.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace gw {

Material& MeshRenderer::material() {
    if (!HasOwnMaterial()) {
        // From the blocks gone copies gave back: units flashed once each through a fight.
        auto copy = sharedMaterial ? std::allocate_shared<Material>(KeptBlockAllocator<Material>{}, *sharedMaterial)
                                   : std::allocate_shared<Material>(KeptBlockAllocator<Material>{});
        if (!copy->name.empty()) copy->name += " (Instance)";
        own_ = copy;
        sharedMaterial = std::move(copy);
    }
    return *sharedMaterial;
}

// A weak pointer, not an address: a freed copy's address may come back as
// someone else's shared material.
bool MeshRenderer::HasOwnMaterial() const { return sharedMaterial && own_.lock() == sharedMaterial; }

void MeshRenderer::SetOwnMaterial(std::shared_ptr<Material> made) {
    own_ = made;
    sharedMaterial = std::move(made);
}

void MeshRenderer::Awake() { scene().System<RenderRegistry>().Join(*this); }

void MeshRenderer::OnDestroy() {
    if (RenderRegistry* registry = scene().FindSystem<RenderRegistry>()) registry->Leave(*this);
}

namespace tween {

TweenRef MaterialColor(MeshRenderer& owner, const std::string& property, Color to, float duration) {
    const Color from = owner.material().GetColor(property);
    Handle<MeshRenderer> renderer(owner);
    // Writes through material() each frame, so a material swapped in
    // mid-tween still gets the colour.
    return ColorTo(owner, from, to, duration,
                   [renderer, property](Color c) { renderer->material().SetColor(property, c); });
}

TweenRef MaterialFloat(MeshRenderer& owner, const std::string& property, float to, float duration) {
    const float from = owner.material().GetFloat(property);
    Handle<MeshRenderer> renderer(owner);
    return Float(owner, from, to, duration,
                 [renderer, property](float v) { renderer->material().SetFloat(property, v); });
}

}  // namespace tween
}  // namespace gw
