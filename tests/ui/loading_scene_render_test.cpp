// The loading scene on screen: its bar fills from the left as the controller advances it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/art/ui_sprites.h"
#include "content/scenes/scenes.h"
#include "platform/app/window.h"
#include "platform/ui/ui_renderer.h"
#include "support/test_engine.h"

namespace gw {
namespace {

TEST(LoadingSceneRender, TheBarFillsFromTheLeftUnderTheLabel) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    const auto window = Window::Open(WindowSettings{}, error);
    ASSERT_NE(window, nullptr) << error;
    const auto sprites = MakeUiSprites();
    const auto renderer = UiRenderer::Create(sprites.get(), error);
    ASSERT_NE(renderer, nullptr) << error;
    test::TestEngine run(&BuildLoadingScene);
    run.engine.scenes().Register({1, "Next", [](Scene&) {}});
    run.RunUntil(1.0);  // half of the two-second load

    const int w = window->DrawableWidth();
    const int h = window->DrawableHeight();
    window->BeginFrame(0.0f, 0.0f, 0.0f);
    renderer->Render(run.scene(), w, h);
    const std::vector<std::uint8_t> rgba = window->ReadPixels(0, 0, w, h, error);
    window->EndFrame();
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(w * h * 4)) << error;
    // From the lower left, as the canvas maps it; the rows read back run top first.
    const auto at = [&](int x, int y) {
        const auto i = static_cast<std::size_t>(((h - 1 - y) * w + x) * 4);
        return std::array<std::uint8_t, 4>{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    };
    const auto gold = [&](int x, int y) {
        const auto p = at(x, y);
        return p[0] > 170 && p[0] > p[1] && p[1] > p[2] + 60;
    };

    // The bar spans canvas x -360..360 at y -340: pixels 90..450 around row 310.
    int goldLeft = 0;
    int goldRight = 0;
    for (int x = 110; x < 250; ++x) goldLeft += gold(x, 310) ? 1 : 0;
    for (int x = 290; x < 440; ++x) goldRight += gold(x, 310) ? 1 : 0;
    EXPECT_EQ(goldLeft, 140) << "the filled half";
    EXPECT_EQ(goldRight, 0) << "the empty half shows the track";
    const auto track = at(360, 310);
    EXPECT_GT(track[0] + track[1] + track[2], 60) << "the track is drawn";

    // "Loading" sits above the bar: light pixels between it and the logo.
    int label = 0;
    for (int y = 330; y < 390; ++y) {
        for (int x = 150; x < 400; ++x) label += at(x, y)[2] > 150 ? 1 : 0;
    }
    EXPECT_GT(label, 200);
    EXPECT_EQ(renderer->stats().drawCalls, 1);
}

}  // namespace
}  // namespace gw
