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

// It reads the tutorial for a moment and dismisses it. At each store it
// waits for the cards to show, buys what its policy picks and presses done;
// at the result screen it logs "level_result" and ends the run with
// "victory" or "defeat".
class BotPlayer : public Component {
public:
    static constexpr float kLookAtTheStore = 0.8f;  // the cards pop in over half a second
    static constexpr float kBetweenClicks = 0.3f;
    static constexpr float kReadTheTutorial = 1.0f;  // the box slides in over half a second

    std::shared_ptr<BotPolicy> policy;
    // Set with the content: ends the run, `lastWords` writing its last line.
    std::function<void(const std::string& reason, std::function<void()> lastWords)> endRun;

    void Update() override;

private:
    Routine Shop(Handle<GearCardsStoreView> store);
    Routine DismissTutorial(Handle<Button> close);
    void Report(const char* result);

    ObjectId shopping_{};  // the store screen being played, so each is played once
    ObjectId tutorialClose_{};  // the tutorial button already seen, so it is pressed once
    bool isReported_ = false;
};

}  // namespace gw
