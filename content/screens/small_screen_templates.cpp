// Settings: three labelled switch tracks whose knobs are the buttons, and a close button; the pop-up: a text and a
// close.
#include "content/screens/small_screen_templates.h"

#include <string>

#include "content/screens/screen_shape.h"
#include "content/ui_builder.h"
#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/pop_up_view.h"
#include "screens/settings_view.h"

namespace gw {
namespace {

// The switch art: an empty track when off, a lit one when on.
constexpr const char* kOffTrack = "Bar";
constexpr const char* kOnTrack = "BarFill";

// The View is added to the root here, which is why the builders below can dereference
// GetComponent<View>() without a null check.
template <class View>
ScreenShape TitledScreen(Scene& scene, const std::string& name, Transform* parent, ScreenType type,
                         const std::string& title) {
    const ScreenShape shape = BuildScreenShape<View>(scene, name, parent, type);
    ScreenTitle(scene, shape.window, title);
    return shape;
}

// A label and a track whose knob (the button) the view slides to either end.
Button& Switch(Scene& scene, Transform* window, const std::string& name, const std::string& label, float y,
               SettingsView& view) {
    Text& caption = ui::Label(scene, name + "Label", window, label, 60, {340, 120}, {-240, y});
    caption.alignment = TextAlignment::Left;
    caption.fontStyle = FontStyle::Bold;
    // The track starts with the lit sprite and the knob at its maximum x, so a fresh switch reads
    // as on until the view sets it.
    Image& track = ui::Panel(scene, name + "Toogle", window, {500, 120}, {150, y}, Color::White(), kOnTrack);
    // Appended on each call, so the order of the Switch calls in BuildSettings sets the order of
    // this list: music, sound, vibration.
    view.toogleImages.emplace_back(track);
    // The knob is a child of the track, so its x is relative to the track and the view can slide
    // it without knowing the row. At 150 high on a 120 high track, it is the larger press area.
    Button& knob = ui::TextButton(scene, name + "Button", &track.transform(), "", {150, 150},
                                  {SettingsView::maxTooglePositionX, 0}, Color{0.96f, 0.97f, 1.0f, 1.0f});
    return knob;
}

GameObject& BuildSettings(Scene& scene, Transform* parent) {
    const ScreenShape shape = TitledScreen<SettingsView>(scene, "SettingsView", parent, ScreenType::Settings, "Settings");
    SettingsView& view = *shape.root->GetComponent<SettingsView>();
    view.offToogleSprite = kOffTrack;
    view.onToogleSprite = kOnTrack;
    // Rows are 180 apart: tracks 120 high leave 60 between them, and knobs 150 high leave 30. A
    // taller knob or a fourth row needs these heights worked out again.
    view.musicButton = Switch(scene, shape.window, "Music", "Music", 180, view);
    view.soundButton = Switch(scene, shape.window, "Sound", "Sound", 0, view);
    view.vibroButton = Switch(scene, shape.window, "Vibro", "Vibration", -180, view);
    view.closeButton = ui::TextButton(scene, "CloseButton", shape.window, "Close", {500, 150}, {0, -400},
                                      Color{0.36f, 0.78f, 0.34f, 1.0f});
    return *shape.root;
}

GameObject& BuildPopUp(Scene& scene, Transform* parent) {
    const ScreenShape shape = TitledScreen<PopUpView>(scene, "PopUpView", parent, ScreenType::PopUp, "Notice");
    PopUpView& view = *shape.root->GetComponent<PopUpView>();
    // Built empty and kept in the view, so the message can be set later. The box is 780 wide in
    // the default 900 window, which leaves 60 at either side.
    view.text = ui::Label(scene, "Text", shape.window, "", 64, {780, 520}, {0, 60});
    view.closeButton = ui::TextButton(scene, "CloseButton", shape.window, "OK", {500, 150}, {0, -400},
                                      Color{0.42f, 0.52f, 0.78f, 1.0f});
    return *shape.root;
}

}  // namespace

// Both builders need just the scene and the parent, so plain function pointers serve as recipes.
void RegisterSmallScreenTemplates(TemplateLibrary& library) {
    library.Register("Screens/SettingsView", &BuildSettings);
    library.Register("Screens/PopUpView", &BuildPopUp);
}

}  // namespace gw
