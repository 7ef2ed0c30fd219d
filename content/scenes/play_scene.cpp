// A play scene: the game core's controllers, cameras and audio channels.
#include "content/scenes/scenes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "content/art/art_library.h"
#include "content/bot/bot_player.h"
#include "content/bot/bot_settings.h"
#include "content/content_loader.h"
#include "content/scenes/main_scene_mono_installer.h"
#include "content/screens/level_view_template.h"
#include "content/screens/motivation_words_template.h"
#include "content/screens/tutorial_template.h"
#include "content/ui_builder.h"
#include "content/units/unit_templates.h"
#include "core/audio_controller.h"
#include "core/game_config.h"
#include "core/game_controller.h"
#include "core/game_speed.h"
#include "core/sfx_model.h"
#include "core/vantor_sdk.h"
#include "levels/level_controller.h"
#include "levels/wave_model.h"
#include "platform/app/services.h"
#include "platform/audio/audio_source.h"
#include "platform/inject/pool_warmer.h"
#include "platform/inject/template.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene.h"
#include "ring/camera_controller.h"
#include "ring/multiplier_gears_controller.h"
#include "ring/playfield_controller.h"
#include "ring/swap_preview.h"
#include "screens/level_view.h"
#include "screens/settings_hotkey.h"
#include "store/cards_store_controller.h"
#include "ui/base_view.h"

