// The player's game speed (x1, x2, x4) and pause, from the HUD and the keys 1, 2, 4 and Space.
#pragma once

#include "core/play_pause.h"
#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameController;

// The speed is the session's (the clock keeps it across scenes, nothing saves
// it); the pause is this scene's. Pausing is a pause of play like the screens'
// ones, taken only while play runs, so it always lies under them: a screen
// opened over it gives it back when it closes. While the pause is covered,
// resuming waits for the cover to go; a wave change or a victory ends it.
// Logged as "paused" with `on`; the speed as "speed" with `factor`.
class GameSpeed : public Component {
public:
    Handle<GameController> gameController;  // received

    Event<> onChanged;  // the factor or the pause changed

    // 1, 2 or 4; also resumes a pause. Other factors are refused (false).
    bool SetFactor(int factor);
    void Pause();
    void Resume();
    void TogglePause();
    int factor() const;
    bool isPaused() const { return isPaused_; }

    void Inject(const Container& container) override;
    void Awake() override;
    void LateUpdate() override;

private:
    void SetPaused(bool on);

    PlayPause pause_;
    bool isPaused_ = false;
    Subscription keyDown_;
};

}  // namespace gw
