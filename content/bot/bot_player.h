// A built-in player for headless runs: it plays a level through the clicks a player would make.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/flow/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class BotPolicy;
class Button;
class GearCardsStoreView;
struct GameContent;

// It reads the tutorial for a moment and dismisses it. At each store it
// waits for the cards to show, buys what its policy picks and presses done.
// While a wave plays it looks at the ring every few seconds and makes the
// swaps its policy asks for by dragging gears, one at a time, each logged as
// "bot_drag". At the result screen it logs "level_result" and ends the run
// with "victory" or "defeat".
class BotPlayer : public Component {
public:
    static constexpr float kLookAtTheStore = 0.8f;  // the cards pop in over half a second
    static constexpr float kBetweenClicks = 0.3f;
    static constexpr float kReadTheTutorial = 1.0f;   // the box slides in over half a second
    static constexpr float kLookAtTheRing = 3.0f;     // a drag pauses the gear and every multiplier link
    static constexpr float kLetTheRingSettle = 0.4f;  // the swapped gear's flight and the links' rebuild
    static constexpr int kMaxDragsPerLook = 4;

    std::shared_ptr<BotPolicy> policy;
    // Set with the content: ends the run, `lastWords` writing its last line.
    std::function<void(const std::string& reason, std::function<void()> lastWords)> endRun;

    void Update() override;

private:
    Routine Shop(Handle<GearCardsStoreView> store);
    Routine DismissTutorial(Handle<Button> close);
    Routine Arrange();
    // Playing, with no screen over the ring to catch the pointer.
    bool CanDrag();
    const GameContent* Content();  // loaded on first use
    void Report(const char* result);

    ObjectId shopping_{};       // the store screen being played, so each is played once
    ObjectId tutorialClose_{};  // the tutorial button already seen, so it is pressed once
    bool isReported_ = false;
    bool isArranging_ = false;
    double nextLook_ = 0.0;
    std::shared_ptr<const GameContent> content_;
};

}  // namespace gw
