// Pushes a gear's shading value into its own copy of its material every frame.
#pragma once

#include <memory>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameUnit;
class Material;

// On the object with the mesh renderer. The shader reads "_Slider"; what it
// does with it is the material's business. Written late in the frame, so a
// value set by anything during the frame is drawn that frame.
class AttackSpeedVisualizer : public Component {
public:
    static constexpr const char* kSlider = "_Slider";

    Handle<GameUnit> gameUnit;               // looked up when it starts
    std::shared_ptr<Material> darkMaterial;  // the renderer's own copy, taken when it starts
    float darknessLevel = 0.5f;              // 0..1, set with the content or its animations

    void Start() override;
    void LateUpdate() override;
};

}  // namespace gw
