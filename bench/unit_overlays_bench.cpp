// Unit overlays over a crowd: the per-frame cost of the bars, the shading and the canvases turned to the camera.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "core/game_controller.h"
#include "platform/app/engine.h"
#include "platform/inject/container.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/find_object.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/facing_camera_world_canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "screens/attack_speed_visualizer.h"
#include "screens/cooldown_hud.h"
#include "screens/unit_hud.h"
#include "units/attack_base.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

// Measures the engine step for a crowd of units that each carry a health bar, a cooldown bar and
// an attack speed visual; no frame is rendered. Run registers BuildCrowd as the scene, looks up
// the units, the controller and the camera once, then drives the same `step` closure for the
// warm-up and the timed loop. PlainAttack gives the units a concrete attack that adds nothing but
// its kind. Idle and busy runs differ in whether `step` also deals hits and raises the ring event.
class PlainAttack : public AttackBase {
public:
    const char* kind() const override { return "plain"; }
};

// Returns the inner image whose fill shows the value and passes the outer object back through
// `holder`, because the HUD components take both. Whatever `holder` pointed to before is
// overwritten.
Image& Fill(Scene& s, GameObject& canvas, const char* name, GameObject*& holder) {
    holder = &s.CreateObject(name, &canvas.transform());
    holder->AddComponent<RectTransform>().sizeDelta = {1.0f, 0.2f};
    GameObject& fill = s.CreateObject("Fill", &holder->transform());
    fill.AddComponent<RectTransform>().sizeDelta = {1.0f, 0.2f};
    Image& image = fill.AddComponent<Image>();
    image.fillMethod = FillMethod::Horizontal;
    return image;
}

void BuildCrowd(Scene& s, int count) {
    GameController& game = s.CreateObject("GameController").AddComponent<GameController>();
    // Bound before the first unit exists, so the controller is already in the container when the
    // units' components are added.
    s.container().BindInstance(game);
    GameObject& eye = s.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0.0f, 20.0f, -10.0f});
    eye.transform().LookAt({0.0f, 0.0f, 0.0f});
    eye.AddComponent<Camera>();
    // One model serves the whole crowd. Its huge health keeps the busy run's hits of 1 from
    // killing units, which would shrink the crowd during the measurement.
    auto model = std::make_shared<const GameUnitModel>(
        GameUnitModel{.title = "unit", .maxHP = 1e9f, .attackSpeed = 0.1f, .cooldown = 1.0f});
    for (int i = 0; i < count; ++i) {
        GameObject& root = s.CreateObject("Unit" + std::to_string(i));
        // Rows of twenty, one unit of distance apart: unit 45 stands at (5, 0, 2).
        root.transform().SetPosition({static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)});
        GameUnit& unit = root.AddComponent<GameUnit>();
        unit.unitType = UnitType::Gear;
        unit.charachterModel = model;
        root.AddComponent<PlainAttack>();
        // The chain goes back through gameObject() so that the visualizer lands on the same child
        // as the renderer, not on the unit's root.
        s.CreateObject("Model", &root.transform())
            .AddComponent<MeshRenderer>()
            .gameObject()
            .AddComponent<AttackSpeedVisualizer>();
        GameObject& canvasObject = s.CreateObject("Overlay", &root.transform());
        canvasObject.AddComponent<RectTransform>().sizeDelta = {1.0f, 0.5f};
        canvasObject.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
        canvasObject.AddComponent<FacingCameraWorldCanvas>();
        GameObject* healthHolder = nullptr;
        GameObject* cooldownHolder = nullptr;
        Image& health = Fill(s, canvasObject, "HealthBar", healthHolder);
        Image& cooldown = Fill(s, canvasObject, "CooldownBar", cooldownHolder);
        UnitHUD& hud = root.AddComponent<UnitHUD>();
        // Both holders were set by the Fill calls above, so neither pointer is null here.
        hud.sliderHolder = *healthHolder;
        hud.sliderFilledImage = health;
        CooldownHUD& bar = root.AddComponent<CooldownHUD>();
        bar.sliderHolder = *cooldownHolder;
        bar.sliderFilledImage = cooldown;
    }
}

// Every frame the camera moves, so every canvas turns; with `isBusy`, every
// unit's bars are also moving (a hit each and a ring step every tenth frame).
// No damage receiver: its hit flash and log lines are not the overlays' cost.
void Run(benchmark::State& state, bool isBusy) {
    EngineSettings settings;
    settings.echoLog = false;
    Engine engine(settings);
    const int count = static_cast<int>(state.range(0));
    engine.scenes().Register({0, "Overlays", [count](Scene& s) { BuildCrowd(s, count); }});
    std::string error;
    engine.Start(0, error);
    engine.Step(1.0 / 60.0);
    Scene& scene = *engine.activeScene();
    std::vector<GameUnit*> units;
    for (GameObject* object : scene.AllObjects()) {
        if (GameUnit* unit = object->GetComponent<GameUnit>()) units.push_back(unit);
    }
    GameController& game = *FindObjectOfType<GameController>(scene);
    Transform& eye = Camera::main(scene)->transform();
    long frame = 0;
    const auto step = [&] {
        // The x runs 0 to 6 and wraps back to 0, so it differs from the previous frame's on every
        // step, the wrap included.
        eye.SetPosition({static_cast<float>(frame % 7), 20.0f, -10.0f});
        // The hits fall on frames 0, 10, 20 and so on. The timed loop starts at frame 60, itself a
        // hit frame, and its average mixes one such frame with nine quiet ones.
        if (isBusy && frame % 10 == 0) {
            for (GameUnit* unit : units) unit->ReceiveDamage(1.0f);
            game.OnGearsRotationEventHandler.Raise();
        }
        engine.Step(1.0 / 60.0);
        ++frame;
    };
    // One second of game time, left out of both the timing and the allocation count, which is read
    // after it.
    for (int i = 0; i < 60; ++i) step();
    const std::size_t allocations = bench::AllocationCount();
    for (auto _ : state) step();
    state.counters["allocs"] =
        static_cast<double>(bench::AllocationCount() - allocations) / static_cast<double>(state.iterations());
}

void BM_UnitOverlays_Idle(benchmark::State& state) { Run(state, false); }
void BM_UnitOverlays_Busy(benchmark::State& state) { Run(state, true); }
// Ten times the units between the two arguments shows how far the cost grows in step with the
// crowd.
BENCHMARK(BM_UnitOverlays_Idle)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitOverlays_Busy)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gw
