// A scene with the game's effects channel and one hand-built unit: a body whose
// material is shared with a second, untouched unit, and a damage receiver.
#pragma once

#include <memory>
#include <vector>

#include "core/audio_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "support/test_engine.h"
#include "units/damage_receiver.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw::test {

// Builds a ready-to-use scene for damage tests and hands out references to its parts. Construction
// runs in member order: the material and model come first because Build uses them, then the engine
// builds the scene, then the references are looked up in it. The constructor finally steps once so
// that components start.
class UnitScene {
public:
    explicit UnitScene(float maxHP = 10.0f)
        : model_(std::make_shared<const GameUnitModel>(GameUnitModel{.title = "dummy", .maxHP = maxHP})),
          run([this](Scene& s) { Build(s); }, RecordingEvents()),
          unit(*Find("Unit").GetComponent<GameUnit>()),
          receiver(*unit.gameObject().GetComponent<DamageReceiver>()),
          bystander(*Find("Bystander").GetComponent<MeshRenderer>()) {
        run.Step();  // both have started: full HP, the receiver listens
    }

    std::size_t HitSounds() { return run.EventsWith(R"("event":"sfx","clip":"hit")").size(); }

    std::shared_ptr<Material> shared = std::make_shared<Material>("Lit");

private:
    // A missing object goes to the null-handle failure routine rather than being dereferenced,
    // since the constructor binds references straight from this result.
    GameObject& Find(const char* name) {
        GameObject* found = run.scene().Find(name);
        if (!found) detail::NullHandleDereferenced();
        return *found;
    }

    void Build(Scene& s) {
        GameObject& audio = s.CreateObject("AudioController");
        audio.AddComponent<AudioController>();
        s.CreateObject("Music", &audio.transform()).AddComponent<AudioSource>();
        s.CreateObject("SFX", &audio.transform()).AddComponent<AudioSource>().SetPlayOnAwake(false);

        GameObject& root = s.CreateObject("Unit");
        GameUnit& u = root.AddComponent<GameUnit>();
        u.unitType = UnitType::Gear;
        u.charachterModel = model_;
        MeshRenderer& body = s.CreateObject("Body", &root.transform()).AddComponent<MeshRenderer>(shared);
        DamageReceiver& damage = root.AddComponent<DamageReceiver>();
        // Only Body is registered with the receiver. Bystander uses the same material, so a change
        // made to the material itself instead of to one renderer would show there.
        damage.renderes.emplace_back(body);
        // The clip name has to stay "hit", because HitSounds counts sfx events by that text. Its
        // 64 samples are silence.
        damage.hitSFX = std::make_shared<const AudioClip>("hit", std::vector<float>(64, 0.0f));

        s.CreateObject("Bystander").AddComponent<MeshRenderer>(shared);
    }

    std::shared_ptr<const GameUnitModel> model_;

public:
    // Must stay above the three references below, whose initialisers search this engine's scene.
    TestEngine run;
    GameUnit& unit;
    DamageReceiver& receiver;
    MeshRenderer& bystander;
};

}  // namespace gw::test
