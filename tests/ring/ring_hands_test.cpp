// Inserting, swapping and dragging gears, the ring's rotation step and the camera fit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/inject/container.h"
#include "platform/input/pointer_event.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/scene/find_object.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "ring/camera_controller.h"
#include "ring/gear.h"
#include "ring/main_gear_hook_controller.h"
#include "ring/playfield_controller.h"
#include "support/gear_table.h"
#include "support/test_engine.h"
#include "units/game_unit.h"

namespace gw {
namespace {

// A ring on the ground seen by the game's camera; every gear has a model child.
class HandsTest : public ::testing::Test {
protected:
    // Worn by the gear templates and tested by the main gear's hook, which ignores colliders on
    // other layers.
    static constexpr int kGearLayer = 8;

    HandsTest()
        : table(8, [](GameObject& root) {
              // The model has to be the first child: the rotation step turns that child and not
              // the gear's root, and the tests read it with GetChild(0).
              root.scene().CreateObject("Model", &root.transform());
              root.SetLayer(kGearLayer);
              root.AddComponent<SphereCollider>(0.6f);
          }) {
        // The name is registered before the engine is built, so it exists when the scene's
        // components start.
        Layers::SetName(kGearLayer, "Gear");
        run = std::make_unique<test::TestEngine>(
            [this](Scene& s) {
                GameObject& eye = s.CreateObject("Main Camera");
                eye.SetTag("MainCamera");
                eye.transform().SetPosition({0.0f, 14.0f, -9.0f});
                eye.transform().LookAt({0.0f, 0.0f, 0.0f});
                eye.AddComponent<Camera>();
                CameraController& fit = eye.AddComponent<CameraController>();
                // The ring size up to which the view is not widened. The camera test counts its
                // steps from this 4.
                fit.minAmountOfUnits = 4.0f;
                auto& controller = s.CreateObject("Game").AddComponent<GameController>();
                auto& playfield = s.CreateObject("Playfield").AddComponent<PlayfieldController>();
                playfield.gears = table.templates;
                playfield.slotParent = Handle<GameObject>(s.CreateObject("Slots"));
                // Puts the ring on the plane y = 0, so slot positions and the expected points
                // share that height.
                playfield.gearPositionY = 0.0f;
                s.container().BindInstance(controller);
                s.container().BindInstance(playfield);
            },
            test::RecordingEvents());
        ring = FindObjectOfType<PlayfieldController>(run->scene());
        camera = FindObjectOfType<Camera>(run->scene());
        run->Step();
    }

    // The first gear is the main gear, so it takes slot 0, which the rotation tests count from.
    void Fill(int count) {
        for (int i = 0; i < count; ++i) ring->AddNewGear(i == 0 ? "mainGear" : "gear1", false);
        Settle();
    }
    // Waits from the current time, long enough for ring moves, insert flights and rotation steps
    // to end before positions and angles are read.
    void Settle() { run->RunUntil(run->engine.clock().time + 1.5); }
    std::vector<Gear*> Order() {
        std::vector<Gear*> out;
        for (const Handle<Gear>& g : ring->currentGears) out.push_back(g.Get());
        return out;
    }
    // The layout formula for slot i of the ring as it is now.
    glm::vec3 Slot(int i) {
        // Slots are spread evenly from +x towards +z: with four gears slot 1 is at 90 degrees, at
        // x 0 and z r. The ring must not be empty, as the count is a divisor.
        const float theta = 6.2831855f / static_cast<float>(ring->currentGears.size()) * static_cast<float>(i);
        const float r = ring->CalculateRadius();
        return {r * std::cos(theta), ring->gearPositionY, r * std::sin(theta)};
    }
    PointerEventData At(glm::vec3 world) {
        PointerEventData data;
        // Lets tests name a world point and still go through the real pointer path: the point
        // becomes a pixel here and the gear turns it back into a world position. The depth is
        // dropped.
        data.position = glm::vec2(camera->WorldToScreenPoint(world));
        return data;
    }
    std::size_t Count(const std::string& needle) { return run->EventsWith(needle).size(); }

