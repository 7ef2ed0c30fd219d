// The play scene's tutorial canvas: the start box and its close button.
#pragma once

namespace gw {

class Camera;
class Scene;
class TutorialController;

TutorialController& BuildTutorial(Scene& scene, Camera& uiCamera);

}  // namespace gw
