// The overlays a unit's template carries: health bar, cooldown bar and the gear's shading.
#pragma once

namespace gw {

class GameObject;
class MeshRenderer;
class Scene;

// Call after the unit's GameUnit and attack are on `root`: the cooldown bar
// reads the attack charged by the same ring step. Gears whose model needs no
// cooldown (multipliers) and enemies get no cooldown bar.
void AddUnitOverlays(Scene& scene, GameObject& root, MeshRenderer& body);

}  // namespace gw
