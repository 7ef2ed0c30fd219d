// The scene list (0 loading, then a play scene per level) and the content they build from.
#include "content/game.h"

#include <string>

#include "content/art/ui_sprites.h"
#include "content/audio/sfx_data.h"
#include "content/content_loader.h"
#include "content/input/play_script_actions.h"
#include "content/input/scripted_drag.h"
#include "content/scenes/scenes.h"
#include "content/screens/motivation_words_template.h"
#include "content/screens/screen_templates.h"
#include "content/units/unit_templates.h"
#include "core/level_scene.h"
#include "core/sfx_model.h"
#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace gw {

// Turns the data files into a runnable game: it loads and checks the content first, then fills the
// engine's template library, its scene list and its script actions from it. A content error
// returns before the engine is touched, while a failure in the motivation words returns after the
// layers and screen templates are already in. The loaded content becomes one shared, read-only
// object, which the library keeps as an asset and the unit templates are built from.
bool RegisterGame(Engine& engine, const std::string& contentDir, std::string& error) {
    auto content = LoadGameContent(contentDir + "/data", error);
    if (!content) return false;

    Layers::SetName(5, "UI");
    Layers::SetName(8, "Gear");
    Layers::SetName(9, "Enemy");
    TemplateLibrary& library = engine.templates();
    RegisterScreenTemplates(library);
    if (!RegisterMotivationWords(library, MakeAnimationsConfig(), error)) return false;
    // Headless runs play through a silent device: their clips need lengths, not waveforms.
    const Synthesis synthesis = engine.settings().headless ? Synthesis::LengthOnly : Synthesis::Heard;
    library.RegisterAsset<SFXModel>("SFXData", MakeSfxData(synthesis));
    // Only a window draws the sprite sheet, so headless runs skip painting it.
    if (!engine.settings().headless) library.RegisterAsset<SpriteLibrary>("Sprites", MakeUiSprites());
    // The move leaves `content` holding an emptied value, so everything after this line has to
    // read through `shared`.
    auto shared = std::make_shared<const GameContent>(std::move(*content));
    library.RegisterAsset<GameContent>("GameContent", shared);
    library.RegisterAsset<UnitTemplates>(
        "UnitTemplates", std::make_shared<const UnitTemplates>(RegisterUnitTemplates(library, *shared, synthesis)));

    SceneManager& scenes = engine.scenes();
    scenes.Register({0, "Loading", &BuildLoadingScene});
    // Both bounds are included, and one builder serves every play scene.
    for (int scene = kFirstLevelScene; scene <= kLastLevelScene; ++scene) {
        scenes.Register({scene, "Level" + std::to_string(scene), &BuildPlayScene});
    }
    scenes.Register({kMainMenuScene, "MainMenu", &BuildMainMenuScene});
    // The level pointer stays null when no stress content was read, and then the scene number is
    // left unregistered.
    if (shared->stress.level) scenes.Register({kStressScene, "Stress", &BuildStressScene});
    RegisterPlayScriptActions(engine);
    RegisterGearScriptActions(engine);
    return true;
}

}  // namespace gw
