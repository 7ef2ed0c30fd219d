// The first-level tutorial: one start box that slides in once per saved record.
#pragma once

#include <functional>

#include "core/play_pause.h"
#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class Button;
class CanvasGroup;
class GameController;
class LevelController;
class RectTransform;

// Opens the start box when the first level starts on a record that has not
// seen it, marks the record and saves it at once. Play waits while the box
// is up: the first wave's start is paused, and closing puts back what the
// pause found. Logged as "tutorial" with the state opened, closing, closed.
class TutorialController : public Component {
public:
    Handle<RectTransform> tutorialBox_Start;   // set with the content, switched off
    Handle<CanvasGroup> tutorialBox_Start_CG;  // found on the box
    Handle<Button> closeButton;                // set with the content: calls CloseTutorialBox_01
    float duration = 0.5f;
    float offset = 200.0f;  // canvas units

    Handle<LevelController> levelController;  // received
    Handle<GameController> gameController;

    // Dismisses the start box; a second press while it goes does nothing.
    void CloseTutorialBox_01();
    bool isBoxOpen() const { return isBoxOpen_; }
    bool isClosing() const { return isClosing_; }

    void Inject(const Container& container) override;
    void Awake() override;

private:
    void OnLevelStartedEventListener();
    void OnWaveStartedEventListener();
    void OpenTutorialBox_01();
    void OpenTutorialBox(RectTransform& turorialBox, CanvasGroup& canvasGroup);
    void CloseTutorialBox(RectTransform& turorialBox, CanvasGroup& canvasGroup, std::function<void()> OnComplete);
    void LogState(const char* state);

    PlayPause pause_;
    bool isBoxOpen_ = false;  // from the opening to the end of the closing fade
    bool isClosing_ = false;
    Subscription levelStart_;
    Subscription waveStart_;
    Subscription closePressed_;
};

}  // namespace gw
