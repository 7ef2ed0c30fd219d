// The settings screen: music, sound and vibration switches with sliding knobs, and the pause it holds.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/play_pause.h"
#include "platform/flow/event.h"
#include "platform/flow/tween.h"
#include "platform/scene/object.h"
#include "ui/screen_view.h"

namespace gw {

class BaseView;
class Button;
class GameController;
class Image;

// Pauses play while open. Each switch press flips its record field, applies
// it, slides the knob and saves the whole record before returning.
class SettingsView : public ScreenView {
public:
    // Images: [0] music, [1] sound, [2] vibration
    std::vector<Handle<Image>> toogleImages;
    // Buttons: the three are the switches' knobs
    Handle<Button> musicButton;
    Handle<Button> soundButton;
    Handle<Button> vibroButton;
    Handle<Button> closeButton;
    // Sprites
    std::string offToogleSprite;
    std::string onToogleSprite;

    static constexpr float maxTooglePositionX = 170.0f;  // canvas units
    static constexpr float toogeMovementDuration = 0.25f;

    Handle<BaseView> baseView;  // received
    Handle<GameController> gameController;

    void MusicButtonPressed();
    void SoundButtonPressed();
    void VibroButtonPressed();
    // Acts once; play resumes only if this screen's pause is still the one in force.
    void CloseButtonPressed();
    bool isClosing() const { return isClosing_; }

    void Inject(const Container& container) override;
    void Start() override;

private:
    enum Switch { Music = 0, Sound = 1, Vibro = 2 };
    void SetStartView();
    void ShowSwitch(Switch which, bool isOn, float duration);
    void Flip(Switch which);
    Button* Knob(Switch which) const;

    std::vector<Subscription> presses_;
    std::array<TweenRef, 3> knobSlides_;
    PlayPause pause_;  // gives back the flag it found, if nothing took over meanwhile
    bool isClosing_ = false;
};

}  // namespace gw
