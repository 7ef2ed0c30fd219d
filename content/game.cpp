// The scene list: 0 is the loading scene, 1 to 9 are the play scenes.
#include "content/game.h"

#include <string>

#include "content/audio/sfx_data.h"
#include "content/scenes/scenes.h"
#include "content/screens/screen_templates.h"
#include "core/sfx_model.h"
#include "platform/inject/template.h"
#include "platform/scene/layers.h"
#include "platform/app/engine.h"
#include "platform/scene/scene_manager.h"

namespace gw {

void RegisterGame(Engine& engine) {
    Layers::SetName(5, "UI");
    RegisterScreenTemplates(engine.templates());
    engine.templates().RegisterAsset<SFXModel>("SFXData", MakeSfxData());

    SceneManager& scenes = engine.scenes();
    scenes.Register({0, "Loading", &BuildLoadingScene});
    for (int level = 1; level <= 9; ++level) {
        scenes.Register({level, "Level" + std::to_string(level), &BuildPlayScene});
    }
}

}  // namespace gw
