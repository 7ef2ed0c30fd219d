// The real play scene's ring in the player's hands: a scripted drag and the hook's steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "support/play_scene.h"
#include "units/enemy_vision_visualizer_mesh.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

class RingPlayTest : public ::testing::Test {
protected:
    RingPlayTest() { play.run.Step(); }

    std::vector<std::string> Lines(const std::string& needle) { return play.run.EventsWith(needle); }
    static std::string Field(const std::string& line, const std::string& key) {
        const std::size_t at = line.find("\"" + key + "\":");
        if (at == std::string::npos) return {};
        const std::size_t from = at + key.size() + 3;
        return line.substr(from, line.find_first_of(",}", from) - from);
    }
    void RunScript(const std::string& text) {
        std::string error;
        auto script = Script::Parse(text, play.run.engine.scriptActions(), error);
        ASSERT_TRUE(script) << error;
        play.run.engine.SetScript(std::move(*script));
    }
    void ResizeRing(int gears) {
        PlayfieldController& ring = play.Find<PlayfieldController>();
        while (static_cast<int>(ring.currentGears.size()) < gears) ring.AddNewGear("meleeGear", false);
        while (static_cast<int>(ring.currentGears.size()) > gears) {
            Gear& last = *ring.currentGears.back();
            play.run.scene().Destroy(last.gameObject());  // as a gear's death does
            ring.RemoveGear(last);
        }
    }

    test::TempDir dir;
    test::PlaySceneRun play{test::TutorialSeen(dir)};
};

TEST_F(RingPlayTest, DragGearSwapsTwoSlotsThroughThePointerAndEveryGearLandsInItsSlot) {
    PlayfieldController& ring = play.Find<PlayfieldController>();
    play.run.RunUntil(0.9);
    std::vector<Gear*> before;
    for (const Handle<Gear>& g : ring.currentGears) before.push_back(g.Get());
    RunScript("at 1 drag-gear 1 3\n");
    EnemyVisionVisualizerMesh* vision = before[1]->gameObject().GetComponent<EnemyVisionVisualizerMesh>();
    ASSERT_NE(vision, nullptr);
    int heldFrames = 0;
    while (Lines("drag_ended").empty() && play.run.engine.clock().time < 3.0) {
        play.run.Step();
        if (!Lines("drag_started").empty() && Lines("drag_ended").empty()) {
            ++heldFrames;
            EXPECT_TRUE(vision->IsVisionVisible()) << "shown while held";
            if (heldFrames > 1) {
                EXPECT_NEAR(before[1]->transform().position().y, Gear::kDragHeight, 1e-4f) << "lifted";
            }
        }
    }
    EXPECT_GE(heldFrames, 5) << "moved over several frames";
    EXPECT_FALSE(vision->IsVisionVisible()) << "hidden on release";
    const double released = play.run.engine.clock().time;

    const auto events = play.run.Events();
    int started = -1, swapped = -1, ended = -1, swaps = 0, circleBetween = 0;
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        const std::string& line = events[static_cast<std::size_t>(i)];
        if (line.find("drag_started") != std::string::npos) started = i;
        if (line.find("gear_swapped") != std::string::npos) swapped = i, ++swaps;
        if (line.find("drag_ended") != std::string::npos) ended = i;
        if (started >= 0 && ended < 0 && line.find("OnUpdateCircleEventHandler") != std::string::npos) ++circleBetween;
    }
    ASSERT_GE(started, 0);
    ASSERT_GE(ended, 0);
    EXPECT_EQ(Lines("drag_started").size(), 1u);
    EXPECT_EQ(swaps, 1);
    EXPECT_LT(started, swapped);
    EXPECT_LT(swapped, ended);
    EXPECT_EQ(circleBetween, 0);
    EXPECT_EQ(Field(events[static_cast<std::size_t>(started)], "slot"), "1");
    EXPECT_EQ(Field(events[static_cast<std::size_t>(swapped)], "a"), "1");
    EXPECT_EQ(Field(events[static_cast<std::size_t>(swapped)], "b"), "3");
    EXPECT_EQ(Field(events[static_cast<std::size_t>(ended)], "slot"), "3");
    EXPECT_EQ(ring.currentGears[1].Get(), before[3]);
    EXPECT_EQ(ring.currentGears[3].Get(), before[1]);

    play.run.RunUntil(released + 0.3 + 1.0 / 60.0);
    const float r = ring.CalculateRadius();
    for (std::size_t i = 0; i < ring.currentGears.size(); ++i) {
        const float theta = 6.2831855f / static_cast<float>(ring.currentGears.size()) * static_cast<float>(i);
        const glm::vec3 p = ring.currentGears[i]->transform().position();
        EXPECT_NEAR(p.x, r * std::cos(theta), 1e-3f) << "slot " << i;
        EXPECT_NEAR(p.y, 0.0f, 1e-3f) << "slot " << i << " rests on the ground";
        EXPECT_NEAR(p.z, r * std::sin(theta), 1e-3f) << "slot " << i;
    }
}

