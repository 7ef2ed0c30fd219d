// The HUD: a top bar with the level, wave, kill progress, coins, energy and the settings button, the speed buttons
// under it.
#include "content/screens/level_view_template.h"

#include <string>

#include "content/ui_builder.h"
#include "core/text_icons.h"
#include "platform/app/services.h"
#include "platform/inject/template.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/level_view.h"

namespace gw {
namespace {

// Builds the play scene's HUD and hands its labels, images and buttons to the LevelView component
// on the canvas root. Registration comes first: it puts one floating text template per colour in
// the library, and the canvas builder then finds them under the same prefix and names. The helpers
// keep the look uniform: images go through Decoration and texts through HudLabel, while FilledBar
// stacks two decorations. The bar's contents are its children, so they move with it.
constexpr int kHudSortingOrder = 0;  // under every screen
constexpr const char* kFloatingTextPrefix = "HUD/FloatingText";

// The name completes the template's path: Green is registered as HUD/FloatingTextGreen.
struct FloatingTextKind {
    const char* name;
    Color color;
};

// Renaming an entry also means changing the lookups in BuildLevelView and the pool paths the play
// scene warms, which spell these names out.
constexpr FloatingTextKind kFloatingTexts[] = {
    {"Green", {0.45f, 1.0f, 0.45f, 1.0f}},
    {"Red", {1.0f, 0.38f, 0.32f, 1.0f}},
    {"White", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"Yellow", {1.0f, 0.86f, 0.25f, 1.0f}},
};

// Joins the path the same way as registration does, so both follow a change of prefix.
const Template* FloatingText(const TemplateLibrary& library, const std::string& kind) {
    return library.Find(kFloatingTextPrefix + kind);
}

// The HUD sits over the battlefield: only its button takes the pointer.
Image& Decoration(Scene& scene, const std::string& name, Transform* parent, glm::vec2 size, glm::vec2 position,
                  Color color, const std::string& sprite) {
    Image& image = ui::Panel(scene, name, parent, size, position, color, sprite);
    // Without this an image over a button, such as the settings icon, could take the pointer in
    // the button's place.
    image.raycastTarget = false;
    return image;
}

// The one text style of the bar and the floating texts: bold, with a thin dark outline that sets
// it off from the battlefield.
Text& HudLabel(Scene& scene, const std::string& name, Transform* parent, const std::string& text, float fontSize,
               glm::vec2 size, glm::vec2 position, TextAlignment alignment, Color color) {
    Text& label = ui::Label(scene, name, parent, text, fontSize, size, position);
    label.fontStyle = FontStyle::Bold;
    label.alignment = alignment;
    label.color = color;
    label.outlineWidth = 0.08f;
    label.outlineColor = Color{0.04f, 0.05f, 0.10f, 0.9f};
    return label;
}

// A track with a fill inside its rim.
Image& FilledBar(Scene& scene, const std::string& name, Transform* parent, glm::vec2 size, glm::vec2 position,
                 Color fillColor) {
    Image& track = Decoration(scene, name, parent, size, position, Color{0.62f, 0.68f, 0.82f, 1.0f}, "Bar");
    Image& fill = Decoration(scene, "Fill", &track.transform(), {0, 0}, {0, 0}, fillColor, "BarFill");
    // The fill stretches with its track, and the negative delta takes 10 units off each dimension:
    // the 230 by 40 energy bar gets a 220 by 30 fill.
    fill.gameObject().GetComponent<RectTransform>()->sizeDelta = {-10.0f, -10.0f};
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillOrigin = FillOrigin::Left;
    fill.fillAmount = 0.0f;
    // The fill is returned rather than the track, because its fillAmount is what shows progress: 0
    // is empty, 1 is full.
    return fill;
}

}  // namespace

void RegisterLevelViewTemplates(TemplateLibrary& library) {
    for (const FloatingTextKind& kind : kFloatingTexts) {
        const Color color = kind.color;
        // The factory runs later, so it captures its own copies of the name and colour and needs
        // nothing from this loop.
        library.Register(kFloatingTextPrefix + std::string(kind.name),
                         [name = std::string(kind.name), color](Scene& scene, Transform* parent) -> GameObject& {
                             Text& label = HudLabel(scene, "FloatingText" + name, parent, "", 56, {520, 90}, {0, 0},
                                                    TextAlignment::Center, color);
                             // A pooled label shows gain after gain: its text never needs to grow.
                             label.text.reserve(text_icon::kGainRoom);
                             return label.gameObject();
                         });
    }
}

LevelView& BuildLevelView(Scene& scene, Camera& uiCamera) {
    GameObject& root = ui::CanvasRoot(scene, "LevelView", kHudSortingOrder);
    root.GetComponent<Canvas>()->worldCamera = uiCamera;
    LevelView& view = root.AddComponent<LevelView>();
    const TemplateLibrary& library = scene.services().templates();
    view.floatingTextGreen = FloatingText(library, "Green");
    view.floatingTextRed = FloatingText(library, "Red");
    view.floatingTextWhite = FloatingText(library, "White");
    view.floatingTextYellow = FloatingText(library, "Yellow");

    // Pinned to the top edge whatever the screen's height.
    GameObject& bar = ui::Node(scene, "TopBar", &root.transform());
    RectTransform& barRect = *bar.GetComponent<RectTransform>();
    // The x anchors run from 0 to 1, so the width follows the parent and the delta's 0 adds
    // nothing. Both y anchors are 1, so 320 is the plain height, and the pivot on the top edge
    // makes it hang downward.
    barRect.anchorMin = {0.0f, 1.0f};
    barRect.anchorMax = {1.0f, 1.0f};
    barRect.pivot = {0.5f, 1.0f};
    barRect.sizeDelta = {0.0f, 320.0f};
    Transform* top = &bar.transform();
    // Made before its siblings, so they are drawn over it.
    Decoration(scene, "Backdrop", top, {1040, 300}, {0, 0}, Color{0.08f, 0.10f, 0.18f, 0.62f}, "Panel");

    const Color gold{1.0f, 0.82f, 0.30f, 1.0f};
    const Color white{0.96f, 0.97f, 1.0f, 1.0f};
    // Places count from the bar's centre: the upper row sits at y 80, the second at -5 and the
    // wave progress at -95.
    view.levelIndexText =
        HudLabel(scene, "LevelIndexText", top, "Level 1", 64, {420, 90}, {-270, 80}, TextAlignment::Left, gold);
    view.currentWaveIndexText =
        HudLabel(scene, "CurrentWaveIndexText", top, "Wave:1/1", 50, {420, 80}, {-270, -5}, TextAlignment::Left, white);

    view.coinImage = Decoration(scene, "CoinImage", top, {70, 70}, {150, 80}, Color::White(), "Coin");
    view.currentLevelCoinsText =
        HudLabel(scene, "CurrentLevelCoinsText", top, "0", 58, {200, 80}, {300, 80}, TextAlignment::Left, gold);
    Decoration(scene, "EnergyImage", top, {64, 64}, {150, -5}, Color::White(), "Energy");
    view.currentEnergyProgressFilledImage =
        FilledBar(scene, "EnergyBar", top, {230, 40}, {315, -5}, Color{0.40f, 0.85f, 1.0f, 1.0f});

    view.currentWavePregressFilledImage =
        FilledBar(scene, "WaveProgressBar", top, {860, 50}, {-40, -95}, Color{0.98f, 0.55f, 0.20f, 1.0f});
    // Shares the progress bar's place and is made after it, so the count lies on top of the fill.
    view.currentWavePregressText =
        HudLabel(scene, "CurrentWavePregressText", top, "0/0", 38, {300, 50}, {-40, -95}, TextAlignment::Center, white);

    // The label stays empty because the gear icon below is the button's face.
    Button& settings =
        ui::TextButton(scene, "SettingsButton", top, "", {120, 120}, {445, 80}, Color{0.34f, 0.44f, 0.70f, 1.0f});
    Decoration(scene, "Icon", &settings.transform(), {84, 84}, {0, 4}, Color{0.92f, 0.94f, 1.0f, 1.0f}, "mainGear");
    view.settingsButton = settings;

    // A row under the bar's right end, clear of the ring below the bar.
    view.speedButtonColor = Color{0.22f, 0.27f, 0.42f, 0.92f};
    view.speedButtonLitColor = Color{0.95f, 0.66f, 0.18f, 1.0f};
    // In the order of view.speedButtons. The loop runs by that array's size, so it needs a label
    // here for every button.
    const char* const kSpeedLabels[] = {"x1", "x2", "x4", "II"};
    for (std::size_t i = 0; i < view.speedButtons.size(); ++i) {
        // Buttons 96 wide stepping by 105 leave gaps of 9, with centres at 135, 240, 345 and 450.
        // At y -205 their tops reach -163, just under the bar's lower edge at -160.
        const float x = 135.0f + 105.0f * static_cast<float>(i);
        view.speedButtons[i] = ui::TextButton(scene, std::string("SpeedButton") + kSpeedLabels[i], top, kSpeedLabels[i],
                                              {96, 84}, {x, -205}, view.speedButtonColor);
    }
    return view;
}

}  // namespace gw
