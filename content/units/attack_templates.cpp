// Attack components on the unit templates: shots, lightning beams, the area glow, pulses.
#include "content/units/attack_templates.h"

#include <memory>
#include <string>

#include "content/content_loader.h"
#include "platform/base/kept_block_allocator.h"
#include "platform/inject/template.h"
#include "platform/physics/collider.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "units/auto_despawner.h"
#include "units/duration_attacks.h"
#include "units/hit_attacks.h"
#include "units/magnet_laser_effect_view.h"
#include "units/multiplier.h"
#include "units/projectiles.h"
#include "units/support_attacks.h"

namespace gw {
namespace {

// Gives unit objects their attack component and prepares what those attacks use.
// RegisterAttackAssets comes first: it registers the bursts and shots as templates and returns
// pointers to them along with the sounds. AddAttack then picks a component by attack kind and
// wires in the matching template, sound and child objects. Shots carry the spark template
// themselves, so it is registered before them.
constexpr int kTeslaBeams = 3;
constexpr float kMuzzleHeight = 0.3f;  // shots and beams leave above the body's middle
constexpr float kShotRadius = 0.18f;

// A short burst that goes back to its pool.
const Template& Burst(TemplateLibrary& library, const std::string& path, Color from, Color to, int count) {
    // The recipe runs later, when an instance is built, so the path, colours and count are
    // captured by value.
    return library.Register(path, [path, from, to, count](Scene& scene, Transform* parent) -> GameObject& {
        // The object is named after the part behind the slash: "Effects/Spark" gives "Spark".
        // Without a slash, find returns npos, npos + 1 wraps to 0 and the whole path is used.
        GameObject& root = scene.CreateObject(path.substr(path.find('/') + 1), parent);
        root.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // particles leave along forward: point it up
        ParticleSystem& particles = root.AddComponent<ParticleSystem>();
        particles.loop = false;
        particles.duration = 0.4f;
        // With no steady emission, the particles come from the burst alone.
        particles.emissionRate = 0.0f;
        particles.burstCount = count;
        particles.startLifetime = MinMaxFloat(0.3f, 0.6f);
        particles.startSpeed = MinMaxFloat(0.8f, 2.0f);
        particles.startSize = MinMaxFloat(0.08f, 0.16f);
        particles.startColor = from;
        particles.endColor = to;
        particles.shape = ParticleSystem::Shape::Hemisphere;
        particles.Reserve();  // pooled instances are built at load: their first burst then takes nothing
        // Longer than the longest particle life of 0.6, so the object does not go back while
        // particles of its opening burst are still alive.
        root.AddComponent<AutoDespawner>().despawnDelay = 0.8f;
        return root;
    });
}

// The mesh may be shared between models, but each call makes its own material, so changing one
// model's colour leaves the others as they are.
MeshRenderer& Glowing(Scene& scene, GameObject& root, std::shared_ptr<Mesh> mesh, Color color) {
    GameObject& model = scene.CreateObject("Model", &root.transform());
    model.AddComponent<MeshFilter>(std::move(mesh));
    // In the room a gone shot's material left.
    auto material = std::allocate_shared<Material>(KeptBlockAllocator<Material>{}, "Unlit");
    material->color = color;
    MeshRenderer& renderer = model.AddComponent<MeshRenderer>();
    renderer.sharedMaterial = material;
    return renderer;
}

// Every shot draws the same small sphere: built once instead of per shot fired.
const std::shared_ptr<Mesh>& ShotMesh() {
    // The drawn radius is 0.18 * 0.8 = 0.144, a little inside the collider's 0.18. The static
    // holds a reference of its own, so the mesh outlives the shots that use it.
    static const std::shared_ptr<Mesh> mesh = Mesh::Sphere(kShotRadius * 0.8f, 10, 6);
    return mesh;
}

// Common body of both shot kinds: trigger collider, model and projectile component. Shot must have
// layerMask and hitEffect; speed or arc settings are left to the caller, which gets the component
// back.
template <class Shot>
Shot& ShotBody(Scene& scene, Transform* parent, const char* name, LayerMask targets, const Template& spark,
               Color color) {
    GameObject& root = scene.CreateObject(name, parent);
    root.AddComponent<SphereCollider>(kShotRadius).isTrigger = true;
    Glowing(scene, root, ShotMesh(), color);
    Shot& shot = root.AddComponent<Shot>();
    shot.layerMask = targets;
    // Keeps the address, so the spark template has to live as long as any shot that points to it.
    shot.hitEffect = &spark;
    return shot;
}

// A child of the unit, so the starting point moves and turns with it.
GameObject& Muzzle(Scene& scene, GameObject& root) {
    GameObject& muzzle = scene.CreateObject("ProjectileStart", &root.transform());
    muzzle.transform().SetLocalPosition({0.0f, kMuzzleHeight, 0.0f});
    return muzzle;
}

void AddLasers(Scene& scene, GameObject& root, TeslaAttack& tesla) {
    for (int i = 0; i < kTeslaBeams; ++i) {
        GameObject& beam = scene.CreateObject("Laser" + std::to_string(i), &root.transform());
        beam.transform().SetLocalPosition({0.0f, kMuzzleHeight, 0.0f});
        LineRenderer& line = beam.AddComponent<LineRenderer>();
        line.width = 0.07f;
        line.color = Color{0.55f, 0.85f, 1.0f, 1.0f};
        // The beam's line starts switched off, so a newly built unit shows no lightning.
        line.SetEnabled(false);
        // The list follows the loop, so entry 0 belongs to "Laser0" and entry 2 to "Laser2".
        tesla.lasers.emplace_back(&beam.AddComponent<MagnetLaserEffectView>());
    }
}

void AddAreaGlow(Scene& scene, GameObject& root, AreaAttack& area) {
    GameObject& glow = scene.CreateObject("AreaEffect", &root.transform());
    glow.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    ParticleSystem& particles = glow.AddComponent<ParticleSystem>();
    // The glow loops, so it must not start by itself; it stays dark until something plays it
    // through area.effect.
    particles.playOnAwake = false;
    particles.loop = true;
    // At 90 particles a second living up to 0.6 seconds, about 54 are alive at once. Raising
    // either number raises what Reserve has to hold.
    particles.emissionRate = 90.0f;
    particles.startLifetime = MinMaxFloat(0.3f, 0.6f);
    particles.startSpeed = MinMaxFloat(2.0f, 4.0f);
    particles.startSize = MinMaxFloat(0.15f, 0.3f);
    particles.startColor = Color{1.0f, 0.55f, 0.2f, 1.0f};
    particles.endColor = Color{0.8f, 0.2f, 0.05f, 0.0f};
    particles.shape = ParticleSystem::Shape::Hemisphere;
    particles.Reserve();  // the gear is built with the ring: its first attack then takes nothing
    area.effect = particles;
}

}  // namespace

// Gear shots are given the enemies mask and enemy shots the gears mask; swapping the two arguments
// would turn both sides' shots on their own units.
AttackAssets RegisterAttackAssets(TemplateLibrary& library, LayerMask gears, LayerMask enemies, UnitSounds sounds) {
    AttackAssets assets;
    assets.sounds = std::move(sounds);
    ShotMesh();  // made with the content rather than when the first shot is fired
    // Burst returns the library's own template, not a local. The shot recipes capture it by
    // reference and run after this function has returned, so they depend on that template staying
    // in place.
    const Template& spark = Burst(library, "Effects/Spark", {1.0f, 0.95f, 0.6f, 1.0f}, {1.0f, 0.5f, 0.1f, 0.0f}, 10);
    assets.healEffect = &Burst(library, "Effects/Heal", {0.4f, 1.0f, 0.5f, 1.0f}, {0.2f, 0.8f, 0.3f, 0.0f}, 14);
    assets.energyEffect = &Burst(library, "Effects/Energy", {0.5f, 0.8f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}, 14);
    assets.gearShot =
        &library.Register("Projectiles/GearShot", [enemies, &spark](Scene& scene, Transform* parent) -> GameObject& {
            StraightProjectile& shot =
                ShotBody<StraightProjectile>(scene, parent, "GearShot", enemies, spark, {1.0f, 0.9f, 0.4f, 1.0f});
            shot.speed = 12.0f;
            // Flies on to the target's own point: stopping short left a window narrower than one
            // frame's flight on small enemies, and the shot ended beside them untouched.
            shot.distanceBeforeHit = 0.0f;
            return shot.gameObject();
        });
    assets.enemyShot =
        &library.Register("Projectiles/EnemyShot", [gears, &spark](Scene& scene, Transform* parent) -> GameObject& {
            ArcProjectile& shot =
                ShotBody<ArcProjectile>(scene, parent, "EnemyShot", gears, spark, {0.7f, 1.0f, 0.3f, 1.0f});
            shot.flightDuration = 0.8f;
            shot.maxArcHeight = 2.0f;
            return shot.gameObject();
        });
    return assets;
}

// Kinds with an attack set base and go on to the shared delay at the end. None and Multiplier
// return early, since they have no AttackBase to set it on.
void AddAttack(Scene& scene, GameObject& root, const UnitAttack& attack, UnitType type, const AttackAssets& assets) {
    const UnitSounds& sounds = assets.sounds;
    AttackBase* base = nullptr;
    switch (attack.kind) {
        case AttackKind::None:
            return;
        case AttackKind::Multiplier:
            root.AddComponent<Multiplier>();
            return;
        case AttackKind::Melee:
            base = &root.AddComponent<MeleeAtack>();
            base->attackSFX = sounds.swing;
            break;
        case AttackKind::Range: {
            RangeAttack& range = root.AddComponent<RangeAttack>();
            // Gears get the straight shot that hits enemies; any other unit type gets the arcing
            // one that hits gears.
            range.projectile = type == UnitType::Gear ? assets.gearShot : assets.enemyShot;
            range.projectileStartPos = Muzzle(scene, root);
            range.attackSFX = sounds.shot;
            base = &range;
            break;
        }
        case AttackKind::Area: {
            AreaAttack& area = root.AddComponent<AreaAttack>();
            AddAreaGlow(scene, root, area);
            area.attackSFX = sounds.area;
            base = &area;
            break;
        }
        case AttackKind::Tesla: {
            TeslaAttack& tesla = root.AddComponent<TeslaAttack>();
            AddLasers(scene, root, tesla);
            tesla.attackSFX = sounds.zap;
            base = &tesla;
            break;
        }
        case AttackKind::Healer: {
            Healer& healer = root.AddComponent<Healer>();
            healer.healEffect = assets.healEffect;
            healer.attackSFX = sounds.heal;
            base = &healer;
            break;
        }
        case AttackKind::Energy: {
            EnergyGenerator& energy = root.AddComponent<EnergyGenerator>();
            energy.energyEffect = assets.energyEffect;
            energy.attackSFX = sounds.pulse;
            base = &energy;
            break;
        }
    }
    // Dereferenced without a check, so a new attack kind needs a case that either sets base or
    // returns.
    base->delayBeforeAttack = attack.delayBeforeAttack;
}

}  // namespace gw
