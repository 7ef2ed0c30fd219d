// Frames of a busy play field on the offscreen window: units, gears, beams and particles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "content/art/art_library.h"
#include "offscreen_window.h"
#include "platform/app/engine.h"
#include "platform/app/window.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/scene_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

namespace gw {
namespace {

// Times whole frames of a made-up play field: each timed iteration is one engine step followed by
// one scene render to an offscreen window. RenderPlayField opens the window and creates the
// renderer, registers a scene whose build callback is BuildField, starts the engine and warms it
// up before entering the timed loop. BuildField places its ground, gears and enemies through Body,
// using plain shapes or generated art as Look says. The two benchmark functions differ in that
// Look, and the enemy count comes from the benchmark's argument.
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Every unit has its own material; the plain shapes are even built per unit.
MeshRenderer& Body(Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh, Color color, glm::vec3 at) {
    // The root carries the position and the mesh goes on a child, so a caller can shift the model
    // against its root, as BuildField does to raise the boxes.
    GameObject& root = scene.CreateObject(name);
    root.transform().SetPosition(at);
    GameObject& model = scene.CreateObject("Model", &root.transform());
    model.AddComponent<MeshFilter>(std::move(mesh));
    auto material = std::make_shared<Material>("Lit");
    material->color = color;
    return model.AddComponent<MeshRenderer>(std::move(material));
}

// Boxes and discs, or the game's generated bodies (many more triangles).
struct Look {
    // Also decides the material colour: white with art, since the enemy meshes are written with
    // colours of their own, and a tint per kind for plain shapes.
    bool art = false;
};

void BuildField(Scene& scene, int enemies, int gears, int effects, Look look) {
    GameObject& camera = scene.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({0.0f, 14.0f, -9.0f});
    camera.transform().LookAt({0.0f, 0.0f, 0.0f});
    camera.AddComponent<Camera>();

    Body(scene, "Ground", look.art ? GroundMesh() : Mesh::Plane(60.0f, 4),
         look.art ? Color::White() : Color{0.36f, 0.42f, 0.33f, 1.0f}, {0, 0, 0})
        .castShadows = false;
    const char* gearTitles[] = {"meleeGear", "rangeGear", "areaGear", "teslaGear", "healerGear"};
    const char* enemyTitles[] = {"runner", "grunt", "brute"};

    const Color gearColors[] = {{0.95f, 0.74f, 0.20f, 1}, {0.85f, 0.30f, 0.25f, 1}, {0.30f, 0.60f, 0.90f, 1},
                                {0.55f, 0.45f, 0.95f, 1}, {0.35f, 0.85f, 0.45f, 1}};
    // Rings of 8, 12 and 20 that do not overlap.
    for (int i = 0; i < gears; ++i) {
        // Gears 0 to 7 fill the inner ring, 8 to 19 the middle one and the rest the outer one.
        // Gear 25 is slot 5 of 20 at radius 4.8, a quarter turn round, so it stands at about (0,
        // 0.15, 4.8). More than 40 gears would start to coincide: gear 40 gets slot 20, a full
        // turn, which is gear 20's place.
        const int ringIndex = i < 8 ? 0 : (i < 20 ? 1 : 2);
        const int perRing = ringIndex == 0 ? 8 : (ringIndex == 1 ? 12 : 20);
        const int slot = ringIndex == 0 ? i : (ringIndex == 1 ? i - 8 : i - 20);
        const float ring = 1.8f + 1.5f * static_cast<float>(ringIndex);
        const float angle = kTau * static_cast<float>(slot) / static_cast<float>(perRing);
        Body(scene, "Gear", look.art ? GearMesh(gearTitles[i % 5]) : Mesh::Cylinder(0.6f, 0.3f, 32),
             look.art ? Color::White() : gearColors[i % 5],
             {ring * std::cos(angle), 0.15f, ring * std::sin(angle)});
    }

    const float sizes[] = {0.45f, 0.55f, 0.75f};
    const Color enemyColors[] = {{0.55f, 0.80f, 0.35f, 1}, {0.80f, 0.35f, 0.35f, 1}, {0.55f, 0.25f, 0.60f, 1}};
    for (int i = 0; i < enemies; ++i) {
        const float size = sizes[i % 3];
        // Each enemy is turned about 0.618 of a turn from the one before, the golden ratio's
        // fraction, which spreads any count evenly without lining them up in spokes.
        const float angle = kTau * static_cast<float>(i) * 0.618034f;
        // Seventeen steps from 6.5 to about 11.2, all outside the outer gear ring at 4.8. Enemy 20
        // takes step 3 and stands at about 7.38.
        const float radius = 6.5f + 5.0f * static_cast<float>(i % 17) / 17.0f;
        MeshRenderer& body =
            Body(scene, "Enemy", look.art ? EnemyMesh(enemyTitles[i % 3]) : Mesh::Box({size, size * 1.6f, size}),
                 look.art ? Color::White() : enemyColors[i % 3],
                 {radius * std::cos(angle), 0.0f, radius * std::sin(angle)});
        // Raises the box by half its height: 0.36 for size 0.45, whose box is 0.72 tall. The art
        // bodies are modelled upward from y = 0 and need no lift.
        if (!look.art) body.transform().SetLocalPosition({0, size * 0.8f, 0});
        // Nine is a multiple of three, so each flashing enemy is of the first kind. With 300
        // enemies, 34 of them flash.
        if (i % 9 == 0) {  // mid hit flash
            body.material().EnableKeyword("_EMISSION");
            body.material().SetColor("_EmissionColor", {2.5f, 2.5f, 2.5f, 2.5f});
        }
    }

    for (int i = 0; i < effects; ++i) {
        GameObject& fx = scene.CreateObject("Effect");
        const float angle = kTau * static_cast<float>(i) / static_cast<float>(effects);
        fx.transform().SetPosition({7.0f * std::cos(angle), 0.3f, 7.0f * std::sin(angle)});
        fx.transform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
        ParticleSystem& particles = fx.AddComponent<ParticleSystem>();
        // With lives of 0.35 to 0.7 seconds, this rate settles at 14 to 28 live particles per
        // effect.
        particles.emissionRate = 40.0f;
        particles.startLifetime = MinMaxFloat(0.35f, 0.7f);
        particles.startSpeed = MinMaxFloat(1.5f, 3.5f);
        particles.startSize = MinMaxFloat(0.1f, 0.22f);
        particles.startColor = {1.0f, 0.85f, 0.45f, 1.0f};
        particles.endColor = Color{0.6f, 0.3f, 0.1f, 0.0f};
        particles.shape = ParticleSystem::Shape::Hemisphere;
        particles.gravityModifier = 0.4f;
        particles.randomSeed = static_cast<std::uint64_t>(i + 1);
    }

    // Beams from the centre out to a few units, jagged like lightning.
    auto beam = std::make_shared<Material>("Additive");
    beam->color = {0.55f, 0.75f, 1.0f, 1.0f};
    beam->SetTexture("_MainTex", "beam");
    beam->SetTexture("_Noise", "noise");
    beam->SetTextureScale("_Noise", {4.0f, 1.0f});
    for (int i = 0; i < 4; ++i) {
        LineRenderer& line = scene.CreateObject("Beam").AddComponent<LineRenderer>();
        line.width = 0.35f;
        line.material = beam;
        const float angle = kTau * (static_cast<float>(i) + 0.3f) / 4.0f;
        const glm::vec3 to(8.0f * std::cos(angle), 0.5f, 8.0f * std::sin(angle));
        for (int k = 0; k <= 8; ++k) {
            const float t = static_cast<float>(k) / 8.0f;
            const float wobble = (k % 2 == 0 ? 1.0f : -1.0f) * (k == 0 || k == 8 ? 0.0f : 0.25f);
            // The vector (-z, 0, x) is at right angles to the beam on the ground and 8 long, so
            // dividing by 8 makes the wobble a distance: inner points swing 0.25 to alternate
            // sides, while both ends stay on the line. That 8 is the radius used for `to`; change
            // them together.
            line.points.push_back(to * t + glm::vec3(-to.z, 0.0f, to.x) * (wobble / 8.0f));
        }
    }
}

void RenderPlayField(benchmark::State& state, Look look) {
    auto window = bench::OpenOffscreenWindow(state);
    if (!window) return;
    std::string error;
    auto renderer = SceneRenderer::Create(error);
    if (!renderer) {
        state.SkipWithError(("no renderer: " + error).c_str());
        return;
    }

    EngineSettings settings;
    settings.echoLog = false;
    Engine engine(settings);
    const int enemies = static_cast<int>(state.range(0));
    // Forty gears fill the three rings exactly: 8 + 12 + 20.
    engine.scenes().Register({0, "Bench", [enemies, look](Scene& s) { BuildField(s, enemies, 40, 12, look); }});
    engine.Start(0, error);
    engine.screen() = {window->DrawableWidth(), window->DrawableHeight()};
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60.0);  // particles up to their steady count
    Scene& scene = *engine.activeScene();