    test::GearTable table;
    std::unique_ptr<test::TestEngine> run;
    PlayfieldController* ring = nullptr;
    Camera* camera = nullptr;
};

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance between the
// points.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(HandsTest, InsertIndexPicksTheNearestGapAndTheClosingGapMeansOne) {
    Fill(4);  // slots at 0, 90, 180 and 270 degrees
    GameObject& probe = run->scene().CreateObject("Probe");
    Gear& newcomer = probe.AddComponent<Gear>();
    const float r = ring->CalculateRadius();
    struct Case {
        float degrees;
        // A gap's index is that of the gear after it: 45 degrees lies between slots 0 and 1 and
        // gives 1. The gap from slot 3 back to slot 0 gives 1 as well, not 4.
        int index;
    } cases[] = {{45, 1}, {135, 2}, {225, 3}, {315, 1}};
    for (const Case& c : cases) {
        const float a = c.degrees * 0.017453292f;
        // Places the probe on the ring's circle at the middle of a gap, so one gap is clearly the
        // nearest.
        probe.transform().SetPosition({r * std::cos(a), 0.0f, r * std::sin(a)});
        EXPECT_EQ(ring->GetInsertIndex(newcomer), c.index) << c.degrees << " degrees";
    }
}

TEST_F(HandsTest, InsertIndexOfSmallRingsAppends) {
    GameObject& probe = run->scene().CreateObject("Probe");
    Gear& newcomer = probe.AddComponent<Gear>();
    const int expected[] = {0, 1, 1};  // two gears: the first gap wins
    for (int n = 0; n < 3; ++n) {
        // Clears the list directly so each size is built from nothing, with none of the effects of
        // removing gears.
        ring->currentGears.clear();
        for (int i = 0; i < n; ++i) ring->AddNewGear("gear1", false);
        Settle();
        EXPECT_EQ(ring->GetInsertIndex(newcomer), expected[n]) << n << " gears";
    }
}

TEST_F(HandsTest, InsertedGearFliesInToItsSlotAndTheOthersKeepTheirCyclicOrder) {
    Fill(4);
    const std::vector<Gear*> before = Order();
    const int updates = static_cast<int>(Count("OnUpdateCircleEventHandler"));
    // Takes a template, not a gear. Its title gear2 is unlike the gear1 and mainGear already
    // there, which is how the new gear is found below.
    ring->InsertGearIntoCircle(*table.templates[2]);
    ASSERT_EQ(ring->currentGears.size(), 5u);
    const auto logged = run->EventsWith("gear_inserted");
    ASSERT_EQ(logged.size(), 1u);
    int index = -1;
    for (int i = 0; i < 5; ++i) {
        if (ring->currentGears[static_cast<std::size_t>(i)]->title == "gear2") index = i;
    }
    // At least 1, so the main gear keeps slot 0. It is fatal because the index is used to read the
    // ring next.
    ASSERT_GE(index, 1);
    EXPECT_NE(logged[0].find("\"slot\":" + std::to_string(index)), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("\"title\":\"gear2\""), std::string::npos) << logged[0];
    Gear& added = *ring->currentGears[static_cast<std::size_t>(index)];
    // Read before any frame runs. The radius already counts the fifth gear, so the distance is
    // 2.7162 + 6 = 8.7162.
    EXPECT_NEAR(glm::length(added.transform().position()), ring->CalculateRadius() + 6.0f, 1e-3f) << "starts outside";
    EXPECT_NEAR(added.transform().localScale().x, 0.1f, 1e-5f);
    EXPECT_EQ(static_cast<int>(Count("OnUpdateCircleEventHandler")), updates + 1);

    std::vector<Gear*> rest;
    for (Gear* g : Order()) {
        if (g != &added) rest.push_back(g);
    }
    // Without the newcomer the list must match the old one exactly: insertion shifts gears along
    // but does not reorder them.
    EXPECT_EQ(rest, before);
    Settle();
    EXPECT_NEAR(added.transform().localScale().x, 1.0f, 1e-4f);
    for (int i = 0; i < 5; ++i) {
        ExpectNear(ring->currentGears[static_cast<std::size_t>(i)]->transform().position(), Slot(i), 1e-3f,
                   "slot " + std::to_string(i));
    }
}

TEST_F(HandsTest, ClosestGearIsWithinSwapReachAndTheEarlierWinsTies) {
    Fill(3);
    GameObject& probe = run->scene().CreateObject("Probe");
    Gear& held = probe.AddComponent<Gear>();
    // Brought to the centre so the distance to it is simply the length of the probe's position.
    ring->currentGears[1]->transform().SetPosition(glm::vec3(0.0f));  // the others are a radius away
    struct Case {
        glm::vec3 at;
        // The reach is 0.5 and excludes the limit itself: 0.4999 is found and 0.5 is not. The
        // point (0.3, 0.4, 0) is also exactly 0.5 away, which shows that height counts.
        bool found;
    } cases[] = {{{0.0f, 0.175f, 0.0f}, true},
                 {{0.4999f, 0.0f, 0.0f}, true},
                 {{0.0f, 0.0f, 0.5f}, false},
                 {{0.3f, 0.4f, 0.0f}, false},
                 {{2.0f, 0.0f, 0.0f}, false}};
    for (const Case& c : cases) {
        probe.transform().SetPosition(c.at);
        EXPECT_EQ(ring->GetClosestGear(held), c.found ? ring->currentGears[1].Get() : nullptr) << c.at.x << c.at.y;
    }
    // Halfway between two gears put side by side: the earlier one.
    ring->currentGears[2]->transform().SetPosition({0.4f, 0.0f, 0.0f});
    probe.transform().SetPosition({0.2f, 0.0f, 0.0f});
    EXPECT_EQ(ring->GetClosestGear(held), ring->currentGears[1].Get());
    // Gear 1 is at distance 0 from itself, so it has to be skipped. Gear 2 is 0.4 away and within
    // reach.
    EXPECT_EQ(ring->GetClosestGear(*ring->currentGears[1]), ring->currentGears[2].Get()) << "never itself";
    EXPECT_EQ(ring->GetClosestGearToPosition({0.2f, 0.0f, 0.0f}), ring->currentGears[1].Get()) << "ties: the earlier";
    // Gear 0 is at x 2.5252 and so the nearest, although more than 37 units away. Unlike the
    // search for a held gear, this one returns null for an empty ring alone.
    EXPECT_EQ(ring->GetClosestGearToPosition({40.0f, 0.0f, 0.0f}), ring->currentGears[0].Get()) << "no reach limit";
    ring->currentGears.clear();
    EXPECT_EQ(ring->GetClosestGearToPosition(glm::vec3(0.0f)), nullptr);
}

TEST_F(HandsTest, SwapMovesOnlyTheTargetAndIsRefusedWhileItIsStillMoving) {
    Fill(4);
    std::vector<Gear*> g = Order();
    const glm::vec3 slot1 = Slot(1);
    const float radius = ring->CalculateRadius();
    const int updates = static_cast<int>(Count("OnUpdateCircleEventHandler"));
    int targetEnds = 0;
    // The target's own unit must report a drag end, although nobody dragged it, as it is sent to
    // another slot.
    Subscription ends = g[3]->gameUnit->OnEndDragEventHandler.Subscribe([&] { ++targetEnds; });

    // The first gear is the dragged one and the second the target. They trade places in the list
    // at once, while the target's move takes time.
    ring->SwapGears(*g[1], *g[3]);
    EXPECT_EQ(Order(), (std::vector<Gear*>{g[0], g[3], g[2], g[1]}));
    EXPECT_TRUE(g[3]->isSwaping);
    EXPECT_EQ(targetEnds, 1);
    ring->SwapGears(*g[2], *g[3]);  // still on its way
    EXPECT_EQ(Order(), (std::vector<Gear*>{g[0], g[3], g[2], g[1]}));

    GameObject& stray = run->scene().CreateObject("Stray");
    // A gear that is not on the ring has no slot to trade, so the order must stay as it was.
    ring->SwapGears(stray.AddComponent<Gear>(), *g[2]);
    EXPECT_EQ(Order(), (std::vector<Gear*>{g[0], g[3], g[2], g[1]}));

    run->RunUntil(run->engine.clock().time + 0.35);
    EXPECT_FALSE(g[3]->isSwaping);
    ExpectNear(g[3]->transform().position(), slot1, 1e-3f, "target in the dragged gear's old slot");
    // Gear 1 now has slot 3 in the list but still stands where slot 1 is. Moving it is left to the
    // drag and the release.
    ExpectNear(g[1]->transform().position(), Slot(1), 1e-3f, "the dragged gear is not moved by the swap");
    EXPECT_FLOAT_EQ(ring->CalculateRadius(), radius);
    // A swap keeps the number of gears and so the radius, and it raises no circle update.
    EXPECT_EQ(static_cast<int>(Count("OnUpdateCircleEventHandler")), updates);
    // Three swaps were asked for. The refused two must leave no log line.
    EXPECT_EQ(Count("gear_swapped"), 1u);
}

TEST_F(HandsTest, DraggingOverAGearSwapsAtOnceAndTheReleaseFliesToTheNewSlot) {
    Fill(4);
    std::vector<Gear*> g = Order();
    GameController& game = *FindObjectOfType<GameController>(run->scene());
    std::vector<std::string> order;
    Subscription unitStart = g[1]->gameUnit->OnStartDragEventHandler.Subscribe([&] { order.push_back("unit start"); });
    Subscription sceneStart = game.OnStartDragEventHandler.Subscribe([&] { order.push_back("scene start"); });
    Subscription unitEnd = g[1]->gameUnit->OnEndDragEventHandler.Subscribe([&] { order.push_back("unit end"); });
    Subscription sceneEnd = game.OnEndDragEventHandler.Subscribe([&] { order.push_back("scene end"); });
    // Worked out before the drag so the pointer targets do not depend on later changes to the
    // ring.
    const glm::vec3 slot1 = Slot(1);
    const glm::vec3 slot3 = Slot(3);

    g[1]->OnPointerDown(At(slot1));
    EXPECT_FALSE(g[1]->isLanded());
    // The centre is 2.7003 from the slots, far beyond the 0.5 swap reach, so this drag moves the
    // gear and swaps nothing.
    g[1]->OnDrag(At(glm::vec3(0.0f)));
    EXPECT_NEAR(g[1]->transform().position().y, Gear::kDragHeight, 1e-5f) << "held just above the ground";
    EXPECT_EQ(Order(), g) << "the centre is out of everyone's reach";
    g[1]->OnDrag(At(slot3));
    EXPECT_EQ(Order(), (std::vector<Gear*>{g[0], g[3], g[2], g[1]}));
    run->StepFrames(5);
    // The held gear already owns slot 3 by now, so hovering there again must not swap the two
    // back.
    g[1]->OnDrag(At(slot3));
    g[1]->OnPointerUp(At(slot3));
    EXPECT_TRUE(g[1]->isLanded());
    // The unit's event comes before the scene's at both ends. There is one of each, so the swap in
    // the middle neither ends nor restarts the drag.
    EXPECT_EQ(order, (std::vector<std::string>{"unit start", "scene start", "unit end", "scene end"}));
    EXPECT_EQ(Count("drag_started"), 1u);
    EXPECT_EQ(Count("drag_ended"), 1u);
    // The log reports the slot the gear ends up with, 3, not the slot 1 it was picked up from.
    EXPECT_NE(run->EventsWith("drag_ended")[0].find("\"slot\":3"), std::string::npos);

    run->RunUntil(run->engine.clock().time + static_cast<double>(Gear::kReturnDuration) + 0.02);
    for (int i = 0; i < 4; ++i) {
        ExpectNear(ring->currentGears[static_cast<std::size_t>(i)]->transform().position(), Slot(i), 1e-3f,
                   "slot " + std::to_string(i));
    }
}

TEST_F(HandsTest, AHeldGearStaysInTheHandWhileTheRingIsLaidOutOrItsFlightRuns) {
    Fill(4);
    Gear& held = *ring->currentGears[2];
    held.OnPointerDown(At(Slot(2)));
    const glm::vec3 hand{0.3f, 0.0f, -0.4f};
    held.OnDrag(At(hand));
    // Adding a gear lays the whole ring out again and sends gears to new slots. The held one must
    // be left out, or it would slide from under the pointer.
    ring->AddNewGear("gear1", false);  // a re-layout while it is held
    run->RunUntil(run->engine.clock().time + 0.5);
    ExpectNear(held.transform().position(), {hand.x, Gear::kDragHeight, hand.z}, 2e-3f, "after a re-layout");

    held.OnPointerUp(At(hand));
    // Three frames in, the return flight is under way but not finished, so the next press catches
    // the gear in the air.
    run->StepFrames(3);
    held.OnPointerDown(At(held.transform().position()));  // caught again mid-flight
    const glm::vec3 caught = held.transform().position();
    run->RunUntil(run->engine.clock().time + 0.5);
    // Half a second would have been enough to finish the flight. Staying where it was caught shows
    // that the press cancelled it.
    ExpectNear(held.transform().position(), caught, 1e-4f, "the return flight let go");
    held.OnPointerUp(At(caught));
}

TEST_F(HandsTest, AGearOffTheRingFliesBackWhereItWasPickedUp) {
    Fill(2);
    Gear& held = *ring->currentGears[1];
    const glm::vec3 start = held.transform().position();
    held.OnPointerDown(At(start));
    held.OnDrag(At({-1.0f, 0.0f, -1.0f}));
    // Taken off the list behind the gear's back while held, so on release there is no slot to fly
    // to and the pick-up point has to serve.
    ring->currentGears.pop_back();
    held.OnPointerUp(At({-1.0f, 0.0f, -1.0f}));
    run->RunUntil(run->engine.clock().time + 0.35);
    ExpectNear(held.transform().position(), start, 1e-3f, "back where it was picked up");
}

// The model's angle after one step, for each ring slot from the main gear.
struct StepCase {
    const char* name;
    int gears;
    // Chooses the neighbour that turns against the main gear in a ring of three: slot 1 when
    // false, slot 2 when true. The main gear turns +60 either way.
    bool firstClockwise;
    // One angle per gear, indexed by slot, so its length must match the gear count.
    std::vector<float> angles;
};

class RotationStep : public HandsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(RotationStep, MeshingGearsTurnOppositeWays) {
    const StepCase& c = GetParam();
    Fill(c.gears);
    ring->RotateGearRenderer(c.firstClockwise);
    Settle();
    for (int i = 0; i < c.gears; ++i) {
        Gear& gear = *ring->currentGears[static_cast<std::size_t>(i)];
        EXPECT_NEAR(gear.modelAngle, c.angles[static_cast<std::size_t>(i)], 1e-3f) << "slot " << i;
        const glm::quat turn = gear.transform().GetChild(0).localRotation();
        const glm::quat expected = Gear::SpinAbout(c.angles[static_cast<std::size_t>(i)]);
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared: 1 means equal whichever sign came out.
        EXPECT_NEAR(std::fabs(glm::dot(turn, expected)), 1.0f, 1e-4f) << "model of slot " << i;
    }
    // One event for the whole ring per step, not one per gear, since units charge their cooldowns
    // from it.
    EXPECT_EQ(Count("OnGearsRotationEventHandler"), 1u);
    EXPECT_EQ(Count("ring_rotated"), 1u);
}

// Signs alternate round the ring. An even count closes without a clash, but with three gears two
// neighbours must turn alike: slots 2 and 0 when counting upwards, slots 0 and 1 when counting the
// other way.
INSTANTIATE_TEST_SUITE_P(Ring, RotationStep,
                         ::testing::Values(StepCase{"Two", 2, false, {60, -60}},
                                           StepCase{"ThreeTouchingTheNext", 3, false, {60, -60, 60}},
                                           StepCase{"ThreeTouchingThePrevious", 3, true, {60, 60, -60}},
                                           StepCase{"Four", 4, false, {60, -60, 60, -60}}),
                         [](const ::testing::TestParamInfo<StepCase>& step) { return std::string(step.param.name); });

TEST_F(HandsTest, SevenStepsTurnTheMainGearFourHundredAndTwentyDegrees) {
    Fill(2);
    for (int i = 0; i < 7; ++i) {
        ring->RotateGearRenderer(false);
        Settle();
    }
    // The angle keeps adding up and is not wrapped at 360: 7 x 60 = 420.
    EXPECT_NEAR(ring->currentGears[0]->modelAngle, 420.0f, 1e-3f);
    EXPECT_NEAR(ring->currentGears[1]->modelAngle, -420.0f, 1e-3f);
    EXPECT_NE(run->EventsWith("ring_rotated").back().find("\"step\":7"), std::string::npos);
}

TEST_F(HandsTest, AStepDuringAStepSnapsToTheNextMultipleOfSixty) {
    Fill(2);
    Gear& main = *ring->currentGears[0];
    struct Case {
        float from;
        float delta;
        // The sum is rounded to a multiple of 60: 45 + 60 = 105 goes to 120. Halfway sums go to
        // the even multiple, so 150 + 60 = 210, or 3.5 steps, goes up to 240, and 210 + 60 = 270,
        // or 4.5 steps, goes down to 240.
        float to;
    } cases[] = {{45, 60, 120}, {330, 60, 360}, {0, -60, -60}, {150, 60, 240}, {210, 60, 240}};
    for (const Case& c : cases) {
        // Set directly to stand for a gear caught partway through a turn.
        main.modelAngle = c.from;
        ring->RotateGearWithSnap(main, c.delta, {});
        Settle();
        EXPECT_NEAR(main.modelAngle, c.to, 1e-3f) << c.from << " + " << c.delta;
    }
}

TEST_F(HandsTest, AHeldGearKeepsItsPlaceInTheAlternationButDoesNotTurn) {
    Fill(4);
    Gear& held = *ring->currentGears[1];
    held.OnPointerDown(At(Slot(1)));
    ring->RotateGearRenderer(false);
    Settle();
    // Slot 2 still turns +60, as if slot 1 had turned -60 between them. Skipping the held gear in
    // the count would flip the signs after it.
    const float expected[] = {60, 0, 60, -60};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(ring->currentGears[static_cast<std::size_t>(i)]->modelAngle, expected[i], 1e-3f) << "slot " << i;
    }
    held.OnPointerUp(At(Slot(1)));
}

