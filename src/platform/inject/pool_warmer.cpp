// Pools warmed when their scene wakes.
#include "platform/inject/pool_warmer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/inject/object_pool.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace gw {

void PoolWarmer::Awake() {
    // Each parent's room first, for all the pools shown under it.
    std::vector<std::pair<Transform*, std::size_t>> rooms;
    for (const Pool& pool : pools) {
        GameObject* parent = pool.parent.Get();
        if (!parent) continue;
        Transform* at = &parent->transform();
        auto it = std::find_if(rooms.begin(), rooms.end(), [at](const auto& room) { return room.first == at; });
        if (it == rooms.end()) it = rooms.insert(rooms.end(), {at, at->childCount()});
        it->second += pool.count;
    }
    for (const auto& [at, room] : rooms) at->ReserveChildren(room);
    for (const Pool& pool : pools) {
        if (pool.recipe) scene().pools().For(*pool.recipe).Prewarm(pool.count);
    }
}

}  // namespace gw
