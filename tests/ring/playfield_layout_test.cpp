// Ring geometry, the starting ring, and removing gears.
#include <gtest/gtest.h>

#include <cmath>

#include "core/game_controller.h"
#include "platform/flow/tween.h"
#include "platform/inject/container.h"
#include "platform/inject/template.h"
#include "platform/scene/find_object.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "support/gear_table.h"
#include "support/test_engine.h"
#include "units/game_unit.h"

namespace gw {
namespace {

// A scene with a game controller, a ring controller and a table of plain gears.
class RingTest : public ::testing::Test {
protected:
    // The table must be ready before the engine, because the setup callback copies its templates
    // into the ring. Its size is a parameter since the starting draw depends on it.
    explicit RingTest(int tableSize = 8) : table(tableSize) {
        run = std::make_unique<test::TestEngine>(
            [this](Scene& s) {
                auto& controller = s.CreateObject("Game").AddComponent<GameController>();
                auto& playfield = s.CreateObject("Playfield").AddComponent<PlayfieldController>();
                playfield.gears = table.templates;
                playfield.slotParent = Handle<GameObject>(s.CreateObject("Slots"));
                s.container().BindInstance(controller);
                s.container().BindInstance(playfield);
            },
            test::RecordingEvents());
        ring = FindObjectOfType<PlayfieldController>(run->scene());
        game = FindObjectOfType<GameController>(run->scene());
    }

    // Counts since the start of the run, adds included, so tests compare with a count taken just
    // before the call.
    int CircleUpdates() { return static_cast<int>(run->EventsWith("OnUpdateCircleEventHandler").size()); }

    test::GearTable table;
    std::unique_ptr<test::TestEngine> run;
    PlayfieldController* ring = nullptr;
    GameController* game = nullptr;
};

TEST_F(RingTest, RadiusFollowsTheSpacingRule) {
    struct Case {
        int gears;
        // The radius grows unevenly with the count: going from 4 to 5 gears adds 0.0159, from 5 to
        // 6 adds 0.1432. An empty ring still has radius 2.
        float radius;
    } cases[] = {{0, 2.0f}, {1, 2.2069f}, {3, 2.5252f}, {4, 2.7003f}, {5, 2.7162f}, {6, 2.8594f}};
    for (const Case& c : cases) {
        // Empties the list directly, which avoids the circle updates and the defeat that removing
        // gears one by one would bring.
        ring->currentGears.clear();
        for (int i = 0; i < c.gears; ++i) ring->AddNewGear("gear1", false);
        EXPECT_NEAR(ring->CalculateRadius(), c.radius, 1e-4f) << c.gears << " gears";
    }
}

TEST_F(RingTest, OneGearSitsOnPlusXFacingOutward) {
    ring->AddNewGear("mainGear", false);
    // Gears move to their slots over time, so the position is read after the move has ended.
    run->RunUntil(0.5);
    Gear& gear = *ring->currentGears[0];
    EXPECT_NEAR(gear.transform().localPosition().x, 2.2069f, 1e-4f);
    EXPECT_NEAR(gear.transform().localPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(gear.transform().localPosition().z, 0.0f, 1e-4f);
    EXPECT_NEAR(gear.transform().eulerAngles().y, 90.0f, 0.01f);
}

TEST_F(RingTest, SlotYawTable) {
    struct Case {
        glm::vec3 slot;
        // Yaw is measured from +z towards +x and given in 0 to 360, so a slot on -x yields 270 and
        // not -90.
        float yaw;
    } cases[] = {{{1, 0, 0}, 90}, {{0, 0, 1}, 0}, {{-1, 0, 0}, 270}, {{0, 0, -1}, 180}};
    for (const Case& c : cases) EXPECT_NEAR(PlayfieldController::SlotYaw(c.slot), c.yaw, 1e-3f);
}

TEST_F(RingTest, StartingRingHasTheMainGearFirstAndOnlyDrawableKinds) {
    run->Step();
    ring->GenerateCircularGrid();
    // One main gear and three drawn ones. The table has eight templates, yet the draw reaches only
    // gear1 to gear3.
    ASSERT_EQ(ring->currentGears.size(), 4u);
    EXPECT_EQ(ring->currentGears[0]->title, "mainGear");
    for (std::size_t i = 1; i < 4; ++i) {
        const std::string& title = ring->currentGears[i]->title;
        EXPECT_TRUE(title == "gear1" || title == "gear2" || title == "gear3") << title;
    }
    run->RunUntil(1.0);
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec3 p = ring->currentGears[i]->transform().localPosition();
        EXPECT_NEAR(std::hypot(p.x, p.z), 2.7003f, 1e-3f) << "slot " << i;
        const float angle = std::atan2(p.z, p.x) * 57.29578f;
        // atan2 gives -180 to 180 degrees, so a full turn is added before the remainder: slot 3
        // comes out as -90 and becomes 270, its 3 x 90.
        EXPECT_NEAR(std::fmod(angle + 360.0f, 360.0f), 90.0f * static_cast<float>(i), 0.05f);
    }
}

TEST_F(RingTest, RemovingAGearClosesTheRingAndTheLastRemovalDefeats) {
    run->Step();
    ring->AddNewGear("mainGear", false);
    ring->AddNewGear("gear1", false);
    // Set by hand because a defeat clears it, which lets the flag show whether a removal ended the
    // level.
    game->isPlayingLevel = true;
    const int before = CircleUpdates();

    ring->RemoveGear(*ring->currentGears[1]);
    EXPECT_EQ(ring->currentGears.size(), 1u);
    EXPECT_EQ(CircleUpdates(), before + 1);
    EXPECT_TRUE(game->isPlayingLevel);

    ring->RemoveGear(*ring->currentGears[0]);
    EXPECT_EQ(CircleUpdates(), before + 2) << "the empty ring is laid out before the defeat";
    EXPECT_FALSE(game->isPlayingLevel);
    const auto events = run->Events();
    // The loop keeps the last match, which for the circle event is the layout of the empty ring.
    // Were no defeat logged, its index would stay 0 and the comparison would fail.
    std::size_t circle = 0, defeat = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].find("OnUpdateCircleEventHandler") != std::string::npos) circle = i;
        if (events[i].find("OnDefeatEventHandler") != std::string::npos) defeat = i;
    }
    EXPECT_LT(circle, defeat);
}

