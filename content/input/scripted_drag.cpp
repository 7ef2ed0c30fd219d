// The drag-gear script action and the component that plays it out frame by frame.
#include "content/input/scripted_drag.h"

#include <string>
#include <utility>
#include <vector>

#include <glm/common.hpp>

#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/base/log.h"
#include "platform/flow/routine.h"
#include "platform/input/pointer_input.h"
#include "platform/render/camera.h"
#include "platform/scene/find_object.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"

namespace gw {
namespace {

Routine Play(ScriptedDrag& drag) {
    Scene& scene = drag.scene();
    PointerInput& pointer = PointerInput::Of(scene);
    pointer.Press(drag.from);
    std::vector<std::pair<glm::vec2, glm::vec2>> legs;
    if (drag.via) {
        legs = {{drag.from, *drag.via}, {*drag.via, drag.to}};
    } else {
        legs = {{drag.from, drag.to}};
    }
    for (const auto& [start, end] : legs) {
        for (int frame = 1; frame <= drag.frames; ++frame) {
            co_await NextFrame{};
            const float t = static_cast<float>(frame) / static_cast<float>(drag.frames);
            pointer.Move(glm::mix(start, end, t));
        }
    }
    co_await NextFrame{};
    pointer.Release(drag.to);
    scene.Destroy(drag.gameObject());
}

}  // namespace

void ScriptedDrag::Start() { StartRoutine(Play(*this)); }

void RegisterDragGearScriptAction(Engine& engine) {
    engine.RegisterScriptAction({"drag-gear", {ScriptArg::Int, ScriptArg::Int}}, [&engine](const ScriptAction& a) {
        Scene* scene = engine.activeScene();
        if (!scene) return;
        const PlayfieldController* ring = FindObjectOfType<PlayfieldController>(*scene);
        const Camera* camera = Camera::main(*scene);
        const int n = ring ? static_cast<int>(ring->currentGears.size()) : 0;
        const int from = a.IntArg(0);
        const int to = a.IntArg(1);
        if (!camera || from < 0 || from >= n || to < 0 || to >= n) {
            engine.log().Warning("drag-gear: the ring has no slots " + std::to_string(from) + " and " +
                                 std::to_string(to) + " (it holds " + std::to_string(n) + ")");
            return;
        }
        const Gear* start = ring->currentGears[static_cast<std::size_t>(from)].Get();
        const Gear* end = ring->currentGears[static_cast<std::size_t>(to)].Get();
        if (!start || !end) return;
        ScriptedDrag& drag = scene->CreateObject("ScriptedDrag").AddComponent<ScriptedDrag>();
        drag.from = glm::vec2(camera->WorldToScreenPoint(start->transform().position()));
        drag.to = glm::vec2(camera->WorldToScreenPoint(end->transform().position()));
    });
}

}  // namespace gw
