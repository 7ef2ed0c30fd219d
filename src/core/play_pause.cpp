// A pause of play that restores the flag it found.
#include "core/play_pause.h"

#include "core/game_controller.h"

namespace gw {

void PlayPause::Begin(GameController& game, const char* by) {
    if (isActive_) return;
    isActive_ = true;
    wasPlaying_ = game.isPlayingLevel;
    changeBefore_ = game.playFlagChange();
    game.SetPlayingLevel(false, by);
    ownChange_ = game.playFlagChange();
}

bool PlayPause::isInForce(const GameController& game) const { return isActive_ && game.playFlagChange() == ownChange_; }

void PlayPause::End(GameController& game, const char* by) {
    if (!isActive_) return;
    isActive_ = false;
    if (game.playFlagChange() != ownChange_) return;  // something else set the flag since: it stands
    game.RestorePlayingLevel(wasPlaying_, changeBefore_, by);
}

}  // namespace gw
