// The drag-gear and tap-gear script actions, and the component that plays a drag out frame by frame.
#include "content/input/scripted_drag.h"

#include <initializer_list>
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

// Plays pointer gestures on the ring by feeding PointerInput presses, moves and releases at the
// screen points of gears. A drag action checks its slots, turns both gears' positions into screen
// points and leaves them on a new ScriptedDrag, whose Start runs the routine that spreads the
// gesture over frames. A tap needs no component and happens within the action itself.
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
        // Counting from 1 makes the first move leave the start and the last land exactly on the
        // end. With 10 frames from x 100 to x 300, frame 1 moves to 120 and frame 10 to 300. A
        // frame count of zero makes no moves at all.
        for (int frame = 1; frame <= drag.frames; ++frame) {
            co_await NextFrame{};
            const float t = static_cast<float>(frame) / static_cast<float>(drag.frames);
            pointer.Move(glm::mix(start, end, t));
        }
    }
    // One more frame separates the last move from the release.
    co_await NextFrame{};
    pointer.Release(drag.to);
    // This comes last because `drag` lives on the object being destroyed.
    scene.Destroy(drag.gameObject());
}

// The ring's gear in `slot` and the camera that shows it, or null with a warning.
const Gear* GearInSlot(Engine& engine, Scene& scene, const char* action, std::initializer_list<int> slots, int slot) {
    const PlayfieldController* ring = FindObjectOfType<PlayfieldController>(scene);
    const int n = ring ? static_cast<int>(ring->currentGears.size()) : 0;
    // Both slots of a drag are checked on the first call, so a bad target stops it with a single
    // warning naming the pair. Without a ring `n` is 0 and each slot fails, which is why `ring`
    // can be followed after the loop. The camera test is what lets OnScreen use the main camera
    // unchecked.
    for (const int s : slots) {
        if (Camera::main(scene) && s >= 0 && s < n) continue;
        std::string named;
        for (const int each : slots) named += (named.empty() ? "" : " and ") + std::to_string(each);
        engine.log().Warning(std::string(action) + ": the ring has no slot" + (slots.size() > 1 ? "s " : " ") + named +
                             " (it holds " + std::to_string(n) + ")");
        return nullptr;
    }
    // `slot` has to be one of `slots`, as only those were range-checked. An empty handle still
    // gives null here, without a warning, so callers test the result.
    return ring->currentGears[static_cast<std::size_t>(slot)].Get();
}

glm::vec2 OnScreen(Scene& scene, const Gear& gear) {
    return glm::vec2(Camera::main(scene)->WorldToScreenPoint(gear.transform().position()));
}

}  // namespace

void ScriptedDrag::Start() { StartRoutine(Play(*this)); }

void RegisterGearScriptActions(Engine& engine) {
    engine.RegisterScriptAction({"drag-gear", {ScriptArg::Int, ScriptArg::Int}}, [&engine](const ScriptAction& a) {
        Scene* scene = engine.activeScene();
        if (!scene) return;
        const int from = a.IntArg(0);
        const int to = a.IntArg(1);
        const Gear* start = GearInSlot(engine, *scene, "drag-gear", {from, to}, from);
        const Gear* end = start ? GearInSlot(engine, *scene, "drag-gear", {from, to}, to) : nullptr;
        if (!start || !end) return;
        ScriptedDrag& drag = scene->CreateObject("ScriptedDrag").AddComponent<ScriptedDrag>();
        // The points are fixed now, so the drag heads for where the gears stood when the action
        // ran, even if they move meanwhile.
        drag.from = OnScreen(*scene, *start);
        drag.to = OnScreen(*scene, *end);
    });
    engine.RegisterScriptAction({"tap-gear", {ScriptArg::Int}}, [&engine](const ScriptAction& a) {
        Scene* scene = engine.activeScene();
        if (!scene) return;
        const Gear* gear = GearInSlot(engine, *scene, "tap-gear", {a.IntArg(0)}, a.IntArg(0));
        if (!gear) return;
        const glm::vec2 at = OnScreen(*scene, *gear);
        PointerInput& pointer = PointerInput::Of(*scene);
        pointer.Press(at);
        pointer.Release(at);
    });
}

}  // namespace gw
