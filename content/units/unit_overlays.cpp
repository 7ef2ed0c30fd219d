// A small world-space canvas over each unit with its bars, turned to the camera.
#include "content/units/unit_overlays.h"

#include "content/ui_builder.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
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

// Below every screen: a unit's bar never covers a menu or the HUD.
constexpr int kOverlaySortingOrder = -100;
constexpr float kBarHeight = 0.2f;
constexpr float kBarGap = 0.06f;
constexpr float kBarBorder = 0.04f;
constexpr Color kBackColor{0.05f, 0.05f, 0.07f, 0.75f};
constexpr Color kGearHealthColor{0.35f, 0.9f, 0.4f, 1.0f};
constexpr Color kEnemyHealthColor{0.95f, 0.3f, 0.25f, 1.0f};
constexpr Color kCooldownColor{0.35f, 0.75f, 1.0f, 1.0f};

struct OverlayPlace {
    float height;  // of the canvas above the unit's origin, world units
    float width;   // of the bars
};

// A framed bar: the holder is what hides, the fill is what moves.
Image& Bar(Scene& scene, const char* name, Transform& canvas, float width, float y, Color color, GameObject*& holder) {
    holder = &ui::Node(scene, name, &canvas, {width, kBarHeight}, {0.0f, y});
    Image& back = ui::Panel(scene, "Back", &holder->transform(), {0, 0}, {0, 0}, kBackColor);
    back.raycastTarget = false;  // gears under a bar stay grabbable
    Image& fill = ui::Panel(scene, "Fill", &holder->transform(),
                            {width - 2.0f * kBarBorder, kBarHeight - 2.0f * kBarBorder}, {0, 0}, color);
    fill.raycastTarget = false;
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillOrigin = FillOrigin::Left;
    return fill;
}

}  // namespace

void AddUnitOverlays(Scene& scene, GameObject& root, MeshRenderer& body) {
    const GameUnit* unit = root.GetComponent<GameUnit>();
    if (!unit || !unit->charachterModel) return;
    const bool isGear = unit->unitType == UnitType::Gear;
    const OverlayPlace place = isGear ? OverlayPlace{1.0f, 1.4f} : OverlayPlace{1.9f, 1.1f};
    const bool hasCooldownBar = isGear && unit->charachterModel->cooldown > 0.0f && root.GetComponent<AttackBase>();

    GameObject& canvasObject = scene.CreateObject("Overlay", &root.transform());
    canvasObject.SetLayer(root.layer());
    canvasObject.transform().SetLocalPosition({0.0f, place.height, 0.0f});
    canvasObject.AddComponent<RectTransform>().sizeDelta = {place.width, 2.0f * kBarHeight + kBarGap};
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.renderMode = RenderMode::WorldSpace;
    canvas.sortingOrder = kOverlaySortingOrder;
    canvasObject.AddComponent<FacingCameraWorldCanvas>();

    const float step = 0.5f * (kBarHeight + kBarGap);
    GameObject* healthHolder = nullptr;
    Image& health = Bar(scene, "HealthBar", canvasObject.transform(), place.width, hasCooldownBar ? step : 0.0f,
                        isGear ? kGearHealthColor : kEnemyHealthColor, healthHolder);
    UnitHUD& hud = root.AddComponent<UnitHUD>();
    hud.sliderHolder = *healthHolder;
    hud.sliderFilledImage = health;

    if (hasCooldownBar) {
        GameObject* cooldownHolder = nullptr;
        Image& cooldown =
            Bar(scene, "CooldownBar", canvasObject.transform(), place.width, -step, kCooldownColor, cooldownHolder);
        CooldownHUD& bar = root.AddComponent<CooldownHUD>();
        bar.sliderHolder = *cooldownHolder;
        bar.sliderFilledImage = cooldown;
    }

    // Left unshaded: the shade is there for the content's animations to drive.
    if (isGear) body.gameObject().AddComponent<AttackSpeedVisualizer>().darknessLevel = 0.0f;
}

}  // namespace gw