TEST_F(RingPlayTest, DragGearToASlotTheRingDoesNotHaveIsRefused) {
    RunScript("at 0.5 drag-gear 1 9\n");
    play.run.RunUntil(1.5);
    EXPECT_TRUE(Lines("drag_started").empty());
}

// Steps in two turns of the hook: one neighbour for a ring of two, two otherwise.
class RingSteps : public RingPlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(RingSteps, TheHookStepsTheRingOncePerNeighbourWithTheHitSound) {
    const int gears = GetParam();
    ResizeRing(gears);
    play.run.RunUntil(1.0);
    const std::size_t before = Lines("ring_rotated").size();
    const double from = play.run.engine.clock().time;
    const GameUnit* mainUnit = play.Find<PlayfieldController>().currentGears[0]->gameUnit.Get();
    ASSERT_NE(mainUnit, nullptr);
    play.run.RunUntil(from + 2.0 * 360.0 / static_cast<double>(mainUnit->charachterModel->movementSpeed));  // two turns
    const auto steps = Lines("ring_rotated");
    const int taken = static_cast<int>(steps.size() - before);
    const int perTurn = gears == 2 ? 1 : 2;
    EXPECT_GE(taken, 2 * perTurn - 1) << gears << " gears";
    EXPECT_LE(taken, 2 * perTurn + 1) << gears << " gears";
    // The hook's claw sweeps the circle through the main gear's neighbours, not the gears beyond.
    PlayfieldController& ring = play.Find<PlayfieldController>();
    GameObject& main = ring.currentGears[0]->gameObject();
    GameObject* turning = main.FindChild("TurningPart");
    GameObject* hook = turning ? turning->FindChild("Hook") : nullptr;
    ASSERT_NE(hook, nullptr);
    const glm::vec3 arm = hook->transform().position() - main.transform().position();
    EXPECT_NEAR(std::hypot(arm.x, arm.z), ring.NeighbourDistance(), 1e-3f);
    const auto hits = Lines(R"("clip":"mainGearHit")");
    for (std::size_t i = before; i < steps.size(); ++i) {
        EXPECT_EQ(Field(steps[i], "gears"), std::to_string(gears));
        bool sounded = false;
        for (const std::string& hit : hits) sounded = sounded || Field(hit, "frame") == Field(steps[i], "frame");
        EXPECT_TRUE(sounded) << steps[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Ring, RingSteps, ::testing::Values(2, 3, 4, 8, 11, 12));

TEST_F(RingPlayTest, BetweenWavesTheRingStandsStill) {
    play.run.RunUntil(1.0);
    play.Find<GameController>().OnWaveFinishEventHandler.Raise();
    play.run.RunUntil(1.3);  // the arm swings back to rest, and may touch a gear on the way
    GameObject* turning = play.Find<PlayfieldController>().currentGears[0]->gameObject().FindChild("TurningPart");
    ASSERT_NE(turning, nullptr);
    EXPECT_NEAR(std::fabs(turning->transform().rotation().w), 1.0f, 1e-4f) << "at rest at rotation zero";
    const std::size_t before = Lines("ring_rotated").size();
    play.run.RunUntil(6.0);
    EXPECT_EQ(Lines("ring_rotated").size(), before);
}

TEST_F(RingPlayTest, ABoughtGearJoinsBetweenNeighboursAndTheCameraFollows) {
    PlayfieldController& ring = play.Find<PlayfieldController>();
    play.run.RunUntil(1.0);
    const float start = play.Find<Camera>().fieldOfView;
    ring.InsertGearIntoCircle(*ring.GetGearByTitle("rangeGear"));
    play.run.RunUntil(1.5);
    const auto inserted = Lines("gear_inserted");
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_NE(Field(inserted[0], "id"), "0") << "the new unit's own number";
    EXPECT_EQ(Field(inserted[0], "title"), "\"rangeGear\"");
    const int slot = std::stoi(Field(inserted[0], "slot"));
    EXPECT_GE(slot, 1);
    EXPECT_LE(slot, 4);
    EXPECT_EQ(ring.currentGears.size(), 5u);
    EXPECT_NEAR(play.Find<Camera>().fieldOfView, start + 0.5f, 1e-3f);
}

TEST_F(RingPlayTest, AGrowingRingWidensTheCamera) {
    const float start = play.Find<Camera>().fieldOfView;
    ResizeRing(8);
    play.run.RunUntil(1.0);
    EXPECT_NEAR(play.Find<Camera>().fieldOfView, start + 2.0f, 1e-3f);
    EXPECT_EQ(Field(Lines("camera_fov").back(), "target"), "62");
}

}  // namespace
}  // namespace gw
