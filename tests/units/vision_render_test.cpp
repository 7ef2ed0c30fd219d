// The vision cone and the close circle, drawn from where the play camera looks: both face it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/window.h"
#include "platform/base/screen.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/scene_renderer.h"
#include "platform/scene/find_object.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/test_engine.h"
#include "units/enemy_searcher.h"
#include "units/enemy_vision_visualizer_mesh.h"

namespace gw {
namespace {

// Renders one frame of a unit's vision display into a real window and judges it by pixel colour.
// The scene has a high camera behind the unit, a searcher that sets the ranges, and a visualizer
// with yellow for the cone and red for the circle. After the display is switched on and stepped,
// the frame is read back and three world points are projected to pixels and checked.
TEST(VisionRender, TheConeAndTheCircleBothShowFromThePlayCamera) {
    // The last argument 0 keeps a driver already set in the environment. This has to run before
    // the window opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    const auto window = Window::Open(WindowSettings{}, error);
    ASSERT_NE(window, nullptr) << error;
    const auto renderer = SceneRenderer::Create(error);
    ASSERT_NE(renderer, nullptr) << error;

    test::TestEngine run([](Scene& scene) {
        GameObject& camera = scene.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.transform().SetPosition({0.0f, 14.0f, -9.0f});
        camera.transform().LookAt({0.0f, 0.0f, 0.0f});
        camera.AddComponent<Camera>().backgroundColor = Color::Black();
        GameObject& gear = scene.CreateObject("Gear");
        gear.transform().SetPosition({0.0f, 1.0f, 0.0f});  // looking along +z, away from the camera
        EnemySearcher& searcher = gear.AddComponent<EnemySearcher>();
        searcher.viewDistance = 5.0f;
        searcher.endAngle = 60.0f;
        searcher.closeDetectionRadius = 2.0f;
        auto& vision = gear.AddComponent<EnemyVisionVisualizerMesh>();
        vision.visionMaterial = std::make_shared<Material>("Unlit");
        vision.visionColor = {1.0f, 1.0f, 0.0f, 0.8f};
        vision.closeColor = {1.0f, 0.0f, 0.0f, 0.8f};
    });
    run.StepFrames(2);
    auto& vision = *FindObjectOfType<EnemyVisionVisualizerMesh>(run.scene());
    vision.SetVisionVisible(true);
    run.Step();

    const int w = window->DrawableWidth();
    const int h = window->DrawableHeight();
    // The screen size must equal the drawable size, so that projected points land on the matching
    // pixels of the image read back.
    run.engine.screen() = Screen{w, h};
    window->BeginFrame(0.0f, 0.0f, 0.0f);
    renderer->Render(run.scene(), w, h);
    // The pixels are read before EndFrame, while the frame just drawn is still current.
    const std::vector<std::uint8_t> rgba = window->ReadPixels(0, 0, w, h, error);
    window->EndFrame();
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(w * h * 4)) << error;

    const Camera& camera = *Camera::main(run.scene());
    const auto at = [&](glm::vec3 world) {
        const glm::vec3 s = camera.WorldToScreenPoint(world);
        const int x = static_cast<int>(s.x);
        const int y = static_cast<int>(s.y);
        // Screen y counts up from the bottom, so it is flipped: with h = 100, y = 0 reads row 99.
        // Each pixel takes 4 bytes.
        const auto i = static_cast<std::size_t>(((h - 1 - y) * w + x) * 4);  // rows come top first
        return std::array<int, 3>{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    // The unit stands at y = 1 and the shapes are sampled 0.175 below it, at 0.825.
    const float drawnAt = 1.0f - 0.175f;
    const auto cone = at({0.0f, drawnAt, 4.0f});     // ahead, beyond the circle
    // About 1.58 from the unit, inside the circle's radius of 2.
    const auto circle = at({-1.5f, drawnAt, -0.5f});  // beside, outside the cone
    // About 4.12 away: past the circle and nearer than the view distance of 5, so only the cone's
    // angle keeps this point dark.
    const auto outside = at({-4.0f, drawnAt, -1.0f});
    // Alpha 0.8 over black gives about 204 for a full channel, well above 150, while the unused
    // channels stay near 0.
    EXPECT_GT(cone[0], 150);
    EXPECT_GT(cone[1], 150);
    EXPECT_LT(cone[2], 80) << "yellow";
    EXPECT_GT(circle[0], 150);
    EXPECT_LT(circle[1], 80) << "red";
    EXPECT_LT(outside[0] + outside[1] + outside[2], 30) << "nothing beyond either";
}

}  // namespace
}  // namespace gw