TEST_F(RingTest, RemovingAGearKeepsTheOthersInTheirOrder) {
    run->Step();
    for (const char* title : {"mainGear", "gear1", "gear2", "gear3"}) ring->AddNewGear(title, false);
    std::vector<Gear*> before;
    // Remembered as pointers because removal shifts the slots: the gear from slot 2 must be found
    // in slot 1 afterwards.
    for (const Handle<Gear>& g : ring->currentGears) before.push_back(g.Get());
    ring->RemoveGear(*before[1]);
    ASSERT_EQ(ring->currentGears.size(), 3u);
    EXPECT_EQ(ring->currentGears[0].Get(), before[0]);
    EXPECT_EQ(ring->currentGears[1].Get(), before[2]);
    EXPECT_EQ(ring->currentGears[2].Get(), before[3]);

    const int updates = CircleUpdates();
    ring->RemoveGear(*before[1]);  // no longer on the ring
    EXPECT_EQ(ring->currentGears.size(), 3u);
    EXPECT_EQ(CircleUpdates(), updates + 1) << "the ring is laid out anyway";
    run->RunUntil(1.0);
    // Three gears have radius 2.5252, so x is 2.5252 x cos 120 = -1.2626 and z is 2.5252 x sin 120
    // = 2.1869.
    EXPECT_NEAR(ring->currentGears[1]->transform().localPosition().x, -1.2626f, 1e-3f) << "slot 1 of 3 at 120 degrees";
    EXPECT_NEAR(ring->currentGears[1]->transform().localPosition().z, 2.1869f, 1e-3f);
}

TEST_F(RingTest, SlotPositionOfAGearOnTheRingIsItsSlotAndTurnsItToFaceOut) {
    run->Step();
    for (const char* title : {"mainGear", "gear1", "gear2"}) ring->AddNewGear(title, false);
    run->RunUntil(1.0);
    Gear& gear = *ring->currentGears[2];
    // Turned away from its slot's yaw so that the turn started by GetSlotPosition has a visible
    // effect.
    gear.transform().SetEulerAngles({0.0f, 10.0f, 0.0f});
    const std::size_t tweens = run->scene().tweens().Count();
    const glm::vec3 slot = ring->GetSlotPosition(gear);
    EXPECT_NEAR(slot.x, -1.2626f, 1e-3f);  // 240 degrees on a radius of 2.5252
    EXPECT_NEAR(slot.y, 1.0f, 1e-5f);
    EXPECT_NEAR(slot.z, -2.1869f, 1e-3f);
    // Asking for the position is not a pure query: for a gear on the ring it also starts one
    // tween, the turn checked below.
    EXPECT_EQ(run->scene().tweens().Count(), tweens + 1);
    run->RunUntil(run->engine.clock().time + 0.2);
    EXPECT_NEAR(gear.transform().eulerAngles().y, PlayfieldController::SlotYaw(slot), 0.05f);
}

TEST_F(RingTest, SlotPositionOfAGearOffTheRingIsWhereItStands) {
    GameObject& stray = run->scene().CreateObject("Stray");
    Gear& gear = stray.AddComponent<Gear>();
    stray.transform().SetPosition({5, 0, 5});
    const glm::vec3 p = ring->GetSlotPosition(gear);
    EXPECT_EQ(p, glm::vec3(5, 0, 5));
    // Off the ring there is no slot to face, so no turn is started.
    EXPECT_EQ(run->scene().tweens().Count(), 0u);
}

TEST_F(RingTest, TitleLookupReturnsTheFirstMatch) {
    // The lookup gives back the template itself, not a gear on the ring. An unknown title gives
    // null, which callers must handle.
    EXPECT_EQ(ring->GetGearByTitle("gear2"), table.templates[2]);
    EXPECT_EQ(ring->GetGearByTitle("nope"), nullptr);
}

class SixTemplateRing : public RingTest {
protected:
    // Six templates are mainGear and gear1 to gear5. The draw leaves out the last four, so gear1
    // is all that remains, where eight templates leave gear1 to gear3.
    SixTemplateRing() : RingTest(6) {}
};

TEST_F(SixTemplateRing, StartDrawsAlwaysPickTemplateOne) {
    run->Step();
    // Ten instead of the usual four gives more draws, so another template slipping in would be
    // likely to show.
    ring->gearsStartCount = 10;
    ring->GenerateCircularGrid();
    for (std::size_t i = 1; i < ring->currentGears.size(); ++i) EXPECT_EQ(ring->currentGears[i]->title, "gear1");
}

}  // namespace
}  // namespace gw
