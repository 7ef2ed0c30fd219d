// Game speed and the player's pause.
#include "core/game_speed.h"

#include "core/game_controller.h"
#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/base/clock.h"
#include "platform/inject/container.h"
#include "platform/input/key_input.h"

namespace gw {

void GameSpeed::Inject(const Container& container) { gameController = container.Resolve<GameController>(); }

void GameSpeed::Awake() {
    keyDown_ = KeyInput::Of(scene()).onKeyDown.Subscribe([this](Key key) {
        switch (key) {
            case Key::Digit1:
                SetFactor(1);
                break;
            case Key::Digit2:
                SetFactor(2);
                break;
            case Key::Digit4:
                SetFactor(4);
                break;
            case Key::Space:
                TogglePause();
                break;
            case Key::Escape:
                break;
        }
    });
}

int GameSpeed::factor() const { return services().clock().gameSpeed; }

bool GameSpeed::SetFactor(int factor) {
    const bool isChange = factor != this->factor();
    if (!services().SetGameSpeed(factor)) return false;
    Resume();
    if (isChange) onChanged.Raise();
    return true;
}

void GameSpeed::Pause() {
    GameController* game = gameController.Get();
    // Play already stopped (a screen, the tutorial, the store, a result) has nothing to pause.
    if (isPaused_ || !game || !game->isPlayingLevel) return;
    pause_.Begin(*game, "GameSpeed");
    SetPaused(true);
}

void GameSpeed::Resume() {
    GameController* game = gameController.Get();
    if (!isPaused_ || !game) return;
    if (!pause_.isInForce(*game)) return;  // a screen over the pause holds play; it gives the pause back
    pause_.End(*game, "GameSpeed");
    SetPaused(false);
}

void GameSpeed::TogglePause() {
    if (isPaused_) {
        Resume();
    } else {
        Pause();
    }
}

void GameSpeed::SetPaused(bool on) {
    isPaused_ = on;
    services().eventLog().Write("paused", {{"on", on}});
    onChanged.Raise();
}

void GameSpeed::LateUpdate() {
    GameController* game = gameController.Get();
    const bool isPlaying = game && game->isPlayingLevel;
    // Play restarted by the game itself (the next wave) ends the pause it ran over.
    if (isPaused_ && isPlaying) {
        pause_.End(*game, "GameSpeed");
        SetPaused(false);
    }
    services().ApplyGameSpeed(isPlaying);
}

}  // namespace gw
