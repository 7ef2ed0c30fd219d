// Scene builders.
#pragma once

namespace gw {

class Scene;

void BuildLoadingScene(Scene& scene);
void BuildPlayScene(Scene& scene);
// A play scene with the stress content's ring and wave and no tutorial.
void BuildStressScene(Scene& scene);
void BuildMainMenuScene(Scene& scene);

}  // namespace gw
