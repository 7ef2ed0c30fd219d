// Pointer routing: UI hit order, the world fallback, press capture, button
// clicks and the pointer script actions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/event_log.h"
#include "platform/input/pointer_input.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_support.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Takes the pointer and writes down what reached it.
class Recorder : public Component {
public:
    // One delivered callback. The event data is held by value, so a test can look back at an early
    // call after later events have arrived.
    struct Call {
        std::string kind;
        PointerEventData data;
    };
    std::vector<Call> calls;

    // Says yes even while the component is disabled. Passing over a disabled handler is therefore
    // up to the router, which GoesToTheFirstActiveHandlerUpThePath relies on.
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventData& d) override { calls.push_back({"down", d}); }
    void OnDrag(const PointerEventData& d) override { calls.push_back({"drag", d}); }
    void OnPointerUp(const PointerEventData& d) override { calls.push_back({"up", d}); }

    // Drops the event data and keeps the arrival order, so a whole exchange can be compared in one
    // check, such as down, drag, up.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.kind);
        return out;
    }
};

using Kinds = std::vector<std::string>;

// A miss becomes "(none)", so a null result can be compared and printed like a hit.
std::string NameOf(const Graphic* g) { return g ? g->gameObject().name() : "(none)"; }

// Two overlapping 200x200 boxes at the screen centre, on canvases of sorting order 0 and 1.
struct HitCase {
    const char* label;
    // Runs once both boxes exist and just before the raycast. It also gets the scene, for cases
    // that create or destroy objects.
    std::function<void(Scene&, Canvas& low, Canvas& high, GameObject& highBox)> change;
    // The name of the object that owns the hit graphic, not of its canvas.
    const char* expected;
};

// gtest finds this by argument-dependent lookup. Without it, a failing case would be shown as the
// raw bytes of the struct.
void PrintTo(const HitCase& c, std::ostream* out) { *out << c.label; }

class HitOrderTest : public testing::TestWithParam<HitCase> {};

TEST_P(HitOrderTest, TopmostTargetWins) {
    test::TestEngine run;
    Canvas& low = test::MakeCanvas(run.scene(), "LowCanvas", 0);
    // Both boxes reach 100 units from the centre on each side, so the probe at {50, 50} lies
    // inside both, and which one is hit depends on order and eligibility rather than on position.
    test::MakeBox(low.gameObject(), "Low", {}, {200, 200});
    Canvas& high = test::MakeCanvas(run.scene(), "HighCanvas", 1);
    GameObject& highBox = test::MakeBox(high.gameObject(), "High", {}, {200, 200});
    // No frame is stepped between the change and the raycast, so the router must see it at once,
    // even for a destroyed element that has not yet been deleted.
    GetParam().change(run.scene(), low, high, highBox);
    EXPECT_EQ(NameOf(PointerInput::Of(run.scene()).RaycastUI(test::ToScreen({50, 50}))), GetParam().expected);
}

