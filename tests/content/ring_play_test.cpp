// The real play scene's ring in the player's hands: a scripted drag and the hook's steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/app/engine.h"
#include "platform/app/script.h"
#include "platform/input/pointer_input.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "ring/gear.h"
#include "ring/multiplier_gears_controller.h"
#include "ring/playfield_controller.h"
#include "ring/swap_preview.h"
#include "support/param_name.h"
#include "support/play_scene.h"
#include "units/enemy_searcher.h"
#include "units/enemy_vision_visualizer_mesh.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"
#include "units/multiplier.h"

namespace gw {
namespace {

// Drives the ring as a player would, through timed script lines that press, drag and tap, or by
// calling the ring's controller directly, and then checks event lines, gear positions and the swap
// preview. RunScript hands the engine its script before the clock reaches the script's times, and
// the test then steps until the effect is due. Positions, multiplier links and the camera settle
// some time after a change, so many checks wait before they read. RingSteps and RingPress reuse
// these helpers and add a parameter.
class RingPlayTest : public ::testing::Test {
protected:
    RingPlayTest() { play.run.Step(); }

    std::vector<std::string> Lines(const std::string& needle) { return play.run.EventsWith(needle); }
    // Returns the raw text after "key": up to the next comma or closing brace, or an empty string
    // if the key is absent. In {"slot":3} the key starts at 1, so the value starts at 1 + 4 + 3 =
    // 8 and the result is 3. A string value keeps its quotes, and one holding a comma would be cut
    // short.
    static std::string Field(const std::string& line, const std::string& key) {
        const std::size_t at = line.find("\"" + key + "\":");
        if (at == std::string::npos) return {};
        const std::size_t from = at + key.size() + 3;
        return line.substr(from, line.find_first_of(",}", from) - from);
    }
    void RunScript(const std::string& text) {
        std::string error;
        auto script = Script::Parse(text, play.run.engine.scriptActions(), error);
        // A failed assertion returns from this helper only; the test that called it carries on
        // without a script.
        ASSERT_TRUE(script) << error;
        play.run.engine.SetScript(std::move(*script));
    }
    void ResizeRing(int gears) {
        PlayfieldController& ring = play.Find<PlayfieldController>();
        while (static_cast<int>(ring.currentGears.size()) < gears) ring.AddNewGear("meleeGear", false);
        // Shrinks from the back, so the main gear in slot 0 stays for any size of one or more.
        // RemoveGear has to shorten currentGears, for that is what ends this loop.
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
    // Remembers who stood in each slot, since the swap changes currentGears itself.
    for (const Handle<Gear>& g : ring.currentGears) before.push_back(g.Get());
    RunScript("at 1 drag-gear 1 3\n");
    EnemyVisionVisualizerMesh* vision = before[1]->gameObject().GetComponent<EnemyVisionVisualizerMesh>();
    ASSERT_NE(vision, nullptr);
    int heldFrames = 0;
    // The time limit turns a drag that never ends into a failed check instead of an endless loop.
    while (Lines("drag_ended").empty() && play.run.engine.clock().time < 3.0) {
        play.run.Step();
        if (!Lines("drag_started").empty() && Lines("drag_ended").empty()) {
            ++heldFrames;
            EXPECT_TRUE(vision->IsVisionVisible()) << "shown while held";
            // The height is checked from the second held frame on; the first one only has to show
            // the range.
            if (heldFrames > 1) {
                EXPECT_NEAR(before[1]->transform().position().y, Gear::kDragHeight, 1e-4f) << "lifted";
            }
        }
    }
    EXPECT_GE(heldFrames, 5) << "moved over several frames";
    EXPECT_FALSE(vision->IsVisionVisible()) << "hidden on release";
    // The wait for the gears to settle is counted from here, not from the start of the drag.
    const double released = play.run.engine.clock().time;

    const auto events = play.run.Events();
    int started = -1, swapped = -1, ended = -1, swaps = 0, circleBetween = 0;
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        const std::string& line = events[static_cast<std::size_t>(i)];
        if (line.find("drag_started") != std::string::npos) started = i;
        if (line.find("gear_swapped") != std::string::npos) swapped = i, ++swaps;
        if (line.find("drag_ended") != std::string::npos) ended = i;
        // The line above has already updated ended, so this counts only circle updates that fall
        // after the drag starts and before it ends. The swap alone must not cause one; the ring
        // waits for the release.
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
    // The same two gears must have changed places: the one from slot 3 is now in slot 1, and the
    // dragged one in slot 3.
    EXPECT_EQ(ring.currentGears[1].Get(), before[3]);
    EXPECT_EQ(ring.currentGears[3].Get(), before[1]);

    // Gives the gears 0.3 seconds and one frame at 60 per second to reach their slots.
    play.run.RunUntil(released + 0.3 + 1.0 / 60.0);
    const float r = ring.CalculateRadius();
    for (std::size_t i = 0; i < ring.currentGears.size(); ++i) {
        // Slots divide the full circle evenly, starting on the x axis. With four gears slot 1 is
        // at 6.2831855 / 4 = 1.5708, which puts it at x = 0 and z = r.
        const float theta = 6.2831855f / static_cast<float>(ring.currentGears.size()) * static_cast<float>(i);
        const glm::vec3 p = ring.currentGears[i]->transform().position();
        EXPECT_NEAR(p.x, r * std::cos(theta), 1e-3f) << "slot " << i;
        EXPECT_NEAR(p.y, 0.0f, 1e-3f) << "slot " << i << " rests on the ground";
        EXPECT_NEAR(p.z, r * std::sin(theta), 1e-3f) << "slot " << i;
    }
}

TEST_F(RingPlayTest, DragGearToASlotTheRingDoesNotHaveIsRefused) {
    // The line must still parse, as RunScript asserts. The refusal comes when the action runs and
    // finds no slot 9.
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
    // Steps taken while the ring settled are not counted; the same number later serves as the
    // index of the first step to check.
    const std::size_t before = Lines("ring_rotated").size();
    const double from = play.run.engine.clock().time;
    const GameUnit* mainUnit = play.Find<PlayfieldController>().currentGears[0]->gameUnit.Get();
    ASSERT_NE(mainUnit, nullptr);
    // The main gear's movementSpeed is used as degrees per second, so 360 divided by it is the
    // time for one turn. At 180 the two turns take 4 seconds.
    play.run.RunUntil(from + 2.0 * 360.0 / static_cast<double>(mainUnit->charachterModel->movementSpeed));  // two turns
    const auto steps = Lines("ring_rotated");
    const int taken = static_cast<int>(steps.size() - before);
    const int perTurn = gears == 2 ? 1 : 2;
    // The window can open at any point of a turn, so one step more or less is allowed: 3 to 5 with
    // two neighbours, 1 to 3 in a ring of two.
    EXPECT_GE(taken, 2 * perTurn - 1) << gears << " gears";
    EXPECT_LE(taken, 2 * perTurn + 1) << gears << " gears";
    // The hook's claw sweeps the circle through the main gear's neighbours, not the gears beyond.
    PlayfieldController& ring = play.Find<PlayfieldController>();
    GameObject& main = ring.currentGears[0]->gameObject();
    GameObject* turning = main.FindChild("TurningPart");
    GameObject* hook = turning ? turning->FindChild("Hook") : nullptr;
    ASSERT_NE(hook, nullptr);
    const glm::vec3 arm = hook->transform().position() - main.transform().position();
    // Measured flat on the ground plane, so the height of the hook does not count.
    EXPECT_NEAR(std::hypot(arm.x, arm.z), ring.NeighbourDistance(), 1e-3f);
    const auto hits = Lines(R"("clip":"mainGearHit")");
    for (std::size_t i = before; i < steps.size(); ++i) {
        EXPECT_EQ(Field(steps[i], "gears"), std::to_string(gears));
        bool sounded = false;
        // Sound and step are matched by frame number, so a hit sound even one frame late would
        // fail.
        for (const std::string& hit : hits) sounded = sounded || Field(hit, "frame") == Field(steps[i], "frame");
        EXPECT_TRUE(sounded) << steps[i];
    }
}

// Two is the only size here that expects a single step per turn.
INSTANTIATE_TEST_SUITE_P(Ring, RingSteps, ::testing::Values(2, 3, 4, 8, 11, 12));

TEST_F(RingPlayTest, BetweenWavesTheRingStandsStill) {
    play.run.RunUntil(1.0);
    // Raised by hand, so the wave ends for its listeners without any enemy having to die.
    play.Find<GameController>().OnWaveFinishEventHandler.Raise();
    play.run.RunUntil(1.3);  // the arm swings back to rest, and may touch a gear on the way
    GameObject* turning = play.Find<PlayfieldController>().currentGears[0]->gameObject().FindChild("TurningPart");
    ASSERT_NE(turning, nullptr);
    // For a turn by angle a, w is cos(a / 2), so no turn gives 1 and a quarter turn 0.7071. The
    // sign is dropped because w = -1 describes the same rotation.
    EXPECT_NEAR(std::fabs(turning->transform().rotation().w), 1.0f, 1e-4f) << "at rest at rotation zero";
    // Read only after the arm has swung back, so a step caused on the way does not count against
    // the ring.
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
    // Slot 0 belongs to the main gear. The ring held four gears before, so the new one can land
    // anywhere from 1 to 4, where 4 means after the last.
    EXPECT_GE(slot, 1);
    EXPECT_LE(slot, 4);
    EXPECT_EQ(ring.currentGears.size(), 5u);
    // One more gear widens the view by half a degree.
    EXPECT_NEAR(play.Find<Camera>().fieldOfView, start + 0.5f, 1e-3f);
}

// Every multiplier link on the ring now, by unit ids, sorted.
std::vector<MultiplierLink> RealLinks(const PlayfieldController& ring) {
    std::vector<MultiplierLink> links;
    for (const Handle<Gear>& gear : ring.currentGears) {
        // Every gear on the ring must have a unit here, as it is used without a check. Handles in
        // multipliersList may be empty and are skipped.
        const GameUnit* unit = gear->gameUnit.Get();
        for (const Handle<Multiplier>& m : unit->multipliersList) {
            if (const Multiplier* multiplier = m.Get()) links.push_back({multiplier->gameUnit->id, unit->id});
        }
    }
    // The sorted order is needed by Changed() and lets two sets of links be compared directly.
    std::sort(links.begin(), links.end());
    return links;
}

// Gives the ids touched by links found in only one of two sorted lists, each id once and in
// ascending order. If multiplier 5 goes from gears 1 and 4 to gears 3 and 4, links 5-1 and 5-3
// differ and the result is 1, 3, 5.
std::vector<int> Changed(const std::vector<MultiplierLink>& a, const std::vector<MultiplierLink>& b) {
    std::vector<MultiplierLink> differ;
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(differ));
    std::set<int> ids;
    for (const MultiplierLink& link : differ) ids.insert({link.multiplier, link.gear});
    return {ids.begin(), ids.end()};
}

// A multiplier at the end of a ring of five links its two neighbours; held
// over it, a gear two slots off previews the swap: where it lands, and the
// links the real swap then makes.
TEST_F(RingPlayTest, AHeldGearPreviewsTheSlotAndTheLinksTheSwapThenMakes) {
    PlayfieldController& ring = play.Find<PlayfieldController>();
    play.run.RunUntil(0.9);
    ring.AddNewGear("multiplierGear", false);
    // The new gear joins at the end, in slot 4; this wait gives its links time to be made before
    // they are read.
    play.run.RunUntil(1.5);
    ASSERT_EQ(ring.currentGears.size(), 5u);
    const int multiplierId = ring.currentGears[4]->gameUnit->id;
    const std::vector<MultiplierLink> before = RealLinks(ring);
    ASSERT_EQ(before.size(), 2u) << "its neighbours in slots 3 and 0";
    SwapPreviewer& previewer = *ring.swapPreviewer;

    RunScript("at 2 drag-gear 1 4\n");
    // Holds a copy of the last plan seen, because the previewer has dropped its own by the time
    // the real links exist.
    std::optional<SwapPlan> seen;
    int markersShown = 0;
    bool isShownAfterTheSwap = false;
    while (Lines("drag_ended").empty() && play.run.engine.clock().time < 4.0) {
        play.run.Step();
        // Tested first, so from the frame of the swap on any plan still showing counts as a
        // failure and cannot overwrite the copy.
        if (!Lines("gear_swapped").empty()) {
            isShownAfterTheSwap = isShownAfterTheSwap || previewer.current() != nullptr;
        } else if (const SwapPlan* plan = previewer.current()) {
            seen = *plan;
            markersShown = previewer.shownMarkers();
        }
    }
    ASSERT_TRUE(seen) << "previewed before the swap";
    EXPECT_EQ(seen->fromSlot, 1);
    EXPECT_EQ(seen->toSlot, 4);
    EXPECT_EQ(markersShown, 1 + static_cast<int>(seen->changedGears.size())) << "the slot and each changed gear";
    EXPECT_FALSE(isShownAfterTheSwap) << "gone once the swap is made, before the release";
    EXPECT_EQ(previewer.current(), nullptr);
    EXPECT_EQ(previewer.shownMarkers(), 0);
    const auto events = play.run.Events();
    // Gives the index of the first event containing the text, or the number of events if there is
    // none. A preview that never happened therefore cannot pass as coming before the swap.
    const auto at = [&](const std::string& needle) {
        return std::find_if(events.begin(), events.end(),
                            [&](const std::string& l) { return l.find(needle) != std::string::npos; }) -
               events.begin();
    };
    EXPECT_LT(at("\"swap_preview\""), at("\"gear_swapped\""));
    EXPECT_NE(Lines("swap_preview").front().find(R"("from":1,"to":4)"), std::string::npos);
    EXPECT_TRUE(RealLinks(ring).empty()) << "the real links wait for the release";

    // Links are made again only after kReassignDelay, so the clock must pass it before they are
    // compared with the plan.
    play.run.RunUntil(play.run.engine.clock().time + static_cast<double>(MultiplierGearsController::kReassignDelay) +
                      0.05);
    const std::vector<MultiplierLink> after = RealLinks(ring);
    EXPECT_EQ(seen->links, after);
    // The multiplier moves from slot 4 to slot 1, so its neighbours go from slots 3 and 0 to slots
    // 0 and 2. The link to slot 0 stays, and the changed ids are those of the multiplier and of
    // the gears in slots 2 and 3.
    EXPECT_EQ(seen->changedGears, Changed(before, after));
    EXPECT_NE(before, after) << "a swap that changes nothing would prove nothing";
    EXPECT_TRUE(std::binary_search(seen->changedGears.begin(), seen->changedGears.end(), multiplierId));
}

// Held over the multiplier and never released: when either gear dies the markers go.
TEST_F(RingPlayTest, ThePreviewGoesWithAGearThatDiesUnderIt) {
    // Must come before RunScript, which parses against the engine's registered actions and would
    // not know press and move otherwise.
    RegisterPointerScriptActions(play.run.engine);
    PlayfieldController& ring = play.Find<PlayfieldController>();
    play.run.RunUntil(0.9);
    ring.AddNewGear("multiplierGear", false);
    play.run.RunUntil(1.5);
    SwapPreviewer& previewer = *ring.swapPreviewer;
    const Camera& camera = play.Find<Camera>();
    const glm::vec3 from = camera.WorldToScreenPoint(ring.currentGears[1]->transform().position());
    // Three quarters of the way from slot 1 to slot 0, close enough to the main gear for the
    // preview to choose it.
    const glm::vec3 over = camera.WorldToScreenPoint(
        glm::mix(ring.currentGears[1]->transform().position(), ring.currentGears[0]->transform().position(), 0.75f));
    std::ostringstream script;
    script << "at 2 press " << from.x << " " << from.y << "\n";
    // Moves in four equal parts between 2.05 and 2.2; the second, at 2.1, is halfway. No release
    // follows, so the gear is still held when the one beneath it dies.
    for (int k = 1; k <= 4; ++k) {
        const glm::vec3 p = glm::mix(from, over, static_cast<float>(k) / 4.0f);
        script << "at " << 2.0 + 0.05 * k << " move " << p.x << " " << p.y << "\n";
    }
    RunScript(script.str());
    play.run.RunUntil(2.3);
    ASSERT_NE(previewer.current(), nullptr) << "held over the main gear";
    ASSERT_GT(previewer.shownMarkers(), 0);
    Gear& under = *ring.currentGears[0];
    play.run.scene().Destroy(under.gameObject());  // as a gear's death does
    ring.RemoveGear(under);
    // Two steps let the destruction take effect and the previewer notice it.
    play.run.Step();
    play.run.Step();
    EXPECT_EQ(previewer.current(), nullptr);
    EXPECT_EQ(previewer.shownMarkers(), 0);
}

// Press and release on a gear: a tap shows its range for a moment, a drag does not.
struct PressCase {
    // Names the case in test output, through PrintTo and LabelName.
    const char* label;
    float travel;     // screen pixels the pointer strays before the release
    bool isBackHome;  // released where it was pressed, after straying
    bool isTap;
};

// GoogleTest finds this by its name and argument type; without it a failing case would be printed
// as raw bytes.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.label; }

class RingPress : public RingPlayTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(RingPress, ATapShowsTheRangeAMomentAndADragDoesNot) {
    const PressCase& c = GetParam();
    RegisterPointerScriptActions(play.run.engine);
    PlayfieldController& ring = play.Find<PlayfieldController>();
    play.run.RunUntil(0.9);
    Gear& gear = *ring.currentGears[2];
    const glm::vec3 screen = play.Find<Camera>().WorldToScreenPoint(gear.transform().position());
    std::ostringstream script;
    // The pointer goes down at 1, strays at 1.03, stays out or returns at 1.06 and lets go at 1.1.
    // In the out and back case it ends where it began but has been 60 pixels away, so a tap is
    // judged by how far the pointer strayed, not by where it was released.
    script << "at 1 press " << screen.x << " " << screen.y << "\n"
           << "at 1.03 move " << screen.x + c.travel << " " << screen.y << "\n"
           << "at 1.06 move " << screen.x + (c.isBackHome ? 0.0f : c.travel) << " " << screen.y << "\n"
           << "at 1.1 release\n";
    RunScript(script.str());
    play.run.RunUntil(1.1 + 1.0 / 60.0);
    // A tap ends with this event as well, so only range_shown tells the two apart.
    ASSERT_EQ(Lines("drag_ended").size(), 1u);
    EnemyVisionVisualizerMesh& vision = *gear.enemyVisionVisualizer;
    const auto shown = Lines("range_shown");
    if (!c.isTap) {
        EXPECT_TRUE(shown.empty());
        EXPECT_FALSE(vision.IsVisionVisible()) << "hidden on release";
        return;
    }
    ASSERT_EQ(shown.size(), 1u);
    const EnemySearcher& search = *gear.gameObject().GetComponent<EnemySearcher>();
    EXPECT_EQ(Field(shown[0], "id"), std::to_string(gear.gameUnit->id));
    // Compared exactly, so the event has to write the number with enough digits to read back as
    // the same float.
    EXPECT_EQ(std::stof(Field(shown[0], "view")), search.viewDistance);
    EXPECT_EQ(std::stof(Field(shown[0], "close")), search.closeDetectionRadius);
    EXPECT_EQ(std::stof(Field(shown[0], "angle")), search.endAngle);
    // Counted from the release at 1.1, the range is still there after 0.9 seconds, is fading after
    // 1.35 and has gone by 1.6.
    play.run.RunUntil(2.0);
    EXPECT_TRUE(vision.IsVisionVisible()) << "still there after most of a second";
    EXPECT_NEAR(vision.visionConeObj->transform().position().y, 0.01f, 1e-4f) << "on the ground";
    play.run.RunUntil(2.45);
    EXPECT_LT(vision.VisionStrength(), 1.0f) << "fading";
    play.run.RunUntil(2.7);
    EXPECT_FALSE(vision.IsVisionVisible()) << "gone after a moment";
}

// The cases around the limit are built from kTapSlop, 4 pixels under and 6 over, so they stay on
// their own sides if the constant changes.
INSTANTIATE_TEST_SUITE_P(Ring, RingPress,
                         ::testing::Values(PressCase{"still", 0.0f, false, true},
                                           PressCase{"a_wobble_under_the_slop", Gear::kTapSlop - 4.0f, false, true},
                                           PressCase{"past_the_slop", Gear::kTapSlop + 6.0f, false, false},
                                           PressCase{"out_and_back_home", 60.0f, true, false},
                                           PressCase{"a_long_drag", 120.0f, false, false}),
                         test::LabelName());

// The script's tap goes through the same pointer routing; a slot the ring lacks taps nothing.
TEST_F(RingPlayTest, TapGearTapsTheGearInThatSlot) {
    PlayfieldController& ring = play.Find<PlayfieldController>();
    RunScript("at 1 tap-gear 3\nat 1.5 tap-gear 9\n");
    play.run.RunUntil(2.0);
    const auto shown = Lines("range_shown");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Field(shown[0], "id"), std::to_string(ring.currentGears[3]->gameUnit->id));
    // A tap starts as a drag does, so the tap on slot 3 gives one start and the one on slot 9
    // gives none.
    EXPECT_EQ(Lines("drag_started").size(), 1u);
}

TEST_F(RingPlayTest, AGrowingRingWidensTheCamera) {
    const float start = play.Find<Camera>().fieldOfView;
    ResizeRing(8);
    play.run.RunUntil(1.0);
    // The ring grows from four gears to eight, and four times half a degree is 2. The last event
    // names the end value 62, so the view starts at 60.
    EXPECT_NEAR(play.Find<Camera>().fieldOfView, start + 2.0f, 1e-3f);
    EXPECT_EQ(Field(Lines("camera_fov").back(), "target"), "62");
}

}  // namespace
}  // namespace gw
