// Walks an enemy to the ring while the level is played and its unit may move.
#pragma once

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class GameController;
class GameUnit;
class NavMeshAgent;

class CharachterMovement : public Component {
public:
    Handle<GameUnit> gameUnit;
    bool isCanMove = true;
    Handle<NavMeshAgent> navMeshAgent;
    Handle<GameController> gameController;  // received

    void Inject(const Container& container) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void OnMoveEventListener(bool isMove);
    void MoveToTheCircle();

private:
    Subscription move_;
};

}  // namespace gw
