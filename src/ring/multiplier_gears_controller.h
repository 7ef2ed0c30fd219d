// The multiplier gears of the scene, and when their links are dropped and rebuilt.
#pragma once

#include <vector>

#include "platform/flow/event.h"
#include "platform/scene/object.h"
#include "units/multiplier.h"

namespace gw {

class GameController;
class PlayfieldController;

// Links go whenever the ring may change (a circle update, a press on a gear)
// and come back once the ring's move has settled, from what the multipliers
// then see.
class MultiplierGearsController : public MultiplierRegistry {
public:
    static constexpr float kReassignDelay = 0.31f;  // just past the ring's 0.3 s move

    std::vector<Handle<Multiplier>> currentMultiplierGears;  // registration order
    Handle<PlayfieldController> playfieldController;          // received
    Handle<GameController> gameController;                    // received

    void Inject(const Container& container) override;
    void Start() override;

    void AddMultiplier(Multiplier& multiplier) override;
    void RemoveMultiplier(Multiplier& multiplier) override;
    void ClearMultipliersOnGears();
    void AssignMultipliersInCircle();

    void OnCircleUpdateEventListener();
    void OnDragStartEventListener();
    void OnDragEndEventListener();

private:
    void ScheduleAssignment();

    Subscription circleUpdate_;
    Subscription dragStart_;
    Subscription dragEnd_;
};

}  // namespace gw
