// The row's arrangement.
#include "platform/ui/row_layout.h"

#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/rect_transform.h"

namespace gw {

void RowLayout::Arrange() {
    std::vector<RectTransform*> items;
    const Transform& row = transform();
    for (std::size_t i = 0; i < row.childCount(); ++i) {
        GameObject& child = row.GetChild(i).gameObject();
        if (!child.activeSelf()) continue;
        if (RectTransform* rect = child.GetComponent<RectTransform>()) items.push_back(rect);
    }
    if (items.empty()) return;
    float width = spacing * static_cast<float>(items.size() - 1);
    for (const RectTransform* rect : items) width += rect->sizeDelta.x;
    float left = -width * 0.5f;
    for (RectTransform* rect : items) {
        // The pivot sits its share of the width in from the item's left edge.
        rect->anchoredPosition.x = left + rect->sizeDelta.x * rect->pivot.x;
        left += rect->sizeDelta.x + spacing;
    }
}

}  // namespace gw
