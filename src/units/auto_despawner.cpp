// Pooled effects go back after their delay.
#include "units/auto_despawner.h"

#include "platform/inject/object_pool.h"
#include "platform/scene/game_object.h"

namespace gw {

void AutoDespawner::OnEnable() {
    StopAllRoutines();
    StartRoutine(Despawn());
}

Routine AutoDespawner::Despawn() {
    co_await WaitSeconds{despawnDelay};
    ObjectPool::ReturnToPool(gameObject());
}

}  // namespace gw
