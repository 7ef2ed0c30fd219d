// The pop-up's wiring.
#include "screens/pop_up_view.h"

#include "platform/ui/button.h"

namespace gw {

void PopUpView::Start() {
    if (Button* button = closeButton.Get()) closePressed_ = button->onClick.Subscribe([this] { CloseButtonPressed(); });
}

}  // namespace gw
