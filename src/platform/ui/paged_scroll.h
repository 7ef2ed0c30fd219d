// A row of equal pages shown one at a time: dragged or sent to a page, it snaps to one.
#pragma once

#include "platform/flow/event.h"
#include "platform/flow/tween.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class RectTransform;

// Sits on the viewport; its own rect's width is one page. `content` holds the
// pages side by side from page 0 on the left and rests at anchored x =
// -page * width. A drag moves the row with the pointer; the release snaps to
// the page it was dragged to, turning one page as soon as the drag passes
// `turnFraction` of a page.
class PagedScroll : public Component {
public:
    Handle<RectTransform> content;
    int pageCount = 1;
    int startingPage = 0;
    float snapDuration = 0.3f;
    float turnFraction = 0.2f;

    Event<int> onPageChanged;  // the new page, when it differs from the last

    int currentPage() const { return currentPage_; }
    float PageWidth() const;
    // Clamped to the pages there are; slides over snapDuration.
    void GoToPage(int page);

    void Start() override;
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

private:
    int Clamp(int page) const;
    float ContentX() const;
    void SetContentX(float x);
    // Pointer travel since the press, in this rect's units; none off its plane.
    float DragDistance(const PointerEventData& data) const;

    int currentPage_ = 0;
    float dragStartX_ = 0.0f;
    bool isDragging_ = false;
    TweenRef snap_;
};

}  // namespace gw
