// The play scene's HUD canvas and its floating text templates.
#pragma once

namespace gw {

class Camera;
class LevelView;
class Scene;
class TemplateLibrary;

// The floating texts, one template per colour, under "HUD/".
void RegisterLevelViewTemplates(TemplateLibrary& library);
// Needs RegisterLevelViewTemplates first.
LevelView& BuildLevelView(Scene& scene, Camera& uiCamera);

}  // namespace gw
