// Enemies appear just outside the play camera's view, on the ground.
#include <gtest/gtest.h>

#include "levels/level_controller.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/test_engine.h"

namespace gw {
namespace {

TEST(SpawnPoints, EverySpawnIsOnTheGroundOutsideTheViewWhereItsViewportRayLands) {
    test::TestEngine run([](Scene& scene) {
        GameObject& camera = scene.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.transform().SetPosition({0.0f, 14.0f, -9.0f});  // as the play scene places it
        camera.transform().LookAt({0.0f, 0.0f, 0.0f});
        camera.AddComponent<Camera>();
        scene.CreateObject("LevelController").AddComponent<LevelController>();  // no level: it never starts one
    });
    LevelController& level = *FindObjectOfType<LevelController>(run.scene());
    const Camera& camera = *Camera::main(run.scene());
    int perEdge[4] = {};
    for (int i = 0; i < 2000; ++i) {
        glm::vec2 chosen;
        const glm::vec3 spawn = level.GetSpawnPositionOnCameraBorder(chosen);
        ASSERT_EQ(spawn.y, 0.0f);
        const glm::vec3 v = camera.WorldToViewportPoint(spawn);
        ASSERT_TRUE(v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f) << v.x << ", " << v.y;
        ASSERT_NEAR(v.x, chosen.x, 1e-3f);
        ASSERT_NEAR(v.y, chosen.y, 1e-3f);
        // Just beyond one edge, anywhere along it.
        const bool bottom = chosen.y == -0.05f, top = chosen.y == 1.05f;
        const bool left = chosen.x == -0.05f, right = chosen.x == 1.05f;
        ASSERT_TRUE(bottom || top || left || right);
        perEdge[bottom ? 0 : top ? 1 : left ? 2 : 3] += 1;
    }
    for (int count : perEdge) EXPECT_GT(count, 400) << "each edge about a quarter of the time";
}

}  // namespace
}  // namespace gw
