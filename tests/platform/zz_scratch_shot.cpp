// scratch: close-up screenshots for a visual check (deleted before hand-off)
#include <gtest/gtest.h>
#include <cmath>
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
#include "support/test_engine.h"
namespace gw {
// Draws one hand-built scene offscreen and writes it to a PNG for someone to look at. The window
// comes first because the renderer is created after it, then a test engine supplies the scene that
// the rest of the body fills with lit meshes, a particle burst and two lines. A few frames are
// stepped before the single draw, and the picture is saved between that draw and the end of the
// frame. The assertions cover setup and saving, not what the picture shows.
TEST(ZzScratch, Shot) {
    // The last argument 0 keeps a driver already set in the environment, so a run can still be
    // pointed at a real display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    auto window = Window::Open(WindowSettings{}, error);
    ASSERT_TRUE(window);
    auto renderer = SceneRenderer::Create(error);
    ASSERT_TRUE(renderer) << error;
    test::TestEngine run;
    Scene& scene = run.scene();
    GameObject& cam = scene.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 4.5f, -5.5f});
    cam.transform().LookAt({0, 0.4f, 0});
    cam.AddComponent<Camera>();
    // Makes a fresh Material per call, so a colour given to one body does not reach another.
    // Returning the renderer lets the caller adjust that body's material afterwards.
    auto body = [&](std::shared_ptr<Mesh> mesh, Color c, glm::vec3 at) -> MeshRenderer& {
        GameObject& o = scene.CreateObject("o");
        o.transform().SetPosition(at);
        o.AddComponent<MeshFilter>(mesh);
        auto m = std::make_shared<Material>("Lit");
        m->color = c;
        return o.AddComponent<MeshRenderer>(m);
    };
    body(Mesh::Plane(40, 4), {0.36f, 0.42f, 0.33f, 1}, {0, 0, 0});
    body(Mesh::Cylinder(0.75f, 0.3f, 32), {0.95f, 0.74f, 0.20f, 1}, {0, 0.15f, 0});
    body(Mesh::Cylinder(0.6f, 0.3f, 32), {0.30f, 0.60f, 0.90f, 1}, {1.6f, 0.15f, 0.2f});
    body(Mesh::Cylinder(0.6f, 0.3f, 32), {0.55f, 0.45f, 0.95f, 1}, {-1.6f, 0.15f, 0.2f});
    body(Mesh::Sphere(0.5f), {0.9f, 0.9f, 0.9f, 1}, {0.9f, 0.5f, 1.6f});
    const float sizes[] = {0.45f, 0.55f, 0.75f};
    const Color colors[] = {{0.55f, 0.80f, 0.35f, 1}, {0.80f, 0.35f, 0.35f, 1}, {0.55f, 0.25f, 0.60f, 1}};
    for (int i = 0; i < 9; ++i) {
        float s = sizes[i % 3];
        // The centre height is half the box height: for s = 0.45 the box is 0.72 tall and sits at
        // y 0.36, so it rests on the plane. Odd boxes stand 0.25 further back, which staggers the
        // row.
        auto& r = body(Mesh::Box({s, s * 1.6f, s}), colors[i % 3], {-2.4f + 0.6f * float(i), s * 0.8f, -1.6f + 0.25f * float(i % 2)});
        if (i == 4) { r.material().EnableKeyword("_EMISSION"); r.material().SetColor("_EmissionColor", {5, 5, 5, 5}); }
        if (i == 6) r.material().SetFloat("_Slider", 0.6f);
    }
    auto& glass = body(Mesh::Box({1.2f, 0.6f, 1.2f}), {0.3f, 0.8f, 1.0f, 0.4f}, {-1.0f, 0.3f, 1.6f});
    (void)glass;
    GameObject& fx = scene.CreateObject("fx");
    fx.transform().SetPosition({0.3f, 1.4f, -2.6f});
    fx.transform().SetEulerAngles({-90, 0, 0});
    ParticleSystem& ps = fx.AddComponent<ParticleSystem>();
    // With a rate of 0 the particles come from the burst of 24 alone.
    ps.loop = false; ps.duration = 0.6f; ps.emissionRate = 0; ps.burstCount = 24;
    ps.startLifetime = MinMaxFloat(0.35f, 0.7f); ps.startSpeed = MinMaxFloat(1.5f, 3.5f);
    ps.startSize = MinMaxFloat(0.1f, 0.22f); ps.startColor = {1.0f, 0.85f, 0.45f, 1.0f};
    ps.endColor = Color{0.6f, 0.3f, 0.1f, 0.0f}; ps.shape = ParticleSystem::Shape::Hemisphere; ps.gravityModifier = 0.4f;
    auto beam = std::make_shared<Material>("Additive");
    beam->color = {0.55f, 0.75f, 1.0f, 1.0f};
    beam->SetTexture("_MainTex", "beam");
    beam->SetTexture("_Noise", "noise");
    beam->SetTextureScale("_Noise", {3.0f, 1.0f});
    LineRenderer& line = scene.CreateObject("beam").AddComponent<LineRenderer>();
    line.material = beam; line.width = 0.3f;
    line.points = {{1.6f, 0.4f, 0.2f}, {1.2f, 0.6f, -0.3f}, {1.5f, 0.5f, -0.8f}, {1.1f, 0.7f, -1.2f}, {0.6f, 0.6f, -1.5f}};
    LineRenderer& aim = scene.CreateObject("aim").AddComponent<LineRenderer>();
    aim.width = 0.05f; aim.color = {1, 1, 1, 0.7f};
    // 49 points for 48 segments: the last angle is a full turn, which brings the line back to its
    // first point and closes the circle.
    for (int k = 0; k <= 48; ++k) { float a = 6.2831853f * float(k) / 48.0f; aim.points.push_back({2.6f * std::cos(a), 0.03f, 2.6f * std::sin(a)}); }
    run.StepFrames(6);
    window->BeginFrame(0, 0, 0);
    renderer->Render(scene, 540, 960);
    ASSERT_TRUE(window->SaveScreenshot("/tmp/shots/close.png", error)) << error;
    window->EndFrame();
    std::printf("calls %d tris %d\n", renderer->stats().drawCalls, renderer->stats().triangles);
    // Destroys the renderer while the window and the scene still exist. Left to scope exit, the
    // engine declared after it would go first.
    renderer.reset();
}
}
