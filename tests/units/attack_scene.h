// A playing scene with the hub and the effects channel where tests place fighters by hand and say what they see.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/audio_controller.h"
#include "core/game_controller.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/inject/container.h"
#include "platform/scene/find_object.h"
#include "platform/scene/game_object.h"
#include "support/event_lines.h"
#include "support/test_engine.h"
#include "units/damage_receiver.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"
#include "units/unit_type.h"

namespace gw::test {

template <class Kind>
struct Fighter {
    GameUnit& unit;
    Kind& attack;
};

inline std::shared_ptr<const AudioClip> Clip(const char* name) {
    return std::make_shared<const AudioClip>(name, std::vector<float>(64, 0.0f));
}

// Units added here wake at once and start on the next Step; nothing searches,
// so detectedEnemies holds what a test puts there and nothing clears it.
class AttackScene {
public:
    AttackScene()
        : run([](Scene& s) { Build(s); }, RecordingEvents()), game(*FindObjectOfType<GameController>(run.scene())) {
        game.isPlayingLevel = true;
        run.Step();
    }

    // A unit with hit points, a damage receiver and the attack kind, given its
    // received references as a template's would be.
    template <class Kind>
    Fighter<Kind> Add(UnitType type, const GameUnitModel& model, glm::vec3 at = {}) {
        Scene& s = run.scene();
        s.BeginBuild();
        GameObject& root = s.CreateObject(type == UnitType::Gear ? "Gear" : "Enemy");
        root.transform().SetPosition(at);
        GameUnit& unit = Body(root, type, model);
        Kind& attack = root.AddComponent<Kind>();
        attack.attackSFX = Clip("attack");
        s.FinishBuild(false);
        return {unit, attack};
    }

    // A unit that only takes hits.
    GameUnit& Dummy(float maxHP = 10.0f, glm::vec3 at = {}) {
        GameObject& root = run.scene().CreateObject("Dummy");
        root.transform().SetPosition(at);
        return Body(root, UnitType::Enemy, GameUnitModel{.title = "dummy", .maxHP = maxHP});
    }

    static Animator& GiveAnimator(GameUnit& unit) {
        GameObject& root = unit.gameObject();
        root.scene().CreateObject("Model", &root.transform());
        Animator& animator = root.AddComponent<Animator>();
        unit.animator = animator;
        return animator;
    }

    void Turn(int steps = 1) {
        for (int i = 0; i < steps; ++i) game.OnGearsRotationEventHandler.Raise();
    }

    std::vector<nlohmann::json> Lines(std::string_view event) { return JsonLines(run.engine.eventLog(), event); }
    std::vector<nlohmann::json> LinesOf(std::string_view event, const GameUnit& unit) {
        std::vector<nlohmann::json> out;
        for (nlohmann::json& line : Lines(event)) {
            if (line["id"] == unit.id) out.push_back(std::move(line));
        }
        return out;
    }
    std::size_t Attacks(const GameUnit& unit) { return LinesOf("unit_attacked", unit).size(); }
    // Every hit the unit's receiver took, as logged.
    float DamageTo(const GameUnit& unit) {
        float total = 0.0f;
        for (const nlohmann::json& line : LinesOf("unit_damaged", unit)) total += line["amount"].get<float>();
        return total;
    }
    std::size_t Sounds(const std::string& clip) {
        std::size_t count = 0;
        for (const nlohmann::json& line : Lines("sfx")) {
            if (line["clip"] == clip) ++count;
        }
        return count;
    }
    double Now() { return run.engine.clock().time; }

private:
    static void Build(Scene& s) {
        GameController& controller = s.CreateObject("GameController").AddComponent<GameController>();
        s.container().BindInstance(controller);
        GameObject& audio = s.CreateObject("AudioController");
        audio.AddComponent<AudioController>();
        s.CreateObject("Music", &audio.transform()).AddComponent<AudioSource>();
        s.CreateObject("SFX", &audio.transform()).AddComponent<AudioSource>().SetPlayOnAwake(false);
    }

    static GameUnit& Body(GameObject& root, UnitType type, const GameUnitModel& model) {
        GameUnit& unit = root.AddComponent<GameUnit>();
        unit.unitType = type;
        unit.charachterModel = std::make_shared<const GameUnitModel>(model);
        root.AddComponent<DamageReceiver>().hitSFX = Clip("hit");
        return unit;
    }

public:
    TestEngine run;
    GameController& game;
};

}  // namespace gw::test