TEST_F(HandsTest, WithoutAMainGearTheStepDoesNothing) {
    // None of these has the title mainGear, so the step has no gear to count from and must return
    // without an event in the log.
    for (int i = 0; i < 3; ++i) ring->AddNewGear("gear1", false);
    Settle();
    ring->RotateGearRenderer(false);
    Settle();
    for (const Handle<Gear>& g : ring->currentGears) EXPECT_EQ(g->modelAngle, 0.0f);
    EXPECT_EQ(Count("ring_rotated"), 0u);
}

TEST_F(HandsTest, TheHookTurnsTheTouchedNeighbourAgainstTheMainGear) {
    Fill(3);
    MainGearHookController& hook = run->scene().CreateObject("Hook").AddComponent<MainGearHookController>();
    hook.playfieldController = Handle<PlayfieldController>(ring);
    ring->currentGears[1]->transform().SetPosition({-1.0f, 0.0f, 2.0f});  // mirrored: exact ties
    ring->currentGears[2]->transform().SetPosition({-1.0f, 0.0f, -2.0f});
    GameObject& middle = run->scene().CreateObject("Middle");  // as far from both neighbours
    middle.SetLayer(kGearLayer);
    // Both neighbours are sqrt(16 + 4) = 4.472 away, so the toucher is nearer to neither.
    middle.transform().SetPosition({-5.0f, 0.0f, 0.0f});
    GameObject& enemy = run->scene().CreateObject("Enemy");
    // Stands exactly where gear 1 does but not on the gear layer, so a step here would mean the
    // hook went by position alone.
    enemy.transform().SetPosition(ring->currentGears[1]->transform().position());
    struct Case {
        const char* name;
        Collider* toucher;
        std::vector<float> turn;  // this step's turn of slots 0, 1, 2; empty for no step
    } cases[] = {
        {"next", ring->currentGears[1]->gameObject().GetComponent<Collider>(), {60, -60, 60}},
        {"previous", ring->currentGears[2]->gameObject().GetComponent<Collider>(), {60, 60, -60}},
        {"tie", &middle.AddComponent<SphereCollider>(0.1f), {60, 60, -60}},
        {"itself", ring->currentGears[0]->gameObject().GetComponent<Collider>(), {}},
        {"off the layer", &enemy.AddComponent<SphereCollider>(0.1f), {}},
    };
    for (const Case& c : cases) {
        // Angles add up from case to case, so the turn is measured as a difference from the values
        // before the touch.
        std::vector<float> before;
        for (const Handle<Gear>& g : ring->currentGears) before.push_back(g->modelAngle);
        const std::size_t steps = Count("ring_rotated");
        const std::size_t sounds = Count("mainGearHit");
        // Called directly with the collider, so the cases do not depend on the physics finding an
        // overlap.
        hook.OnTriggerEnter(*c.toucher);
        Settle();
        EXPECT_EQ(Count("ring_rotated"), steps + (c.turn.empty() ? 0u : 1u)) << c.name;
        EXPECT_EQ(Count("mainGearHit"), sounds) << "no sound catalogue in this scene";
        for (std::size_t i = 0; i < 3; ++i) {
            const float turned = ring->currentGears[i]->modelAngle - before[i];
            EXPECT_NEAR(turned, c.turn.empty() ? 0.0f : c.turn[i], 1e-3f) << c.name << ", slot " << i;
        }
    }
}

