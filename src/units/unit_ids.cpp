// The scene's counter of unit and shot numbers.
#include "units/unit_ids.h"

#include "platform/scene/scene.h"

namespace gw {
namespace {

class UnitIds final : public SceneSystem {
public:
    explicit UnitIds(Scene&) {}
    int next = 1;
};

}  // namespace

int NextUnitId(Scene& scene) { return scene.System<UnitIds>().next++; }

}  // namespace gw
