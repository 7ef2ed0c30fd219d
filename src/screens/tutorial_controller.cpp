// The start box's opening and closing slides, and the pause it holds over play.
#include "screens/tutorial_controller.h"

#include "core/game_controller.h"
#include "levels/level_controller.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/flow/tween.h"
#include "platform/inject/container.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace gw {
namespace {

// Shows the start box once per record and holds play while it is up. The level start event opens
// the box if the record allows it, and the first wave start then takes the pause if the box is
// still open and not closing. The close button starts a slide and a fade side by side: the end of
// the slide releases the pause, the end of the fade switches the box off and clears the state.
// isBoxOpen_ and isClosing_ tie these steps together and keep a closing from starting twice.
constexpr float kClosedAlpha = 0.01f;  // the fade stops short of 0; the box is switched off after it

// Moves the rect's anchored position from where it is now to `to`.
TweenRef SlideTo(RectTransform& rect, glm::vec2 to, float duration) {
    Handle<RectTransform> h(rect);
    // The start is read when the slide is created, so a caller that wants another starting point
    // must move the rect first, as OpenTutorialBox does.
    const glm::vec2 from = rect.anchoredPosition;
    // The tween runs a share from 0 to 1 and the position is blended from it: from y -200 to y 0,
    // a share of 0.25 gives -150.
    return tween::Float(rect, 0.0f, 1.0f, duration,
                        [h, from, to](float t) { h->anchoredPosition = from + (to - from) * t; });
}

TweenRef FadeTo(CanvasGroup& group, float to, float duration) {
    Handle<CanvasGroup> h(group);
    return tween::Float(group, group.alpha(), to, duration, [h](float a) { h->SetAlpha(a); });
}

}  // namespace

void TutorialController::Inject(const Container& container) {
    levelController = container.Resolve<LevelController>();
    gameController = container.Resolve<GameController>();
}

void TutorialController::Awake() {
    if (RectTransform* box = tutorialBox_Start.Get()) {
        // Opening and closing both need this group; without it they return before changing any
        // state.
        tutorialBox_Start_CG = box->gameObject().GetComponent<CanvasGroup>();
    }
    if (Button* button = closeButton.Get()) {
        closePressed_ = button->onClick.Subscribe([this] { CloseTutorialBox_01(); });
    }
    GameController* game = gameController.Get();
    if (!game) return;
    levelStart_ = game->OnLevelStartEventHandler.Subscribe([this] { OnLevelStartedEventListener(); });
    waveStart_ = game->OnWaveStartEventHandler.Subscribe([this] { OnWaveStartedEventListener(); });
}

void TutorialController::OnLevelStartedEventListener() {
    gw::GameModel& record = GameController::GameModel();
    // Index 0 is the first level. A record that has already shown the box skips it on later starts
    // of that level.
    if (record.currentlevelIndex != 0 || record.isStartTutorialWasShown) return;
    OpenTutorialBox_01();
    record.isStartTutorialWasShown = true;
    // Saved while the box is still up, so quitting before it is closed does not bring it back next
    // time.
    GameController::SaveGame();
}

// The first wave starts right after the level does and sets the play flag
// itself, so the pause is taken there, once the wave is under way.
void TutorialController::OnWaveStartedEventListener() {
    // Only one wave start is of interest. Dropping the subscription keeps later waves from
    // reaching this method.
    waveStart_.Reset();
    GameController* game = gameController.Get();
    // A box already dismissed, or on its way out, must not stop the wave.
    if (!game || !isBoxOpen_ || isClosing_) return;
    pause_.Begin(*game, "TutorialController");
}

void TutorialController::OpenTutorialBox_01() {
    RectTransform* box = tutorialBox_Start.Get();
    CanvasGroup* group = tutorialBox_Start_CG.Get();
    if (!box || !group) return;
    OpenTutorialBox(*box, *group);
}

void TutorialController::OpenTutorialBox(RectTransform& turorialBox, CanvasGroup& canvasGroup) {
    isBoxOpen_ = true;
    LogState("opened");
    const glm::vec2 p = turorialBox.anchoredPosition;
    // The box starts one offset below its resting place and rises into it. With the default 200
    // and a resting y of 0 it goes from -200 to 0, and closing carries it on to 200.
    turorialBox.anchoredPosition = p + glm::vec2(0.0f, -offset);
    // Set before the box is switched on, so it does not appear at full opacity, and before FadeTo,
    // which starts from the current alpha.
    canvasGroup.SetAlpha(0.0f);
    turorialBox.gameObject().SetActive(true);
    SlideTo(turorialBox, p, duration);
    FadeTo(canvasGroup, 1.0f, duration);
}

void TutorialController::CloseTutorialBox_01() {
    RectTransform* box = tutorialBox_Start.Get();
    CanvasGroup* group = tutorialBox_Start_CG.Get();
    if (!isBoxOpen_ || isClosing_ || !box || !group) return;
    // Set before the tweens start, so a second press during the animation returns at the check
    // above.
    isClosing_ = true;
    LogState("closing");
    CloseTutorialBox(*box, *group, [this] {
        if (GameController* game = gameController.Get()) pause_.End(*game, "TutorialController");
    });
}

void TutorialController::CloseTutorialBox(RectTransform& turorialBox, CanvasGroup& canvasGroup,
                                          std::function<void()> OnComplete) {
    const glm::vec2 p = turorialBox.anchoredPosition;
    SlideTo(turorialBox, p + glm::vec2(0.0f, offset), duration).OnComplete([OnComplete] {
        if (OnComplete) OnComplete();
    });
    // The fade's end looks both objects up through handles, since either may be destroyed while it
    // runs.
    Handle<GameObject> box(turorialBox.gameObject());
    Handle<TutorialController> self(*this);
    FadeTo(canvasGroup, kClosedAlpha, duration).OnComplete([box, self] {
        if (GameObject* object = box.Get()) object->SetActive(false);
        if (TutorialController* controller = self.Get()) {
            // Both flags drop together once the box is off, so isBoxOpen() stays true throughout
            // the closing fade.
            controller->isBoxOpen_ = false;
            controller->isClosing_ = false;
            controller->LogState("closed");
        }
    });
}

void TutorialController::LogState(const char* state) { services().eventLog().Write("tutorial", {{"state", state}}); }

}  // namespace gw
