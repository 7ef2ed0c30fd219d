// The victory and defeat screens: pop-ins, the skeletal animation, sound, haptics and their buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/flow/event.h"
#include "platform/flow/routine.h"
#include "platform/scene/object.h"
#include "ui/screen_view.h"

namespace gw {

class Button;
class RectTransform;
class Text;
class UIAnimationPlayer;

// What both result screens share. They are never closed: every button loads
// a scene, and only the first press of any of them acts.
class ResultView : public ScreenView {
public:
    // RectTransforms
    std::vector<Handle<RectTransform>> rectTransformsToAnimate;  // popped in one after another
    // Texts
    Handle<Text> leveIndexText;
    Handle<UIAnimationPlayer> animator;

    static constexpr float kPopInTime = 1.0f;
    static constexpr float kPopInGap = 0.5f;

    bool isButtonPressed() const { return isButtonPressed_; }

protected:
    Routine StartAnimation(float startDivisor, float startDelay);
    // `first` once, then "animation_idle" looping from `cutShort` seconds before its end.
    Routine ChangeAnimation(std::string first, float cutShort);
    // True for the first press only; every button stops taking the pointer after it.
    bool TakePress();
    void Wire(Button& button, std::function<void()> handler);

private:
    std::vector<Subscription> presses_;
    std::vector<Handle<Button>> buttons_;
    bool isButtonPressed_ = false;
};

class VictoryView : public ResultView {
public:
    // Buttons
    Handle<Button> nextLevelButton;

    void Start() override;
    void NextLevelButtonPressed();
};

class DefeatView : public ResultView {
public:
    // Buttons
    Handle<Button> restartButton;
    Handle<Button> homeButton;

    void Start() override;
    void ResetButtonPressed();
    void HomeButtonPressed();
};

}  // namespace gw
