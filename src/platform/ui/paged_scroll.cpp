// Paging: snapping slides, drags that follow the pointer, and where a release lands.
#include "platform/ui/paged_scroll.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/input/pointer_event.h"
#include "platform/scene/game_object.h"
#include "platform/ui/rect_transform.h"

namespace gw {

float PagedScroll::PageWidth() const {
    const RectTransform* rect = gameObject().GetComponent<RectTransform>();
    return rect ? rect->rect().size.x : 0.0f;
}

// The inner max keeps the upper bound at 0 or more, which std::clamp requires; with no pages the
// result is page 0.
int PagedScroll::Clamp(int page) const { return std::clamp(page, 0, std::max(pageCount - 1, 0)); }

float PagedScroll::ContentX() const {
    const RectTransform* row = content.Get();
    return row ? row->anchoredPosition.x : 0.0f;
}

void PagedScroll::SetContentX(float x) {
    if (RectTransform* row = content.Get()) row->anchoredPosition.x = x;
}

// Puts the row in place at once, with no slide and no onPageChanged.
void PagedScroll::Start() {
    currentPage_ = Clamp(startingPage);
    SetContentX(-static_cast<float>(currentPage_) * PageWidth());
}

void PagedScroll::GoToPage(int page) {
    const int target = Clamp(page);
    // The old slide has to stop first, or two tweens would write the row's x.
    snap_.Kill();
    snap_ = tween::Float(*this, ContentX(), -static_cast<float>(target) * PageWidth(), snapDuration, [this](float x) {
                SetContentX(x);
            }).SetEase(Ease::OutQuad);
    // Checked only after the slide has started, because a short drag released on the same page
    // must still glide back. Listeners run with currentPage() already updated, while the row is
    // still moving.
    if (target == currentPage_) return;
    currentPage_ = target;
    onPageChanged.Raise(target);
}

float PagedScroll::DragDistance(const PointerEventData& data) const {
    const RectTransform* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) return 0.0f;
    // Both points are measured on this fixed viewport rect; measuring on the row would mix its own
    // movement into the distance.
    const std::optional<glm::vec2> from = rect->ScreenPointToLocal(data.pressPosition);
    const std::optional<glm::vec2> to = rect->ScreenPointToLocal(data.position);
    return from && to ? to->x - from->x : 0.0f;
}

void PagedScroll::OnPointerDown(const PointerEventData&) {
    // A press during a slide catches the row where it is.
    snap_.Kill();
    dragStartX_ = ContentX();
    isDragging_ = true;
}

void PagedScroll::OnDrag(const PointerEventData& data) {
    if (!isDragging_) return;
    // Three pages of width 400 keep x within -800..0, so the row cannot be pulled past either end.
    const float lastX = -static_cast<float>(std::max(pageCount - 1, 0)) * PageWidth();
    SetContentX(std::clamp(dragStartX_ + DragDistance(data), lastX, 0.0f));
}

void PagedScroll::OnPointerUp(const PointerEventData& data) {
    if (!isDragging_) return;
    isDragging_ = false;
    const float width = PageWidth();
    const float dragged = DragDistance(data);
    // Without a width there is nothing to divide by, and without travel no direction to turn.
    // Going to the current page also finishes a slide that the press had stopped.
    if (width <= 0.0f || dragged == 0.0f) {
        GoToPage(currentPage_);
        return;
    }
    // Pages from the left edge; a leftward drag shows the pages to the right.
    const float position = -ContentX() / width;
    // At turnFraction 0.2 the bias is 0.8. Dragging left from page 1 to position 1.25 gives
    // floor(2.05) = 2, while 1.1 gives floor(1.9) = 1. Dragging right to 0.75 gives ceil(-0.05) =
    // 0.
    const float bias = 1.0f - turnFraction;
    const int target =
        dragged < 0.0f ? static_cast<int>(std::floor(position + bias)) : static_cast<int>(std::ceil(position - bias));
    GoToPage(target);
}

}  // namespace gw