TEST_F(HandsTest, HookReachIsTheNeighbourDistanceOfTheRingAsItIs) {
    struct Case {
        int gears;
        // The distance is the chord between adjacent slots, 2r x sin(180 / n degrees). For four
        // gears that is 2 x 2.7003 x 0.7071 = 3.8188. A single gear has no neighbour and gives 0.
        float reach;
    } cases[] = {{1, 0.0f}, {2, 4.8276f}, {4, 3.8188f}, {12, 1.9250f}};
    for (const Case& c : cases) {
        ring->currentGears.clear();
        for (int i = 0; i < c.gears; ++i) ring->AddNewGear("gear1", false);
        // Read with no frame in between, while the gears are still on their way, so the value must
        // come from the count and not from where they stand.
        EXPECT_NEAR(ring->NeighbourDistance(), c.reach, 1e-3f) << c.gears << " gears";
    }
}

TEST_F(HandsTest, CameraWidensPastTheThresholdAndNeverNarrowsBelowIt) {
    struct Case {
        int gears;
        // Half a degree per gear above four: eight gears give 60 + 4 x 0.5 = 62. At four or fewer
        // the view keeps its last value, so after a ring of five it stays at 60.5.
        float fov;
    } cases[] = {{4, 60.0f}, {5, 60.5f}, {8, 62.0f}, {6, 61.0f}, {5, 60.5f}, {4, 60.5f}, {2, 60.5f}};
    // The cases run in order on one ring and each starts from the view the previous one left, so
    // reordering them changes the expected numbers.
    for (const Case& c : cases) {
        while (static_cast<int>(ring->currentGears.size()) < c.gears) ring->AddNewGear("gear1", false);
        while (static_cast<int>(ring->currentGears.size()) > c.gears) ring->RemoveGear(*ring->currentGears.back());
        // The view changes over time after a ring change, so it is read once it has come to rest.
        Settle();
        EXPECT_NEAR(camera->fieldOfView, c.fov, 1e-3f) << c.gears << " gears";
    }
}

}  // namespace
}  // namespace gw
