// Unit templates: the sibling components around a GameUnit, and its generated body.
#include "content/units/unit_templates.h"

#include <algorithm>
#include <map>
#include <string>

#include "content/art/art_library.h"
#include "content/art/enemy_mesh.h"
#include "content/art/gear_mesh.h"
#include "content/audio/sfx_data.h"
#include "content/content_loader.h"
#include "content/units/attack_templates.h"
#include "content/units/turning_part_fit.h"
#include "content/units/unit_overlays.h"
#include "levels/charachter_movement.h"
#include "levels/unit_death.h"
#include "platform/animation/animator.h"
#include "platform/base/kept_block_allocator.h"
#include "platform/inject/template.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene.h"
#include "ring/gear.h"
#include "ring/main_gear_controller.h"
#include "ring/main_gear_hook_controller.h"
#include "units/auto_despawner.h"
#include "units/damage_receiver.h"
#include "units/enemy_searcher.h"
#include "units/enemy_vision_visualizer_mesh.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

// The art carries its colours per vertex, so the material stays white and free for tints.
// Each body has its own, made in the room a gone body's material left. It glows
// black from the start: drawn just the same, and the hit flash finds its
// keyword and colour in place instead of adding them on the first hit.
MeshRenderer& Body(Scene& scene, GameObject& root, const char* name, std::shared_ptr<Mesh> mesh) {
    GameObject& model = scene.CreateObject(name, &root.transform());
    model.AddComponent<MeshFilter>(std::move(mesh));
    auto material = std::allocate_shared<Material>(KeptBlockAllocator<Material>{}, "Lit");
    material->EnableKeyword("_EMISSION");
    material->SetColor("_EmissionColor", Color::Black());
    MeshRenderer& renderer = model.AddComponent<MeshRenderer>();
    renderer.SetOwnMaterial(std::move(material));
    return renderer;
}

// What a unit kind sees. Gears look outwards from the ring (their forward),
// enemies ahead of them as they walk in.
struct SearchSettings {
    float viewDistance;
    float closeDetectionRadius;
    float endAngle;
    int rayCount;
    bool findsGears;  // healers and multipliers look at their neighbours
};

const SearchSettings* GearSearch(const std::string& title) {
    static const std::map<std::string, SearchSettings> kinds = {
        {"meleeGear", {2.5f, 2.0f, 180.0f, 30, false}},  {"rangeGear", {7.0f, 1.5f, 240.0f, 30, false}},
        {"areaGear", {3.5f, 3.0f, 180.0f, 30, false}},   {"teslaGear", {5.0f, 2.0f, 200.0f, 30, false}},
        {"energyGear", {4.0f, 2.0f, 180.0f, 30, false}}, {"healerGear", {0.0f, 3.0f, 60.0f, 0, true}},
        {"multiplierGear", {0.0f, 3.0f, 60.0f, 0, true}},
        // Enemies beside the main gear stand beyond its neighbours' fans: it bites back itself. Its
        // sphere reaches the centre of a ring of up to six, where an enemy that came through a gap sees nothing.
        {"mainGear", {3.0f, 3.0f, 240.0f, 30, false}},
    };
    auto it = kinds.find(title);
    return it == kinds.end() ? nullptr : &it->second;
}

// Colliders are upright capsules standing about the ground, where gears rest
// and enemies walk and where both cast their rays. Short, so their bounding
// spheres stay small for the search; a gear's reaches below the ground, clear
// of rays grazing its end.
constexpr float kGearStraightBottom = -1.2f;
constexpr float kGearStraightTop = 0.2f;
constexpr float kEnemyStraightTop = 1.2f;
constexpr float kHookHeight = 0.2f;
constexpr float kHookRadius = 0.1f;
constexpr float kEnemyViewPastReach = 1.0f;
constexpr float kEnemyNoticeRadius = 1.8f;
// Just over the ground the gears rest on, so a shown range lies flat on it under a resting or a held gear.
constexpr float kVisionGroundHeight = 0.01f;