    std::vector<LineRenderer*> beams;
    for (GameObject* object : scene.AllObjects()) {
        if (auto* line = object->GetComponent<LineRenderer>()) beams.push_back(line);
    }

    // Drawn before timing starts, so with the variable set the timed loop begins with a renderer
    // that has already drawn this scene once.
    if (const char* shot = std::getenv("GW_RENDER_BENCH_SCREENSHOT")) {
        window->BeginFrame(0.0f, 0.0f, 0.0f);
        renderer->Render(scene, window->DrawableWidth(), window->DrawableHeight());
        if (!window->SaveScreenshot(shot, error)) std::fprintf(stderr, "%s\n", error.c_str());
        window->EndFrame();
    }

    float scroll = 0.0f;
    for (auto _ : state) {
        engine.Step(1.0 / 60.0);
        scroll += 0.05f;
        // The four beams share one material, so moving the noise on the first scrolls it on all of
        // them.
        if (!beams.empty()) beams.front()->material->SetTextureOffset("_Noise", {scroll, 0.0f});
        window->BeginFrame(0.0f, 0.0f, 0.0f);
        renderer->Render(scene, window->DrawableWidth(), window->DrawableHeight());
        window->EndFrame();
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->stats().drawCalls);
    state.counters["triangles"] = static_cast<double>(renderer->stats().triangles);
    // Plain bodies each bring their own mesh, 341 with 300 enemies (ground, 40 gears, enemies);
    // with art they share 9, one for the ground, five gears and three enemies.
    state.counters["meshes"] = static_cast<double>(renderer->cachedMeshCount());
    // The renderer was declared before the engine and would otherwise outlive it. Its counters
    // have to be read before this.
    renderer.reset();
}
void BM_RenderPlayField(benchmark::State& state) { RenderPlayField(state, {}); }
void BM_RenderPlayFieldArt(benchmark::State& state) { RenderPlayField(state, {.art = true}); }
// The run without enemies still draws the ground, gears, effects and beams, so the difference
// between the two is the enemies' share.
BENCHMARK(BM_RenderPlayField)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderPlayFieldArt)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gw
