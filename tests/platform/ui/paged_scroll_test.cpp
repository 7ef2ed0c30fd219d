// The paged scroll control: going to a page, snapping, drags that turn pages, and the `key` script action.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/script.h"
#include "platform/input/key_input.h"
#include "platform/input/pointer_input.h"
#include "platform/ui/paged_scroll.h"
#include "platform/ui/ui_test_support.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Drives a paged scroll inside a running test engine and reads back the row's x and the current
// page. The fixture builds canvas, viewport and row; tests then call GoToPage or send pointer
// events, step frames for the slide, and compare. Page n rests with the row at -n * kWidth, so
// page 1 is x = -600 and page 2 is x = -1200. The last two tests build engines of their own, for a
// control with no row and for the script action that presses keys.
constexpr float kWidth = 600.0f;  // canvas units; the canvas is 1080 wide

// A 600-wide viewport at the canvas centre over a row of three pages, resting on the middle one.
class PagedScrollTest : public ::testing::Test {
protected:
    PagedScrollTest() {
        Canvas& canvas = test::MakeCanvas(run.scene(), "Canvas");
        GameObject& viewport = test::MakeBox(canvas.gameObject(), "Viewport", {0, 0}, {kWidth, 800});
        GameObject& row = run.scene().CreateObject("Row", &viewport.transform());
        RectTransform& rowRect = row.AddComponent<RectTransform>();
        // The row's rect is one page wide although it stands for three pages; pageCount carries
        // the number of pages.
        rowRect.sizeDelta = {kWidth, 800};
        scroll = &viewport.AddComponent<PagedScroll>();
        scroll->content = rowRect;
        scroll->pageCount = 3;
        scroll->startingPage = 1;
        // Subscribing before the first step records a change reported at start too. The first test
        // expects only {2}, so taking the starting page has to stay silent.
        changes = scroll->onPageChanged.Subscribe([this](int page) { pages.push_back(page); });
        run.Step();
    }

    float RowX() const { return scroll->content->anchoredPosition.x; }
    void Settle() { run.StepFrames(30); }  // past the 0.3 s snap
    // A drag of `canvasUnits` across the viewport's middle, released there.
    void Drag(float canvasUnits) {
        // No frame runs between press and release, so callers follow with Settle to let the snap
        // play out.
        PointerInput& pointer = PointerInput::Of(run.scene());
        pointer.Press(test::ToScreen({0, 0}));
        pointer.Move(test::ToScreen({canvasUnits * 0.5f, 0}));
        pointer.Move(test::ToScreen({canvasUnits, 0}));
        pointer.Release(test::ToScreen({canvasUnits, 0}));
    }

    test::TestEngine run;
    PagedScroll* scroll = nullptr;
    std::vector<int> pages;
    // Members are destroyed in reverse order, so the subscription goes before the vector its
    // callback writes to and before the engine.
    Subscription changes;
};

TEST_F(PagedScrollTest, RestsOnItsStartingPageAndSlidesToTheAskedOne) {
    EXPECT_EQ(scroll->currentPage(), 1);
    EXPECT_FLOAT_EQ(RowX(), -kWidth);
    scroll->GoToPage(2);
    EXPECT_EQ(scroll->currentPage(), 2) << "the page is taken at once";
    // Six frames fall inside the 0.3 s slide, so x must lie strictly between -600 and -1200.
    run.StepFrames(6);
    EXPECT_LT(RowX(), -kWidth);
    EXPECT_GT(RowX(), -2.0f * kWidth) << "still sliding";
    Settle();
    EXPECT_FLOAT_EQ(RowX(), -2.0f * kWidth);
    scroll->GoToPage(2);
    EXPECT_EQ(pages, (std::vector<int>{2})) << "going to the page it is on is no change";
}

TEST_F(PagedScrollTest, PagesOutsideTheRowAreClamped) {
    // With three pages the valid range is 0 to 2: -1 becomes 0, and 7 becomes 2 with the row at
    // -1200. The closing 0 shows that a page at the edge is taken as asked.
    for (const auto& [asked, shown] : std::vector<std::pair<int, int>>{{-1, 0}, {7, 2}, {0, 0}}) {
        scroll->GoToPage(asked);
        Settle();
        EXPECT_EQ(scroll->currentPage(), shown) << asked;
        EXPECT_FLOAT_EQ(RowX(), -static_cast<float>(shown) * kWidth) << asked;
    }
}

TEST_F(PagedScrollTest, ADragMovesTheRowWithThePointerWithinItsEnds) {
    PointerInput& pointer = PointerInput::Of(run.scene());
    pointer.Press(test::ToScreen({0, 0}));
    // The row is checked right after each Move with no frame in between, so it has to follow the
    // pointer event itself. Here -600 - 100 gives -700, and the 40 units of vertical travel are
    // ignored.
    pointer.Move(test::ToScreen({-100, 40}));
    EXPECT_FLOAT_EQ(RowX(), -kWidth - 100.0f) << "only the horizontal travel counts";
    // Following the pointer freely would put the row at -2600; the last page's -1200 is the limit.
    pointer.Move(test::ToScreen({-2000, 0}));
    EXPECT_FLOAT_EQ(RowX(), -2.0f * kWidth) << "not past the last page";
    pointer.Move(test::ToScreen({2000, 0}));
    EXPECT_FLOAT_EQ(RowX(), 0.0f) << "not before the first";
    pointer.Release();
}

