// The motivation words' letter template, their animation settings and the canvas they build on.
#pragma once

#include <optional>
#include <string>

#include "screens/animations_config.h"

namespace gw {

class Camera;
class MotivationWordsController;
class Scene;
class TemplateLibrary;

// The shipped settings.
AnimationsConfig MakeAnimationsConfig();
// A message naming the field when the settings cannot animate a word as meant.
std::optional<std::string> CheckAnimationsConfig(const AnimationsConfig& config);
// The letter template under "HUD/" and the checked settings as the "AnimationsConfig" asset;
// false with a message when the settings are broken.
bool RegisterMotivationWords(TemplateLibrary& library, const AnimationsConfig& config, std::string& error);
// Needs RegisterMotivationWords first.
MotivationWordsController& BuildMotivationWords(Scene& scene, Camera& uiCamera);

}  // namespace gw
