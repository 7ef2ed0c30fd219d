// The result screens: a title, an animated gear emblem, the level line and their buttons, popped in in order.
#include "content/screens/result_screen_templates.h"

#include <string>
#include <vector>

#include "content/screens/result_animations.h"
#include "content/screens/screen_shape.h"
#include "content/ui_builder.h"
#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_animation_player.h"
#include "screens/result_views.h"

namespace gw {
namespace {


// Builds the victory and defeat screens and registers them as templates under their paths. Each
// builder takes a root and window from the shared screen shape, fills the window with a title,
// emblem, level line and buttons, and stores in the view the parts it works with. Title, Emblem
// and LevelLine fix the layout that both screens share, so a change there shows in both. Colours,
// texts and buttons are left to the two builders.
template <class View>
ScreenShape ResultShape(Scene& scene, const std::string& name, Transform* parent, ScreenType type, Color windowColor) {
    // The rest of the look keeps its defaults; the result screens set only the window's colour.
    ScreenLook look;
    look.windowColor = windowColor;
    return BuildScreenShape<View>(scene, name, parent, type, look);
}

// Returns the text so that the builder can list it among the parts to animate.
Text& Title(Scene& scene, Transform* window, const std::string& text, Color color) {
    Text& heading = ui::Label(scene, "Title", window, text, 110, {820, 170}, {0, 420});
    heading.fontStyle = FontStyle::Bold;
    heading.color = color;
    heading.outlineWidth = 0.07f;
    heading.outlineColor = Color{0.10f, 0.06f, 0.02f, 1.0f};
    return heading;
}

// The skeleton: a glow behind a gear badge, both moved by the player.
UIAnimationPlayer& Emblem(Scene& scene, Transform* window, Color glow, std::vector<UIAnimation> animations) {
    // The children must keep the names Rays and Badge, because the timelines pick their targets by
    // them.
    GameObject& emblem = ui::Node(scene, "Emblem", window, {460, 460}, {0, 110});
    // Made before the badge so that it lies behind, and wider, 560 against 320, so that it shows
    // all round.
    Image& rays = ui::Panel(scene, "Rays", &emblem.transform(), {560, 560}, {0, 0}, glow, "Glow");
    rays.raycastTarget = false;
    Image& badge = ui::Panel(scene, "Badge", &emblem.transform(), {320, 320}, {0, 0}, Color::White(), "mainGear");
    badge.raycastTarget = false;
    UIAnimationPlayer& player = emblem.AddComponent<UIAnimationPlayer>();
    // The list was passed by value, so moving it avoids a second copy.
    player.animations = std::move(animations);
    return player;
}

// Sets no face colour, so the label's default stands unless the caller changes it, as BuildDefeat
// does.
Text& LevelLine(Scene& scene, Transform* window, const std::string& text) {
    Text& line = ui::Label(scene, "LeveIndexText", window, text, 78, {760, 110}, {0, -200});
    line.fontStyle = FontStyle::Bold;
    line.outlineWidth = 0.07f;
    line.outlineColor = Color{0.05f, 0.05f, 0.10f, 0.9f};
    return line;
}

// Goes through the part's object, so texts and buttons are handled alike.
Handle<RectTransform> RectOf(Component& part) { return part.gameObject().GetComponent<RectTransform>(); }

GameObject& BuildVictory(Scene& scene, Transform* parent) {
    const ScreenShape parts =
        ResultShape<VictoryView>(scene, "VictoryView", parent, ScreenType::Victory, Color{0.30f, 0.40f, 0.58f, 1.0f});
    // The shape was built for this view type, and the dereference relies on the component being on
    // the root.
    VictoryView& view = *parts.root->GetComponent<VictoryView>();
    Text& title = Title(scene, parts.window, "Victory!", Color{1.0f, 0.84f, 0.32f, 1.0f});
    view.animator = Emblem(scene, parts.window, Color{1.0f, 0.85f, 0.35f, 0.85f}, VictoryAnimations());
    Text& line = LevelLine(scene, parts.window, "Level");
    view.leveIndexText = line;
    Button& next = ui::TextButton(scene, "NextLevelButton", parts.window, "Next level", {600, 160}, {0, -390},
                                  Color{0.36f, 0.78f, 0.34f, 1.0f});
    view.nextLevelButton = next;
    // The order of this list is the order of appearance. The emblem is left out because its own
    // player already moves it.
    view.rectTransformsToAnimate = {RectOf(title), RectOf(line), RectOf(next)};
    return *parts.root;
}

// Takes the same steps as BuildVictory, with another palette and two buttons side by side instead
// of one.
GameObject& BuildDefeat(Scene& scene, Transform* parent) {
    const ScreenShape parts =
        ResultShape<DefeatView>(scene, "DefeatView", parent, ScreenType::Defeat, Color{0.36f, 0.30f, 0.40f, 1.0f});
    DefeatView& view = *parts.root->GetComponent<DefeatView>();
    Text& title = Title(scene, parts.window, "Defeat", Color{1.0f, 0.45f, 0.38f, 1.0f});
    view.animator = Emblem(scene, parts.window, Color{0.95f, 0.30f, 0.25f, 0.7f}, DefeatAnimations());
    Text& line = LevelLine(scene, parts.window, "Out of gears");
    line.color = Color{0.92f, 0.88f, 0.95f, 1.0f};
    view.leveIndexText = line;
    // Two buttons 380 wide, centred at -205 and 205, have their inner edges at -15 and 15, which
    // leaves a gap of 30.
    Button& restart = ui::TextButton(scene, "RestartButton", parts.window, "Retry", {380, 150}, {-205, -390},
                                     Color{0.95f, 0.60f, 0.22f, 1.0f});
    Button& home = ui::TextButton(scene, "HomeButton", parts.window, "Home", {380, 150}, {205, -390},
                                  Color{0.42f, 0.52f, 0.78f, 1.0f});
    view.restartButton = restart;
    view.homeButton = home;
    // Each button has its own entry, so Retry comes in before Home.
    view.rectTransformsToAnimate = {RectOf(title), RectOf(line), RectOf(restart), RectOf(home)};
    return *parts.root;
}

}  // namespace

// Only the builders' addresses are stored here; a screen's objects are made when its template is
// instantiated.
void RegisterResultScreenTemplates(TemplateLibrary& library) {
    library.Register("Screens/VictoryView", &BuildVictory);
    library.Register("Screens/DefeatView", &BuildDefeat);
}

}  // namespace gw