namespace gw {

namespace {

// Pooled effects made while a level loads. The counts are the most seen alive at
// once (in brackets) in the stress scene's 200 s, about a third over: normal
// levels played by the bot stay at 11 or under. No red floating text is shown.
// Floating texts are shown on the HUD: its list of children gets their room.
struct WarmPool {
    const char* path;
    std::size_t count;
    bool isOnHud = false;
};
constexpr WarmPool kWarmPools[] = {
    {"Effects/UnitDeath", 40},             // 30
    {"HUD/FloatingTextYellow", 30, true},  // 23
    {"HUD/FloatingTextGreen", 26, true},   // 20
    {"Effects/Heal", 26},                  // 20
    {"Effects/Spark", 10},                 // 7
    {"Effects/Energy", 7},                 // 5
    {"HUD/FloatingTextWhite", 7, true},    // 5
};

struct PlayedLevel {
    std::shared_ptr<const LevelModel> level;  // null: the scene's own from the levels file
    const std::vector<std::string>* startingGears = nullptr;
    bool isTutorialShown = true;
};

void BuildLevelScene(Scene& scene, const PlayedLevel& played) {
    GameObject& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({0.0f, 14.0f, -9.0f});
    camera.transform().LookAt({0.0f, 0.0f, 0.0f});
    camera.AddComponent<Camera>().cullingMask = ~Layers::GetMask("UI");
    // The starting ring fits the opening view; each gear past it widens the view a little.
    camera.AddComponent<CameraController>().minAmountOfUnits = 4.0f;

    // Only drawn: nothing collides with or walks on it, so it stays out of physics and navigation.
    GameObject& ground = scene.CreateObject("Ground");
    ground.AddComponent<MeshFilter>(GroundMesh());
    MeshRenderer& groundRenderer = ground.AddComponent<MeshRenderer>(std::make_shared<Material>("Lit"));
    groundRenderer.castShadows = false;

    GameObject& uiCamera = scene.CreateObject("UICamera");
    Camera& uiCam = uiCamera.AddComponent<Camera>();
    uiCam.depth = 1;
    uiCam.cullingMask = 0;  // only places the screens: the UI pass draws them over the world

    GameObject& controllers = scene.CreateObject("GameController");
    GameController& gameController = controllers.AddComponent<GameController>();
    controllers.AddComponent<GameConfig>();
    controllers.AddComponent<VantorSDK>();

    GameObject& screens = scene.CreateObject("BaseView");
    BaseView& baseView = screens.AddComponent<BaseView>();
    baseView.UICamera = uiCam;
    screens.AddComponent<SettingsHotkey>();
    LevelView& hud = BuildLevelView(scene, uiCam);
    hud.gameSpeed = controllers.AddComponent<GameSpeed>();
    BuildMotivationWords(scene, uiCam);
    if (played.isTutorialShown) BuildTutorial(scene, uiCam);

    const TemplateLibrary& library = scene.services().templates();
    const auto content = library.LoadAsset<GameContent>("GameContent");
    const auto units = library.LoadAsset<UnitTemplates>("UnitTemplates");
    if (const auto bot = library.LoadAsset<BotSettings>(BotSettings::kAsset)) {
        BotPlayer& player = scene.CreateObject("Bot").AddComponent<BotPlayer>();
        player.policy = bot->makePolicy();
        player.endRun = bot->endRun;
    }

    GameObject& slots = scene.CreateObject("SlotParent");  // the ring's centre: the world origin
    PlayfieldController& playfield = scene.CreateObject("PlayfieldController").AddComponent<PlayfieldController>();
    playfield.gears = units->gears;
    playfield.slotParent = slots;
    playfield.gearPositionY = 0.0f;  // gears rest on the ground; a held one lifts just above it
    if (played.startingGears) playfield.startingGears = *played.startingGears;
    SwapPreviewer& swapPreview = playfield.gameObject().AddComponent<SwapPreviewer>();
    swapPreview.markerMaterial = std::make_shared<const Material>("Unlit");
    playfield.swapPreviewer = swapPreview;

    LevelController& level = scene.CreateObject("LevelController").AddComponent<LevelController>();
    level.levels.push_back(played.level ? played.level : content->levels.at(scene.index()));
    level.enemies = units->enemies;

    MultiplierGearsController& multipliers =
        scene.CreateObject("MultiplierGearsController").AddComponent<MultiplierGearsController>();

    CardsStoreController& cards = scene.CreateObject("CardsStoreController").AddComponent<CardsStoreController>();
    cards.gearCards = content->cards;

    auto& installer = scene.CreateObject("SceneContext").AddComponent<MainSceneMonoInstaller>();
    installer.gameController = gameController;
    installer.gameSpeed = hud.gameSpeed;
    installer.baseView = baseView;
    installer.playfieldController = playfield;
    installer.levelController = level;
    installer.multiplierGearsController = multipliers;
    installer.cardsStoreController = cards;

    GameObject& audio = scene.CreateObject("AudioController");
    audio.AddComponent<AudioController>();
    AudioSource& musicChannel = scene.CreateObject("Music", &audio.transform()).AddComponent<AudioSource>();
    musicChannel.SetVolume(0.5f);
    musicChannel.SetLoop(true);
    // Plays from the scene's start; the saved music switch only sets its volume.
    if (const auto sounds = library.LoadAsset<SFXModel>("SFXData")) musicChannel.SetClip(sounds->ambientMusic);
    AudioSource& sfxChannel = scene.CreateObject("SFX", &audio.transform()).AddComponent<AudioSource>();
    sfxChannel.SetVolume(0.8f);
    sfxChannel.SetPlayOnAwake(false);

    // Fills the pools when the scene wakes; each instance wakes and joins the update order at its first use.
    PoolWarmer& warmer = scene.CreateObject("PoolWarmer").AddComponent<PoolWarmer>();
    for (const WarmPool& pool : kWarmPools) {
        warmer.pools.push_back({library.Find(pool.path), pool.count,
                                pool.isOnHud ? Handle<GameObject>(hud.gameObject()) : Handle<GameObject>()});
    }
}

}  // namespace

void BuildPlayScene(Scene& scene) { BuildLevelScene(scene, {}); }

void BuildStressScene(Scene& scene) {
    const auto content = scene.services().templates().LoadAsset<GameContent>("GameContent");
    BuildLevelScene(scene,
                    {.level = content->stress.level, .startingGears = &content->stress.ring, .isTutorialShown = false});
}

}  // namespace gw