// Drags from page 1, in canvas units (negative: leftward, towards the later pages).
struct DragCase {
    const char* label;
    float distance;
    int page;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class PagedScrollDrag : public PagedScrollTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PagedScrollDrag, TheReleaseSnapsToThePageDraggedTo) {
    const DragCase& c = GetParam();
    Drag(c.distance);
    Settle();
    EXPECT_EQ(scroll->currentPage(), c.page);
    EXPECT_FLOAT_EQ(RowX(), -static_cast<float>(c.page) * kWidth);
}

// A drag of 0.15 * 600 = 90 units snaps back and one of 150 turns the page, so the turning
// distance must stay between the two. The 1800-unit drag checks that the result is held at the
// last page.
INSTANTIATE_TEST_SUITE_P(Distances, PagedScrollDrag,
                         ::testing::Values(DragCase{"ShortLeftSnapsBack", -0.15f * kWidth, 1},
                                           DragCase{"ShortRightSnapsBack", 0.15f * kWidth, 1},
                                           DragCase{"PastTheTurnLeftTurnsOn", -0.25f * kWidth, 2},
                                           DragCase{"PastTheTurnRightTurnsBack", 0.25f * kWidth, 0},
                                           DragCase{"AlmostAPageLeft", -0.9f * kWidth, 2},
                                           DragCase{"OverTheEndStaysOnTheLast", -3.0f * kWidth, 2},
                                           DragCase{"NoTravel", 0.0f, 1}),
                         test::LabelName{});

TEST_F(PagedScrollTest, APressDuringASlideCatchesTheRowWhereItIs) {
    scroll->GoToPage(0);
    run.StepFrames(5);
    const float caught = RowX();
    // These are fatal because the rest only means something while the row is between the two
    // pages.
    ASSERT_GT(caught, -kWidth);
    ASSERT_LT(caught, 0.0f);
    PointerInput& pointer = PointerInput::Of(run.scene());
    pointer.Press(test::ToScreen({0, 0}));
    // Thirty frames would be enough to finish the slide if the press had not stopped it.
    run.StepFrames(30);
    EXPECT_FLOAT_EQ(RowX(), caught) << "the slide stops under the finger";
    // GoToPage took page 0 at once, so a release without travel snaps to that page, not back to
    // the page the slide left.
    pointer.Release(test::ToScreen({0, 0}));
    Settle();
    EXPECT_FLOAT_EQ(RowX(), 0.0f) << "an unmoved release finishes on the page it was going to";
}

TEST(PagedScrollWithoutParts, NoRowOrRectDoesNothingAndKeepsCount) {
    test::TestEngine run;
    // The object has no rect and content is never set, yet GoToPage must still count pages.
    PagedScroll& scroll = run.scene().CreateObject("Bare").AddComponent<PagedScroll>();
    scroll.pageCount = 3;
    run.Step();
    scroll.GoToPage(2);
    run.StepFrames(30);
    EXPECT_EQ(scroll.currentPage(), 2);
    EXPECT_FLOAT_EQ(scroll.PageWidth(), 0.0f);
}

TEST(KeyScriptAction, PressesTheNamedKeyInTheActiveSceneAndSkipsUnknownOnes) {
    test::TestEngine run([](Scene&) {}, test::RecordingEvents());
    // The action is registered before parsing because Parse is handed the engine's table of script
    // actions.
    RegisterKeyScriptActions(run.engine);
    std::vector<Key> keys;
    Subscription listening = KeyInput::Of(run.scene()).onKeyDown.Subscribe([&keys](Key key) { keys.push_back(key); });
    std::string error;
    // The script must parse although tab and 3 press nothing; they are passed over when they run.
    // The 3 shares its time with the 4, so a skipped key must not disturb its neighbour.
    auto script = Script::Parse("at 0.1 key escape\nat 0.15 key space\nat 0.2 key tab\nat 0.25 key 4\nat 0.25 key 3\n",
                                run.engine.scriptActions(), error);
    ASSERT_TRUE(script) << error;
    run.engine.SetScript(std::move(*script));
    run.RunUntil(0.3);
    EXPECT_EQ(keys, (std::vector<Key>{Key::Escape, Key::Space, Key::Digit4}));
    EXPECT_EQ(KeyFromName("escape"), Key::Escape);
    EXPECT_EQ(KeyFromName("Escape"), std::nullopt) << "script words are lower case";
}

}  // namespace
}  // namespace gw
