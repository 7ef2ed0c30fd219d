// The gear's shading value, written into its own material.
#include "screens/attack_speed_visualizer.h"

#include <string>

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "units/game_unit.h"

namespace gw {

void AttackSpeedVisualizer::Start() {
    // The body is a child of the unit's object, so the unit is looked up upwards.
    gameUnit = gameObject().GetComponentInParent<GameUnit>();
    if (MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>()) {
        renderer->material();  // swaps in the object's own copy: other gears keep their shade
        darkMaterial = renderer->sharedMaterial;
    }
}

void AttackSpeedVisualizer::LateUpdate() {
    static const std::string slider = kSlider;  // built once: this runs for every gear every frame
    if (darkMaterial) darkMaterial->SetFloat(slider, darknessLevel);
}

}  // namespace gw
