// Stable numbers for units and shots, so the event log can follow one of them.
#pragma once

namespace gw {

class Scene;

// 1, 2, 3, ... in the order they are asked for within a scene.
int NextUnitId(Scene& scene);

}  // namespace gw
