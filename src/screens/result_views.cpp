// Victory and defeat: what they show when they start, and where their buttons lead.
#include "screens/result_views.h"

#include <algorithm>

#include <glm/vec3.hpp>

#include "core/audio_controller.h"
#include "core/game_controller.h"
#include "core/level_scene.h"
#include "core/sfx_model.h"
#include "platform/app/services.h"
#include "platform/flow/tween.h"
#include "platform/haptics/haptics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_animation_player.h"

namespace gw {
namespace {

// Runs the victory and defeat screens. Each Start launches two routines side by side, one popping
// the panels in and one playing an opening animation that gives way to the idle loop, then wires
// its buttons and plays a clip and a haptic. Buttons must go through Wire, which also lists them,
// so that TakePress can switch them all off. Each press handler asks TakePress first and loads a
// scene only if it says yes. The clips are null while no sound model is set.
AudioController::Clip VictoryClip() { return AudioController::SFXModel ? AudioController::SFXModel->victory : nullptr; }
AudioController::Clip DefeatClip() { return AudioController::SFXModel ? AudioController::SFXModel->defeat : nullptr; }

}  // namespace

Routine ResultView::StartAnimation(float startDivisor, float startDelay) {
    // All are shrunk before the first wait, so none shows at full size during the delay. The
    // divisor must not be zero: 99 starts them at about 0.01 of their size.
    for (const Handle<RectTransform>& rect : rectTransformsToAnimate) {
        if (RectTransform* r = rect.Get()) r->transform().SetLocalScale(glm::vec3(1.0f) / startDivisor);
    }
    co_await WaitSeconds{startDelay};
    for (const Handle<RectTransform>& rect : rectTransformsToAnimate) {
        if (RectTransform* r = rect.Get()) tween::Scale(r->transform(), 1.0f, kPopInTime).SetEase(Ease::OutBack);
        // The gap is shorter than the pop, so neighbours overlap: on victory they start at 0.25,
        // 0.75 and 1.25 seconds, each taking 1 second.
        co_await WaitSeconds{kPopInGap};
    }
}

Routine ResultView::ChangeAnimation(std::string first, float cutShort) {
    UIAnimationPlayer* player = animator.Get();
    if (!player) co_return;
    const UIAnimationTrack* track = player->SetAnimation(0, first, false);
    // A track of 2 seconds cut by 0.35 waits 1.65. A missing track, or one shorter than the cut,
    // waits 0 and goes on to the idle loop.
    co_await WaitSeconds{std::max(0.0f, (track ? track->duration() : 0.0f) - cutShort)};
    // Looked up again because the player may have gone during the wait.
    if (UIAnimationPlayer* still = animator.Get()) still->SetAnimation(0, "animation_idle", true);
}

void ResultView::Wire(Button& button, std::function<void()> handler) {
    buttons_.emplace_back(button);
    presses_.push_back(button.onClick.Subscribe(std::move(handler)));
}

bool ResultView::TakePress() {
    // The flag is what refuses later presses; it also covers handlers called directly, which the
    // disabled buttons would not stop.
    if (isButtonPressed_) return false;
    isButtonPressed_ = true;
    for (const Handle<Button>& button : buttons_) {
        if (Button* b = button.Get()) b->interactable = false;
    }
    return true;
}

void VictoryView::Start() {
    // Victory has already advanced the index: the line names the level that comes next.
    if (Text* label = leveIndexText.Get()) {
        // The index counts from 0, so winning the first level leaves it at 1 and the line reads
        // "Level 2". Adding 1LL does the sum in long long.
        label->text = "Level " + std::to_string(GameController::GameModel().currentlevelIndex + 1LL);
    }
    StartRoutine(StartAnimation(999.0f, 0.25f));
    StartRoutine(ChangeAnimation("animation_opening", 0.0f));
    if (Button* button = nextLevelButton.Get()) Wire(*button, [this] { NextLevelButtonPressed(); });
    AudioController::PlaySFX(VictoryClip());
    services().haptics().Play(HapticPreset::Success);
}

void VictoryView::NextLevelButtonPressed() {
    if (!TakePress()) return;
    // Only in memory: the file keeps the advanced index, and the scene decides the level.
    gw::GameModel& record = GameController::GameModel();
    // Winning the last level leaves the index past the end; play then goes round to the first
    // level.
    if (record.currentlevelIndex > kLevelCount - 1) record.currentlevelIndex = 0;
    services().LoadScene(LevelScene(record.currentlevelIndex));
}

void DefeatView::Start() {
    StartRoutine(StartAnimation(99.0f, 1.0f));
    StartRoutine(ChangeAnimation("animation", 0.35f));
    if (Button* button = restartButton.Get()) Wire(*button, [this] { ResetButtonPressed(); });
    if (Button* button = homeButton.Get()) Wire(*button, [this] { HomeButtonPressed(); });
    AudioController::PlaySFX(DefeatClip());
    services().haptics().Play(HapticPreset::Failure);
}

void DefeatView::ResetButtonPressed() {
    if (!TakePress()) return;
    // Loading the scene it is already in starts the same level afresh.
    services().LoadScene(scene().name());
}

void DefeatView::HomeButtonPressed() {
    if (TakePress()) services().LoadScene(0);
}

}  // namespace gw
