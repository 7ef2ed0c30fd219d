// Enemy walking.
#include "levels/charachter_movement.h"

#include "core/game_controller.h"
#include "platform/inject/container.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/scene/game_object.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {

void CharachterMovement::Inject(const Container& container) { gameController = container.Resolve<GameController>(); }

void CharachterMovement::Awake() {
    gameUnit = gameObject().GetComponent<GameUnit>();
    navMeshAgent = gameObject().GetComponent<NavMeshAgent>();
}

void CharachterMovement::Start() {
    GameUnit* unit = gameUnit.Get();
    if (!unit) return;
    move_ = unit->OnMoveEventHandler.Subscribe([this](bool isMove) { OnMoveEventListener(isMove); });
    // The speed is copied once, at start; a later change to the model's movementSpeed does not
    // reach the agent from here.
    if (NavMeshAgent* agent = navMeshAgent.Get(); agent && unit->charachterModel) {
        agent->speed = unit->charachterModel->movementSpeed;
    }
}

void CharachterMovement::Update() {
    NavMeshAgent* agent = navMeshAgent.Get();
    if (!agent) return;
    const GameController* game = gameController.Get();
    // Checked every frame, so a pause of play halts the enemy and the end of the pause sets it
    // walking again without any event.
    if (isCanMove && game && game->isPlayingLevel) {
        MoveToTheCircle();
    } else {
        agent->SetStopped(true);
    }
}

void CharachterMovement::OnMoveEventListener(bool isMove) {
    isCanMove = isMove;
    // A stop takes effect at once; a start is left to the next Update, which also checks that play
    // is running.
    if (!isMove) {
        if (NavMeshAgent* agent = navMeshAgent.Get()) agent->SetStopped(true);
    }
}

// Needs a live agent, as the handle is dereferenced untested; Update checks it first.
void CharachterMovement::MoveToTheCircle() {
    NavMeshAgent& agent = *navMeshAgent;
    agent.SetStopped(false);
    agent.SetDestination({0.0f, 0.0f, 0.0f});
}

}  // namespace gw
