// Scene builders.
#pragma once

namespace gw {

class Scene;

void BuildLoadingScene(Scene& scene);
void BuildPlayScene(Scene& scene);
void BuildMainMenuScene(Scene& scene);

}  // namespace gw
