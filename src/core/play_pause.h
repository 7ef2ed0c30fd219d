// A pause of play that ends by putting back what it found, if nothing changed the play flag since.
#pragma once

#include <cstdint>

namespace gw {

class GameController;

// Paused over another pause, it ends giving that pause back its flag and change
// number, so the outer pause can still end. A victory, defeat or wave change
// during the pause wins: ending it then leaves the flag alone.
class PlayPause {
public:
    void Begin(GameController& game, const char* by);
    void End(GameController& game, const char* by);
    bool isActive() const { return isActive_; }
    // Active, and no later change of the flag (another pause, a wave change) stands over it.
    bool isInForce(const GameController& game) const;

private:
    bool isActive_ = false;
    bool wasPlaying_ = false;
    std::uint64_t changeBefore_ = 0;
    std::uint64_t ownChange_ = 0;
};

}  // namespace gw
