// Pools warmed when their scene wakes.
#include "platform/inject/pool_warmer.h"

#include "platform/inject/object_pool.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace gw {

void PoolWarmer::Awake() {
    for (const Pool& pool : pools) {
        if (!pool.recipe) continue;
        GameObject* parent = pool.parent.Get();
        scene().pools().For(*pool.recipe).Prewarm(pool.count, parent ? &parent->transform() : nullptr);
    }
}

}  // namespace gw
