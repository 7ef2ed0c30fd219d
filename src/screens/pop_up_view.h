// The pop-up screen: a text and a close button that does nothing.
#pragma once

#include "platform/flow/event.h"
#include "platform/scene/object.h"
#include "ui/screen_view.h"

namespace gw {

class Button;
class Text;

// Nothing in the game opens it or writes its text.
class PopUpView : public ScreenView {
public:
    Handle<Button> closeButton;
    Handle<Text> text;

    void CloseButtonPressed() {}

    void Start() override;

private:
    Subscription closePressed_;
};

}  // namespace gw