// Low starts at order 0 and High at 1, so High wins if nothing changes. A row that expects Low has
// to rule High out or change the sorting orders; a row that expects High shows that its change
// leaves the top box in place.
const HitCase kHitCases[] = {
    {"higher sorting order on top", [](Scene&, Canvas&, Canvas&, GameObject&) {}, "High"},
    {"sorting order beats hierarchy order", [](Scene&, Canvas& low, Canvas&, GameObject&) { low.sortingOrder = 2; },
     "Low"},
    {"equal order: later in the hierarchy on top",
     [](Scene&, Canvas&, Canvas& high, GameObject&) { high.sortingOrder = 0; }, "High"},
    {"inactive element ignored", [](Scene&, Canvas&, Canvas&, GameObject& box) { box.SetActive(false); }, "Low"},
    {"inactive canvas ignored", [](Scene&, Canvas&, Canvas& high, GameObject&) { high.gameObject().SetActive(false); },
     "Low"},
    {"disabled canvas ignored", [](Scene&, Canvas&, Canvas& high, GameObject&) { high.SetEnabled(false); }, "Low"},
    {"disabled image ignored",
     [](Scene&, Canvas&, Canvas&, GameObject& box) { test::Get<Image>(box).SetEnabled(false); }, "Low"},
    {"image that is not a raycast target ignored",
     [](Scene&, Canvas&, Canvas&, GameObject& box) { test::Get<Image>(box).raycastTarget = false; }, "Low"},
    {"destroyed element ignored at once", [](Scene& s, Canvas&, Canvas&, GameObject& box) { s.Destroy(box); }, "Low"},
    {"element scaled to nothing ignored",
     [](Scene&, Canvas&, Canvas&, GameObject& box) { box.transform().SetLocalScale(glm::vec3(0.0f)); }, "Low"},
    {"group letting raycasts through",
     [](Scene&, Canvas&, Canvas& high, GameObject&) {
         // The group sits on the canvas object, not on the box, so this also checks that the
         // setting reaches the graphics below it.
         high.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
     },
     "Low"},
    {"non-interactable group still blocks",
     [](Scene&, Canvas&, Canvas& high, GameObject&) {
         // Same place as in the case above, but the opposite result: interactable governs whether
         // controls respond, not whether their graphics stop the ray.
         high.gameObject().AddComponent<CanvasGroup>().interactable = false;
     },
     "High"},
    {"a text label is not a target by default",
     [](Scene& s, Canvas&, Canvas& high, GameObject&) {
         // The label is made after the box, so it stands later in the hierarchy, yet the expected
         // hit is the box.
         s.CreateObject("Label", &high.transform()).AddComponent<Text>().text = "Buy";
     },
     "High"},
    {"nothing but the bottom layer",
     [](Scene&, Canvas&, Canvas& high, GameObject& box) {
         // With its one box inactive, High has nothing to hit, and order -1 also puts its canvas
         // beneath Low.
         box.SetActive(false);
         high.sortingOrder = -1;
     },
     "Low"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HitOrderTest, testing::ValuesIn(kHitCases));

TEST(HitOrder, WithinACanvasLaterSiblingsAndChildrenAreOnTop) {
    test::TestEngine run;
    Canvas& canvas = test::MakeCanvas(run.scene(), "Canvas");
    // Back covers -200 to 200 both ways. Child covers x -200 to 0 and Front x 0 to 200, both with
    // y -100 to 100, so the two lie side by side over Back.
    GameObject& back = test::MakeBox(canvas.gameObject(), "Back", {0, 0}, {400, 400});
    test::MakeBox(back, "Child", {-100, 0}, {200, 200});
    test::MakeBox(canvas.gameObject(), "Front", {100, 0}, {200, 200});
    PointerInput& input = PointerInput::Of(run.scene());
    // The first two points lie inside Back as well and test a child and a later sibling against
    // it. {0, 150} is above both small boxes, which leaves Back, and {0, 300} is outside Back too.
    EXPECT_EQ(NameOf(input.RaycastUI(test::ToScreen({-100, 0}))), "Child");
    EXPECT_EQ(NameOf(input.RaycastUI(test::ToScreen({100, 0}))), "Front");
    EXPECT_EQ(NameOf(input.RaycastUI(test::ToScreen({0, 150}))), "Back");
    EXPECT_EQ(NameOf(input.RaycastUI(test::ToScreen({0, 300}))), "(none)");
}

// A HUD canvas over a world with one pickable object, "Gear", reached
// wherever the UI does not cover the point.
class PointerRoutingTest : public testing::Test {
protected:
    PointerRoutingTest() : input(PointerInput::Of(run.scene())) {
        hud = &test::MakeCanvas(run.scene(), "Hud");
        GameObject& gearObject = run.scene().CreateObject("Gear");
        gear = &gearObject.AddComponent<Recorder>();
        // Answers with Gear for whatever point it is given, so a count of zero proves that the UI
        // kept the press to itself. The fixed hit point lets a test check that what is written
        // here arrives at the handler.
        input.worldPicker = [this](glm::vec2, PointerEventData& data) -> GameObject* {
            ++pickerCalls;
            data.hasWorldHit = true;
            data.worldHit = {1, 2, 3};
            return &gear->gameObject();
        };
    }

    // The box reaches 100 units left and right of the centre and 50 up and down. A button at {0,
    // 0} thus ends at y 50, well short of the {0, 500} used for presses off the UI.
    Button& AddButton(const std::string& name, glm::vec2 centre) {
        Button& b = test::MakeBox(hud->gameObject(), name, centre, {200, 100}).AddComponent<Button>();
        return b;
    }
    // Same size as a button, but it records the raw events, for tests about routing rather than
    // clicks.
    Recorder& AddRecorderBox(const std::string& name, glm::vec2 centre) {
        return test::MakeBox(hud->gameObject(), name, centre, {200, 100}).AddComponent<Recorder>();
    }

    // Must stay declared above input: members are initialised in declaration order, and the
    // initialiser of input asks this engine for its scene.
    test::TestEngine run;
    // Bound once, to the routing of the first scene. A test that changes scene has to fetch the
    // new one itself.
    PointerInput& input;
    Canvas* hud = nullptr;
    Recorder* gear = nullptr;
    // How often the world was asked. A test may set it back to zero to measure just its last part.
    int pickerCalls = 0;
};

TEST_F(PointerRoutingTest, PressOnAButtonNeverReachesTheWorld) {
    Button& buy = AddButton("Buy", {0, 0});
    int clicks = 0;
    Subscription sub = buy.onClick.Subscribe([&] { ++clicks; });
    input.Press(test::ToScreen({0, 0}));
    // {10, 0} is still within the button, so a small slip between press and release must not cost
    // the click.
    input.Move(test::ToScreen({10, 0}));
    input.Release(test::ToScreen({10, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pickerCalls, 0);
    EXPECT_TRUE(gear->calls.empty());
}

TEST_F(PointerRoutingTest, PressOffTheUIGoesToTheWorldPick) {
    AddButton("Buy", {0, 0});
    const glm::vec2 at = test::ToScreen({0, 500});
    input.Press(at);
    // The router names the handler component here, while the event data checked below names the
    // object it sits on.
    EXPECT_EQ(input.pressTarget(), gear);
    // Fatal on a mismatch, because the next line reads the first call.
    ASSERT_EQ(gear->Kinds(), Kinds{"down"});
    const PointerEventData& d = gear->calls[0].data;
    EXPECT_EQ(d.position, at);
    EXPECT_EQ(d.pressPosition, at);
    EXPECT_TRUE(d.hasWorldHit);
    EXPECT_EQ(d.worldHit, glm::vec3(1, 2, 3));
    EXPECT_EQ(d.pressTarget, &gear->gameObject());
}

TEST_F(PointerRoutingTest, UIWithoutAHandlerSwallowsThePress) {
    // The panel has a graphic but no component that takes the pointer. It still counts as the hit,
    // so the press ends there instead of falling through to Gear.
    test::MakeBox(hud->gameObject(), "Panel", {0, 0}, {400, 400});
    input.Press(test::ToScreen({0, 0}));
    // This point is off the panel, which ends at y 200. Gear gets nothing here either, because the
    // target was settled at the press and is not looked for again.
    input.Move(test::ToScreen({0, 500}));
    input.Release(test::ToScreen({0, 500}));
    EXPECT_EQ(input.pressTarget(), nullptr);
    EXPECT_TRUE(gear->calls.empty());
}

TEST_F(PointerRoutingTest, NothingHitAtAllIsHarmless) {
    // With no picker and an empty HUD the press finds no target of either kind. The move and
    // release must cope with that, and the pressed state must still clear.
    input.worldPicker = nullptr;
    input.Press(test::ToScreen({0, 0}));
    input.Move(test::ToScreen({5, 0}));
    input.Release();
    EXPECT_FALSE(input.isPressed());
    EXPECT_TRUE(gear->calls.empty());
}

TEST_F(PointerRoutingTest, GoesToTheFirstActiveHandlerUpThePath) {
    GameObject& outer = test::MakeBox(hud->gameObject(), "Outer", {0, 0}, {400, 400});
    Recorder& outerRecorder = outer.AddComponent<Recorder>();
    GameObject& inner = test::MakeBox(outer, "Inner", {0, 0}, {300, 300});
    Recorder& innerRecorder = inner.AddComponent<Recorder>();
    // Icon is the topmost hit but has no handler, so the search climbs from Icon to Inner to
    // Outer.
    test::MakeBox(inner, "Icon", {0, 0}, {100, 100});

    // With Inner's recorder off, the climb goes on past it to Outer. Once it is on again, the
    // nearer handler wins and Outer is not needed.
    innerRecorder.SetEnabled(false);
    input.Press(test::ToScreen({0, 0}));
    input.Release();
    EXPECT_TRUE(innerRecorder.calls.empty());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(outerRecorder.Kinds(), (Kinds{"down", "up"}));

    innerRecorder.SetEnabled(true);
    input.Press(test::ToScreen({0, 0}));
    EXPECT_EQ(innerRecorder.Kinds(), Kinds{"down"});
    // The press target is the object that took the press, not Icon, which the ray struck.
    EXPECT_EQ(innerRecorder.calls[0].data.pressTarget, &inner);
}

TEST_F(PointerRoutingTest, DragAndReleaseStayWithTheTakerAfterItIsLeft) {
    Recorder& slider = AddRecorderBox("Slider", {0, 0});
    Recorder& other = AddRecorderBox("Other", {0, 300});
    const glm::vec2 start = test::ToScreen({0, 0});
    const glm::vec2 overOther = test::ToScreen({0, 300});
    // Slider ends at y 50 and Other covers y 250 to 350, so this point is clear of both and the
    // picker would offer Gear for it.
    const glm::vec2 overNothingUI = test::ToScreen({400, 600});
    input.Press(start);
    input.Move(overOther);
    input.Move(overNothingUI);
    input.Move(start);
    input.Release(overOther);

    EXPECT_TRUE(other.calls.empty());
    EXPECT_TRUE(gear->calls.empty());
    ASSERT_EQ(slider.Kinds(), (Kinds{"down", "drag", "drag", "drag", "up"}));
    const std::vector<Recorder::Call>& c = slider.calls;
    // One entry per recorded call: down on the slider, drag over Other, drag over no UI, drag back
    // on the slider, release over Other. The flag follows the pointer while the target stays the
    // same.
    const bool over[] = {true, false, false, true, false};
    for (std::size_t i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c[i].data.pressPosition, start) << i;
        EXPECT_EQ(c[i].data.pressTarget, &slider.gameObject()) << i;
        EXPECT_EQ(c[i].data.isOverPressTarget, over[i]) << i;
    }
    EXPECT_EQ(c[2].data.position, overNothingUI);
    // The delta is measured from the previous pointer position, which was over Other, not from
    // where the press began.
    EXPECT_EQ(c[2].data.delta, overNothingUI - overOther);
    EXPECT_EQ(c[4].data.position, overOther);
}

TEST_F(PointerRoutingTest, AWorldDragOverAButtonDoesNotPressIt) {
    Button& buy = AddButton("Buy", {0, 0});
    int clicks = 0;
    Subscription sub = buy.onClick.Subscribe([&] { ++clicks; });
    // Gear takes this press, so the button met later on the way is neither pressed nor clicked.
    input.Press(test::ToScreen({0, 500}));
    input.Move(test::ToScreen({0, 0}));
    EXPECT_FALSE(buy.isPressed());
    input.Release(test::ToScreen({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(gear->Kinds(), (Kinds{"down", "drag", "up"}));
    EXPECT_FALSE(gear->calls[2].data.isOverPressTarget);  // the button is in the way now
    EXPECT_TRUE(gear->calls[2].data.hasWorldHit);         // the press's hit is kept
}

TEST_F(PointerRoutingTest, ASecondPressEndsTheFirstWhereThePointerWas) {
    Recorder& a = AddRecorderBox("A", {0, 0});
    Recorder& b = AddRecorderBox("B", {0, 300});
    input.Press(test::ToScreen({0, 0}));
    input.Move(test::ToScreen({20, 0}));
    // No release came before this press, as when one is lost. The router first ends A's press at
    // the last known point, {20, 0}, and not at the new one, so A does not see a jump to B.
    input.Press(test::ToScreen({0, 300}));
    EXPECT_EQ(a.Kinds(), (Kinds{"down", "drag", "up"}));
    EXPECT_EQ(a.calls[2].data.position, test::ToScreen({20, 0}));
    EXPECT_EQ(b.Kinds(), Kinds{"down"});
}

TEST_F(PointerRoutingTest, DestroyedTakerIsDroppedQuietly) {
    Recorder& slider = AddRecorderBox("Slider", {0, 0});
    input.Press(test::ToScreen({0, 0}));
    // The router is still holding a press for this object. After the step below the slider
    // reference is dead, so the test looks at the router's state and at Gear rather than at the
    // slider's calls.
    run.scene().Destroy(slider.gameObject());
    run.Step();  // deleted at the end of the frame
    input.Move(test::ToScreen({10, 0}));
    input.Release();
    EXPECT_FALSE(input.isPressed());
    input.Press(test::ToScreen({0, 0}));  // the hole now goes through to the world
    EXPECT_EQ(gear->Kinds(), Kinds{"down"});
}

TEST_F(PointerRoutingTest, EachSceneGetsItsOwnRouting) {
    run.engine.scenes().Register({1, "Next", [](Scene&) {}});
    // The press is left held on purpose, to show that it does not carry over into the next scene.
    input.Press(test::ToScreen({0, 500}));
    run.engine.scenes().LoadScene(1);
    run.Step();
    // Fetched again because run.scene() is now the new scene. Its routing starts with no press and
    // without the fixture's picker, so the same point that found Gear before finds nothing.
    PointerInput& next = PointerInput::Of(run.scene());
    EXPECT_FALSE(next.isPressed());
    next.Press(test::ToScreen({0, 500}));
    EXPECT_EQ(next.pressTarget(), nullptr);
}

// Buttons A and B side by side and an empty spot E. Steps: pX press, mX move,
// rX release at X; x turns A's interactable off, g adds a non-interactable
// group above A, h hides A, d disables A's Button.
struct ClickCase {
    const char* label;
    // Separated by spaces and run from left to right. The second letter is read for p, m and r;
    // the other steps act on A or its group and need no place.
    const char* steps;
    // The total after the last step, not a count per press.
    int aClicks;
    int bClicks;
};

void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.label << " [" << c.steps << "]"; }

// Uses WithParamInterface because the fixture already derives from testing::Test, and
// TestWithParam would bring in that base a second time.
class ButtonClickTest : public PointerRoutingTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClickTest, ClicksOnlyOnReleaseOverTheSameButton) {
    // Group is centred at {-200, 0} with A in its middle, so A lies where the lambda below looks
    // for it. Being A's parent but not B's, it gives step g a place to lock A alone.
    GameObject& group = test::MakeBox(hud->gameObject(), "Group", {-200, 0}, {300, 300});
    Button& a = test::MakeBox(group, "A", {0, 0}, {200, 100}).AddComponent<Button>();
    Button& b = AddButton("B", {200, 0});
    int aClicks = 0;
    int bClicks = 0;
    Subscription sa = a.onClick.Subscribe([&] { ++aClicks; });
    Subscription sb = b.onClick.Subscribe([&] { ++bClicks; });
    // Letters other than A and B mean the empty spot. {0, 600} is clear of both buttons and of the
    // group, so a press there goes to the world.
    auto at = [](char where) {
        return test::ToScreen(where == 'A' ? glm::vec2(-200, 0) : where == 'B' ? glm::vec2(200, 0) : glm::vec2(0, 600));
    };
    std::istringstream steps(GetParam().steps);
    std::string step;
    // Reading with >> skips the spaces and does not yield an empty word, so step[0] is there to
    // switch on.
    while (steps >> step) {
        switch (step[0]) {
            case 'p':
                input.Press(at(step[1]));
                break;
            case 'm':
                input.Move(at(step[1]));
                break;
            case 'r':
                input.Release(at(step[1]));
                break;
            case 'x':
                a.interactable = false;
                break;
            case 'g':
                group.AddComponent<CanvasGroup>().interactable = false;
                break;
            case 'h':
                a.gameObject().SetActive(false);
                break;
            case 'd':
                a.SetEnabled(false);
                break;
            default:
                // FAIL returns from the test, so a mistyped step is reported by itself and the
                // click counts below are not compared.
                FAIL() << "bad step " << step;
        }
    }
    EXPECT_EQ(aClicks, GetParam().aClicks);
    EXPECT_EQ(bClicks, GetParam().bClicks);
}

// A click needs both ends. The rows with x, h or d between pA and rA show that a good press is not
// enough if A is unusable by the release. In "pA mE pB rB" the second press ends A's at E, where
// the pointer last was, so A gets no click and B gets one.
const ClickCase kClickCases[] = {
    {"press and release on A", "pA rA", 1, 0},
    {"release on the other button", "pA rB", 0, 0},
    {"release off every button", "pA rE", 0, 0},
    {"press elsewhere, release on A", "pE rA", 0, 0},
    {"press on B, release on A", "pB rA", 0, 0},
    {"leave and come back before releasing", "pA mE mB mA rA", 1, 0},
    {"one click per press", "pA rA pB rB pA rA", 2, 1},
    {"A not interactable", "x pA rA", 0, 0},
    {"A made non-interactable while held", "pA x rA", 0, 0},
    {"group above A not interactable", "g pA rA", 0, 0},
    {"A hidden while held", "pA h rA", 0, 0},
    {"A's button disabled while held", "pA d rA", 0, 0},
    {"a lost release off A does not click it", "pA mE pB rB", 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, ButtonClickTest, testing::ValuesIn(kClickCases));

TEST_F(PointerRoutingTest, ButtonShowsPressedOnlyWhileHeldOverIt) {
    Button& buy = AddButton("Buy", {0, 0});
    EXPECT_EQ(buy.CurrentTint(), buy.normalColor);
    input.Press(test::ToScreen({0, 0}));
    EXPECT_TRUE(buy.isPressed());
    EXPECT_EQ(buy.CurrentTint(), buy.pressedColor);
    // Leaving takes away the pressed look but not the press itself, so coming back without a new
    // press shows it again.
    input.Move(test::ToScreen({0, 500}));
    EXPECT_FALSE(buy.isPressed());
    input.Move(test::ToScreen({0, 0}));
    EXPECT_TRUE(buy.isPressed());
    input.Release();
    EXPECT_FALSE(buy.isPressed());

    buy.interactable = false;
    // Reset so that the last check covers the press on the disabled button alone.
    pickerCalls = 0;
    input.Press(test::ToScreen({0, 0}));
    EXPECT_FALSE(buy.isPressed());
    EXPECT_EQ(buy.CurrentTint(), buy.disabledColor);
    EXPECT_EQ(pickerCalls, 0);  // a disabled button still keeps the press off the world
}

// The pointer script actions, with the event log captured to a file.
class PointerScriptTest : public PointerRoutingTest {
protected:
    PointerScriptTest() {
        // Has to come before a script is parsed, because Script::Parse is handed the engine's
        // table of actions.
        RegisterPointerScriptActions(run.engine);
        // The running test's name is part of the file name, so tests of this fixture run side by
        // side do not write to the same log. gtest sets the current test before it builds the
        // fixture, so the pointer is valid here.
        logPath =
            std::filesystem::path(testing::TempDir()) /
            (std::string("pointer_script_") + testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
        std::string error;
        // EXPECT rather than ASSERT, because gtest's fatal checks return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(run.engine.eventLog().Open(logPath.string(), error)) << error;
    }
    ~PointerScriptTest() override { std::filesystem::remove(logPath); }

    // Parses the text, hands the script to the engine, runs to time 1.0 and flushes the log.
    // Commands have to be timed before that to take effect; the latest one used with this helper
    // is at 0.5.
    void RunScript(const std::string& text) {
        std::string error;
        std::optional<Script> script = Script::Parse(text, run.engine.scriptActions(), error);
        ASSERT_TRUE(script) << error;
        run.engine.SetScript(std::move(*script));
        run.RunUntil(1.0);
        // Warnings() reads the file back from disk, so what is still buffered must be written out
        // first.
        run.engine.eventLog().Flush();
    }
    // Matches the raw text of each line instead of parsing it, so it depends on the key and value
    // being written without a space between them. Lines come back in the order they were logged.
    std::vector<std::string> Warnings() {
        std::vector<std::string> out;
        std::ifstream in(logPath);
        for (std::string line; std::getline(in, line);) {
            if (line.find(R"("level":"warning")") != std::string::npos) out.push_back(line);
        }
        return out;
    }

    std::filesystem::path logPath;
};

TEST_F(PointerScriptTest, ClickPressesAndReleasesAtTheButtonCentre) {
    // Off centre on both axes, so a click sent to the middle of the screen would miss it.
    Button& play = AddButton("Play", {300, -400});
    AddButton("Play", {-300, 0}).gameObject().SetActive(false);  // an inactive namesake is skipped
    int clicks = 0;
    Subscription sub = play.onClick.Subscribe([&] { ++clicks; });
    RunScript("at 0.1 click Play\nat 0.5 click Play\n");
    EXPECT_EQ(clicks, 2);
    // Both presses landed on the UI, so the picker was not asked.
    EXPECT_EQ(pickerCalls, 0);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(PointerScriptTest, ClickWarnsWhenTheButtonIsMissingOrCovered) {
    AddButton("Hidden", {0, 0}).gameObject().SetActive(false);
    Button& covered = AddButton("Covered", {0, 400});
    int clicks = 0;
    Subscription sub = covered.onClick.Subscribe([&] { ++clicks; });
    Canvas& popup = test::MakeCanvas(run.scene(), "Popup", 5);
    // Spans x -200 to 200 and y 200 to 600 on a canvas of order 5, so it lies over the whole of
    // Covered, which ends at y 350 and 450. A press at the button's centre would land here.
    test::MakeBox(popup.gameObject(), "Blocker", {0, 400}, {400, 400});

    // One command per reason to warn: no such button, an inactive one, and one with something over
    // it. The different times fix the order of the warnings checked below.
    RunScript("at 0 click Missing\nat 0.1 click Hidden\nat 0.2 click Covered\n");
    EXPECT_EQ(clicks, 0);
    const std::vector<std::string> warnings = Warnings();
    // Fatal on a wrong count, because the three entries are indexed next.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("Missing"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("Hidden"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("Covered"), std::string::npos) << warnings[2];
}

// A closing screen and its successor can both hold a button of one name:
// the click goes to the one a player could press.
TEST_F(PointerScriptTest, ClickPicksTheVisibleInteractableNamesake) {
    struct Case {
        const char* label;
        std::function<void(Button&)> spoil;  // makes the first-made namesake unusable
    } cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"under a locked group", [](Button& b) { b.gameObject().AddComponent<CanvasGroup>().interactable = false; }},
        {"faded out", [](Button& b) { b.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.0f); }},
    };
    for (const Case& c : cases) {
        // Made first, so a search that simply took the first match by creation would settle on
        // this one.
        Button& stale = AddButton("Next", {-300, 0});
        Button& live = AddButton("Next", {300, 0});
        c.spoil(stale);
        int staleClicks = 0;
        int liveClicks = 0;
        Subscription a = stale.onClick.Subscribe([&] { ++staleClicks; });
        Subscription b = live.onClick.Subscribe([&] { ++liveClicks; });
        std::string error;
        // The clock runs on from case to case, so the click is timed for the present moment rather
        // than for a fixed time that may have passed.
        std::optional<Script> script = Script::Parse("at " + std::to_string(run.engine.clock().time) + " click Next\n",
                                                     run.engine.scriptActions(), error);
        ASSERT_TRUE(script) << error;
        run.engine.SetScript(std::move(*script));
        run.StepFrames(2);
        EXPECT_EQ(liveClicks, 1) << c.label;
        EXPECT_EQ(staleClicks, 0) << c.label;
        run.scene().Destroy(stale.gameObject());
        run.scene().Destroy(live.gameObject());
        // Lets the frame end so that both buttons are deleted. The cases share one scene, and
        // leftovers named "Next" would compete in the next round.
        run.Step();
    }
}

TEST_F(PointerScriptTest, ClickOnAButtonThatTakesNoClicksStillPressesItAndDoesNothing) {
    Button& locked = AddButton("Locked", {0, 0});
    // Nothing covers the button, so the press does reach it. The warning is about a click that
    // cannot arrive, not about a button that declines it.
    locked.interactable = false;
    int clicks = 0;
    Subscription sub = locked.onClick.Subscribe([&] { ++clicks; });
    RunScript("at 0.1 click Locked\n");
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Warnings().empty()) << "the press reached it";
}

TEST_F(PointerScriptTest, PressMoveReleaseDriveTheRouting) {
    Recorder& slider = AddRecorderBox("Slider", {0, 0});
    // Script points are screen coordinates and reach the events as written, with no ToScreen in
    // between. The release names no point, so it happens at the last one, 300.5 480.
    RunScript("at 0 press 270 480\nat 0.1 move 300.5 480\nat 0.2 release\n");
    ASSERT_EQ(slider.Kinds(), (Kinds{"down", "drag", "up"}));
    EXPECT_EQ(slider.calls[0].data.position, glm::vec2(270, 480));
    // 300.5 - 270 = 30.5, which a float holds exactly, so comparing for equality works.
    EXPECT_EQ(slider.calls[1].data.delta, glm::vec2(30.5f, 0));
    EXPECT_EQ(slider.calls[2].data.position, glm::vec2(300.5f, 480));
    EXPECT_FALSE(PointerInput::Of(run.scene()).isPressed());
}

}  // namespace
}  // namespace gw
