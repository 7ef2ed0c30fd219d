// Settings: the pause, the switches' knobs and sprites, saving each press, and closing.
#include "screens/settings_view.h"

#include "core/audio_controller.h"
#include "core/game_controller.h"
#include "core/game_model.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/haptics/haptics.h"
#include "platform/inject/container.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/base_view.h"

namespace gw {
namespace {

// Holds play paused while the settings are up and lets three switches edit the record. Start
// begins the pause, wires the buttons and sets the knobs from the record; a switch press goes
// through Flip, which changes the field, applies it, updates the knob and sprite, then logs and
// saves. The Switch value indexes these names, the record fields, the knob slides and the toggle
// images, so their orders must agree. Closing hands the window to the base view and ends the pause
// if it is still in force.
constexpr const char* kSwitchNames[] = {"music", "sound", "vibro"};
constexpr float kMusicFade = 1.0f;

// Returns the live field, not a copy, so writing through it changes the record. Anything but 0 or
// 1 selects vibration.
bool& RecordField(int which) {
    GameModel& record = GameController::GameModel();
    switch (which) {
        case 0:
            return record.isMusicOn;
        case 1:
            return record.isSoundOn;
        default:
            return record.isVibroOn;
    }
}

}  // namespace

void SettingsView::Inject(const Container& container) {
    baseView = container.Resolve<BaseView>();
    gameController = container.Resolve<GameController>();
}

void SettingsView::Start() {
    if (isClosing_) return;  // closed in the frame it opened: it never paused
    // Without a controller nothing is paused, but the switches and the close button still get
    // wired.
    if (GameController* game = gameController.Get()) {
        pause_.Begin(*game, "SettingsView");
    }
    const auto wire = [this](const Handle<Button>& button, void (SettingsView::*handler)()) {
        if (Button* b = button.Get()) presses_.push_back(b->onClick.Subscribe([this, handler] { (this->*handler)(); }));
    };
    wire(musicButton, &SettingsView::MusicButtonPressed);
    wire(soundButton, &SettingsView::SoundButtonPressed);
    wire(vibroButton, &SettingsView::VibroButtonPressed);
    wire(closeButton, &SettingsView::CloseButtonPressed);
    SetStartView();
}

void SettingsView::SetStartView() {
    // Duration 0 puts the knobs in place without the slide a press gives.
    for (const Switch which : {Music, Sound, Vibro}) ShowSwitch(which, RecordField(which), 0.0f);
}

Button* SettingsView::Knob(Switch which) const {
    switch (which) {
        case Music:
            return musicButton.Get();
        case Sound:
            return soundButton.Get();
        case Vibro:
            return vibroButton.Get();
    }
    // No Switch value gets here; it only gives the function a result on every path.
    return nullptr;
}

void SettingsView::ShowSwitch(Switch which, bool isOn, float duration) {
    if (Button* knob = Knob(which)) {
        if (RectTransform* rect = knob->gameObject().GetComponent<RectTransform>()) {
            // A new slide starts from wherever the last one left the knob.
            knobSlides_[which].Kill();
            // The positions mirror each other around the anchor: 170 for on, -170 for off.
            const float target = isOn ? maxTooglePositionX : -maxTooglePositionX;
            knobSlides_[which] = tween::Float(*rect, rect->anchoredPosition.x, target, duration,
                                              [rect](float x) { rect->anchoredPosition.x = x; });
        }
    }
    const auto index = static_cast<std::size_t>(which);
    // The image list is filled from outside and may be shorter than three; a switch without an
    // image still moves its knob.
    if (index < toogleImages.size()) {
        if (Image* image = toogleImages[index].Get()) image->sprite = isOn ? onToogleSprite : offToogleSprite;
    }
}

void SettingsView::Flip(Switch which) {
    // A reference into the record: after the next line it holds the new state, which the audio or
    // haptics call, the knob, the log and the save all use.
    bool& field = RecordField(which);
    field = !field;
    switch (which) {
        case Music:
            AudioController::TurnOnMusic(field, kMusicFade);
            break;
        case Sound:
            AudioController::TurnOnSound(field);
            break;
        case Vibro:
            services().haptics().SetEnabled(field);
            break;
    }
    ShowSwitch(which, field, toogeMovementDuration);
    services().eventLog().Write("settings_switch", {{"switch", kSwitchNames[which]}, {"on", field}});
    // Comes after the flip, so the file gets the new value.
    GameController::SaveGame();
}

void SettingsView::MusicButtonPressed() { Flip(Music); }
void SettingsView::SoundButtonPressed() { Flip(Sound); }
void SettingsView::VibroButtonPressed() { Flip(Vibro); }

void SettingsView::CloseButtonPressed() {
    if (isClosing_) return;
    // Set before anything else, so a repeated call returns at once, and a Start that comes later
    // sees it and neither pauses nor wires.
    isClosing_ = true;
    if (BaseView* view = baseView.Get()) {
        if (GameObject* window = screen.Get()) view->CloseScreen(*window, gameObject());
    }
    if (Button* button = closeButton.Get()) button->interactable = false;
    GameController* game = gameController.Get();
    // After a victory, a defeat, the store or another pause took over, play is not this screen's to resume.
    if (game && pause_.isActive()) pause_.End(*game, "SettingsView");
}

}  // namespace gw
