// The row layout: active children side by side, centred on the row, each placed by its own pivot.
#include "platform/ui/row_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Builds rows of children from a table and checks where the layout puts each one. The test creates
// the row and its items in the scene builder, steps the engine once so the layout runs, then
// compares every rect with the x listed for it. Widths and spacing of the active children that
// have a rect add up to a total centred on x = 0, and a child's x is its left edge plus pivot
// times width.
struct Item {
    float width;
    float pivotX;
    bool isActive;
    bool hasRect;
};

struct RowCase {
    const char* label;
    float spacing;
    std::vector<Item> items;
    std::vector<float> expectedX;  // per item; untouched items keep 7
};

class RowLayoutArranges : public testing::TestWithParam<RowCase> {};

TEST_P(RowLayoutArranges, EachActiveChildByItsWidthAndPivot) {
    const RowCase& c = GetParam();
    std::vector<RectTransform*> rects;
    test::TestEngine run([&](Scene& s) {
        GameObject& row = s.CreateObject("Row");
        row.AddComponent<RectTransform>();
        row.AddComponent<RowLayout>().spacing = c.spacing;
        for (const Item& item : c.items) {
            GameObject& child = s.CreateObject("Item", &row.transform());
            RectTransform* rect = nullptr;
            if (item.hasRect) {
                rect = &child.AddComponent<RectTransform>();
                rect->sizeDelta = {item.width, 10.0f};
                rect->pivot = {item.pivotX, 0.5f};
                // Starting at x = 7 makes an untouched child recognisable, and y = 3 shows that
                // the layout writes x only.
                rect->anchoredPosition = {7.0f, 3.0f};
            }
            child.SetActive(item.isActive);
            // Null is stored for a child without a rect so that indices stay in step with
            // expectedX; the check loop skips it.
            rects.push_back(rect);
        }
    });
    run.Step();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (!rects[i]) continue;
        EXPECT_FLOAT_EQ(rects[i]->anchoredPosition.x, c.expectedX[i]) << "item " << i;
        EXPECT_FLOAT_EQ(rects[i]->anchoredPosition.y, 3.0f) << "item " << i << ": y is the child's own";
    }
}

// In TwoWithSpacing the total is 40 + 10 + 20 = 70, so the row starts at -35. The first centre is
// -35 + 20 = -15; the second item starts at 15 and its centre is 25.
INSTANTIATE_TEST_SUITE_P(
    RowLayout, RowLayoutArranges,
    testing::Values(
        RowCase{"One", 0.0f, {{40, 0.5f, true, true}}, {0}},
        RowCase{"TwoWithSpacing", 10.0f, {{40, 0.5f, true, true}, {20, 0.5f, true, true}}, {-15, 25}},
        RowCase{"PivotsAtTheLeftEdge", 0.0f, {{40, 0.0f, true, true}, {20, 0.0f, true, true}}, {-30, 10}},
        RowCase{"InactiveAndRectlessChildrenTakeNoPlace",
                5.0f,
                {{40, 0.5f, true, true}, {99, 0.5f, false, true}, {0, 0.5f, true, false}, {30, 0.5f, true, true}},
                {-17.5f, 7, 0, 22.5f}},
        RowCase{"NoActiveChild", 5.0f, {{40, 0.5f, false, true}}, {7}}),
    test::LabelName());

}  // namespace
}  // namespace gw