CapsuleCollider& Upright(GameObject& root, float radius, float bottom, float top) {
    return root.AddComponent<CapsuleCollider>(radius, top - bottom + 2.0f * radius, Axis::Y,
                                              glm::vec3(0.0f, (bottom + top) / 2.0f, 0.0f));
}

// Hand-made content may leave attacks out: such units attack nothing.
UnitAttack AttackOf(const GameContent& content, const std::string& title) {
    auto it = content.attacks.find(title);
    return it == content.attacks.end() ? UnitAttack{} : it->second;
}

}  // namespace

bool ConfigureSearch(EnemySearcher& searcher, const GameUnitModel& model, UnitType type, LayerMask gears,
                     LayerMask enemies) {
    // An enemy stops where it first sees a gear and strikes from there, so its
    // fan looks little farther than it reaches; its close sphere is wide
    // enough that no gap in a full ring hides a gear (the main gear covers a small ring's centre).
    SearchSettings settings{model.range + kEnemyViewPastReach, std::max(model.range, kEnemyNoticeRadius), 60.0f, 30, true};
    if (type == UnitType::Gear) {
        const SearchSettings* gear = GearSearch(model.title);
        if (!gear) return false;
        settings = *gear;
    }
    searcher.viewDistance = settings.viewDistance;
    searcher.closeDetectionRadius = settings.closeDetectionRadius;
    searcher.endAngle = settings.endAngle;
    searcher.rayCount = settings.rayCount;
    searcher.enemyLayer = settings.findsGears ? gears : enemies;
    searcher.isNoRotation = type == UnitType::Gear;  // the ring turns gears, not their targets
    return true;
}

