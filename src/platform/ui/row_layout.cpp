// The row's arrangement.
#include "platform/ui/row_layout.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/rect_transform.h"

namespace gw {

namespace {

// The child's rect when it takes part in the row.
RectTransform* Item(const Transform& row, std::size_t i) {
    GameObject& child = row.GetChild(i).gameObject();
    return child.activeSelf() ? child.GetComponent<RectTransform>() : nullptr;
}

}  // namespace

// Passes over the children rather than a list of them: this runs for every row every frame.
void RowLayout::Arrange() {
    const Transform& row = transform();
    std::size_t count = 0;
    for (std::size_t i = 0; i < row.childCount(); ++i) count += Item(row, i) ? 1u : 0u;
    if (count == 0) return;
    float width = spacing * static_cast<float>(count - 1);
    for (std::size_t i = 0; i < row.childCount(); ++i) {
        if (const RectTransform* rect = Item(row, i)) width += rect->sizeDelta.x;
    }
    float left = -width * 0.5f;
    for (std::size_t i = 0; i < row.childCount(); ++i) {
        if (RectTransform* rect = Item(row, i)) {
            // The pivot sits its share of the width in from the item's left edge.
            rect->anchoredPosition.x = left + rect->sizeDelta.x * rect->pivot.x;
            left += rect->sizeDelta.x + spacing;
        }
    }
}

}  // namespace gw
