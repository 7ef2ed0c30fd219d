// Draws the object's MeshFilter mesh with a material; and tweens of material properties.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/base/color.h"
#include "platform/flow/tween.h"
#include "platform/render/material.h"
#include "platform/scene/component.h"

namespace gw {

// Drawn while active and enabled (Component::SetEnabled hides it).
// sharedMaterial is what gets drawn and may be shared by many renderers;
// material() swaps in this renderer's own copy the first time it is called,
// so flashing one unit white leaves the others alone. Assigning a new
// sharedMaterial drops the copy; the next material() call copies again.
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> shared) : sharedMaterial(std::move(shared)) {}

    std::shared_ptr<Material> sharedMaterial;
    bool castShadows = true;
    bool receiveShadows = true;

    // This renderer's own material; made from sharedMaterial (or a default
    // material when there is none) on first use.
    Material& material();
    // True while sharedMaterial is the copy material() made, or the one given to SetOwnMaterial.
    bool HasOwnMaterial() const;
    // Draws with a material made for this renderer alone: material() then
    // edits it in place instead of copying it on first use.
    void SetOwnMaterial(std::shared_ptr<Material> made);

    // Joins and leaves the scene's RenderRegistry: a subclass overriding these calls them.
    void Awake() override;
    void OnDestroy() override;

private:
    std::weak_ptr<Material> own_;
};

namespace tween {
// Moves a property of the renderer's own material from its current value;
// dies with the renderer. "_Color" is the main colour; an unset property
// starts from what Material reads for it (white, 0).
TweenRef MaterialColor(MeshRenderer& owner, const std::string& property, Color to, float duration);
TweenRef MaterialFloat(MeshRenderer& owner, const std::string& property, float to, float duration);
}  // namespace tween

}  // namespace gw