UnitTemplates RegisterUnitTemplates(TemplateLibrary& library, const GameContent& content, Synthesis synthesis) {
    UnitTemplates out;
    const int gearLayer = Layers::NameToLayer("Gear");
    const int enemyLayer = Layers::NameToLayer("Enemy");
    const UnitSounds sounds = MakeUnitSounds(synthesis);
    auto attacks = std::make_shared<const AttackAssets>(
        RegisterAttackAssets(library, Layers::Bit(gearLayer), Layers::Bit(enemyLayer), sounds));

    const Template& deathEffect = library.Register("Effects/UnitDeath", [](Scene& scene, Transform* parent) -> GameObject& {
        GameObject& root = scene.CreateObject("UnitDeathEffect", parent);
        root.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // particles leave along forward: point it up
        ParticleSystem& particles = root.AddComponent<ParticleSystem>();
        particles.loop = false;
        particles.duration = 0.6f;
        particles.emissionRate = 0.0f;
        particles.burstCount = 24;
        particles.startLifetime = MinMaxFloat(0.35f, 0.7f);
        particles.startSpeed = MinMaxFloat(1.5f, 3.5f);
        particles.startSize = MinMaxFloat(0.1f, 0.22f);
        particles.startColor = {1.0f, 0.85f, 0.45f, 1.0f};
        particles.endColor = Color{0.6f, 0.3f, 0.1f, 0.0f};
        particles.shape = ParticleSystem::Shape::Hemisphere;
        particles.gravityModifier = 0.4f;
        particles.Reserve();  // pooled instances are built at load: their first burst then takes nothing
        root.AddComponent<AutoDespawner>().despawnDelay = 1.0f;
        return root;
    });

    for (const auto& model : content.gears) {
        const float radius = GearShapeFor(model->title).outerRadius;
        const UnitAttack attack = AttackOf(content, model->title);
        out.gears.push_back(&library.Register("Gears/" + model->title, [model, radius, gearLayer, enemyLayer, &deathEffect, sounds, attacks, attack](
                                                                             Scene& scene, Transform* parent) -> GameObject& {
            GameObject& root = scene.CreateObject("Gear_" + model->title, parent);
            root.SetLayer(gearLayer);
            if (model->title == "mainGear") root.SetTag("MainGear");
            GameUnit& unit = root.AddComponent<GameUnit>();
            unit.unitType = UnitType::Gear;
            unit.charachterModel = model;
            root.AddComponent<Gear>().title = model->title;
            Upright(root, radius, kGearStraightBottom, kGearStraightTop);
            MeshRenderer& body = Body(scene, root, "Model", GearMesh(model->title));
            if (GearSearch(model->title)) {
                EnemySearcher& searcher = root.AddComponent<EnemySearcher>();
                ConfigureSearch(searcher, *model, UnitType::Gear, Layers::Bit(gearLayer), Layers::Bit(enemyLayer));
                searcher.unitTransform = body.gameObject();
                EnemyVisionVisualizerMesh& vision = root.AddComponent<EnemyVisionVisualizerMesh>();
                vision.visionMaterial = std::make_shared<const Material>("Unlit");
                vision.groundHeight = kVisionGroundHeight;
            }
            if (model->title == "mainGear") {
                GameObject& turning = Body(scene, root, "TurningPart", MainGearTurningPart()).gameObject();
                root.AddComponent<TurningPartFit>().arm = turning.GetComponent<MeshFilter>();
                root.AddComponent<MainGearController>().gearTransform = turning;
                // The hook's claw rides at the arm's height; the ring moves it out to the neighbours.
                GameObject& hook = scene.CreateObject("Hook", &turning.transform());
                hook.transform().SetLocalPosition({MainGearTurningReach(), kHookHeight, 0.0f});
                hook.AddComponent<SphereCollider>(kHookRadius).isTrigger = true;
                hook.AddComponent<MainGearHookController>();
            }
            AddAttack(scene, root, attack, UnitType::Gear, *attacks);
            DamageReceiver& damage = root.AddComponent<DamageReceiver>();
            damage.renderes.emplace_back(body);
            damage.hitSFX = sounds.hit;
            UnitDeath& death = root.AddComponent<UnitDeath>();
            death.destroySFX = sounds.gearDestroy;
            death.deathEffect = &deathEffect;
            AddUnitOverlays(scene, root, body);
            return root;
        }));
    }

    for (const auto& model : content.enemies) {
        const UnitAttack attack = AttackOf(content, model->title);
        out.enemies.push_back(&library.Register("Enemies/" + model->title, [model, enemyLayer, gearLayer, &deathEffect, sounds, attacks, attack](
                                                                               Scene& scene, Transform* parent) -> GameObject& {
            GameObject& root = scene.CreateObject("Enemy_" + model->title, parent);
            root.SetLayer(enemyLayer);
            const float size = EnemyBodySize(EnemyBuildFor(model->title));
            GameUnit& unit = root.AddComponent<GameUnit>();
            unit.unitType = UnitType::Enemy;
            unit.charachterModel = model;
            NavMeshAgent& agent = root.AddComponent<NavMeshAgent>();
            agent.radius = size * 0.6f;
            const float colliderRadius = size * 0.6f;
            Upright(root, colliderRadius, 0.0f, kEnemyStraightTop);
            MeshRenderer& body = Body(scene, root, "Model", EnemyMesh(model->title));
            EnemySearcher& searcher = root.AddComponent<EnemySearcher>();
            ConfigureSearch(searcher, *model, UnitType::Enemy, Layers::Bit(gearLayer), Layers::Bit(enemyLayer));
            searcher.unitTransform = body.gameObject();
            unit.animator = root.AddComponent<Animator>();
            AddAttack(scene, root, attack, UnitType::Enemy, *attacks);
            DamageReceiver& damage = root.AddComponent<DamageReceiver>();
            damage.renderes.emplace_back(body);
            damage.hitSFX = sounds.hit;
            root.AddComponent<CharachterMovement>();
            UnitDeath& death = root.AddComponent<UnitDeath>();
            death.deathEffect = &deathEffect;
            death.deathSFX = sounds.enemyDeath;
            AddUnitOverlays(scene, root, body);
            return root;
        }));
    }
    return out;
}

}  // namespace gw
