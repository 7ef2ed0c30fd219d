// Damage for everyone of a side, and gears added by title.
#include "content/input/play_script_actions.h"

#include <string>
#include <vector>

#include "core/game_speed.h"
#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/app/services.h"
#include "platform/base/log.h"
#include "platform/scene/find_object.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "units/game_unit.h"

namespace gw {
namespace {

// Gives scripts a handle on a running play scene: damage to one side, a gear added by title, and
// the game speed. Each action looks up the active scene when it runs, not when it is registered,
// so the same registration serves whichever scene is loaded. The lambdas keep a reference to the
// engine, which therefore has to outlive them. Damage actions do nothing when there is no scene or
// ring, while a bad title or speed factor logs a warning.
void DamageAllEnemies(Scene& scene, float damage) {
    for (GameObject* object : scene.AllObjects()) {
        GameUnit* unit = object->GetComponent<GameUnit>();
        if (unit && unit->unitType == UnitType::Enemy && unit->currentHP > 0.0f) unit->ReceiveDamage(damage);
    }
}

// The ring changes as gears die, so the gears to hit are taken first.
void DamageRingGears(Scene& scene, float damage) {
    const PlayfieldController* ring = FindObjectOfType<PlayfieldController>(scene);
    if (!ring) return;
    // Handles are kept instead of pointers because one hit may remove a unit further down the
    // list; its handle then gives null and the loop passes over it.
    std::vector<Handle<GameUnit>> units;
    for (const Handle<Gear>& gear : ring->currentGears) {
        if (const Gear* g = gear.Get()) units.push_back(g->gameUnit);
    }
    for (const Handle<GameUnit>& unit : units) {
        if (GameUnit* u = unit.Get()) u->ReceiveDamage(damage);
    }
}

}  // namespace

void RegisterPlayScriptActions(Engine& engine) {
    engine.RegisterScriptAction({"damage-all", {ScriptArg::Float}}, [&engine](const ScriptAction& action) {
        if (Scene* scene = engine.activeScene()) DamageAllEnemies(*scene, action.FloatArg(0));
    });
    engine.RegisterScriptAction({"damage-gears", {ScriptArg::Float}}, [&engine](const ScriptAction& action) {
        if (Scene* scene = engine.activeScene()) DamageRingGears(*scene, action.FloatArg(0));
    });
    engine.RegisterScriptAction({"add-gear", {ScriptArg::Word}}, [&engine](const ScriptAction& action) {
        Scene* scene = engine.activeScene();
        PlayfieldController* ring = scene ? FindObjectOfType<PlayfieldController>(*scene) : nullptr;
        const std::string& title = action.WordArg(0);
        // A missing scene gives a null ring and a missing ring a null gear, so one test below
        // covers both of these and an unknown title.
        const Template* gear = ring ? ring->GetGearByTitle(title) : nullptr;
        // `ring` is safe to follow in the second test, since a gear that isn't null can only have
        // come from a ring.
        if (!gear || gear == ring->gears.front()) {  // entry 0 is the main gear: one ring, one main gear
            engine.log().Warning("add-gear: no gear kind to add is titled \"" + title + "\"" +
                                 (ring ? "" : " (this scene has no ring)"));
            return;
        }
        ring->InsertGearIntoCircle(*gear);
    });
    engine.RegisterScriptAction({"speed", {ScriptArg::Int}}, [&engine](const ScriptAction& action) {
        Scene* scene = engine.activeScene();
        GameSpeed* speed = scene ? FindObjectOfType<GameSpeed>(*scene) : nullptr;
        const int factor = action.IntArg(0);
        // Zero is taken out before the factor check because pausing is a separate call; in a scene
        // without a GameSpeed it has no effect and gives no warning.
        if (factor == 0) {
            if (speed) speed->Pause();
            return;
        }
        // Scenes without a GameSpeed component pass the factor straight to the engine's services,
        // so the action also works outside play.
        const bool isKnown = speed ? speed->SetFactor(factor) : engine.services().SetGameSpeed(factor);
        if (!isKnown) engine.log().Warning("speed: expected 0 (pause), 1, 2 or 4, got " + action.args[0]);
    });
}

}  // namespace gw
