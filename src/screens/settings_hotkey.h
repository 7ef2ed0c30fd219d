// Esc on the desktop: opens the settings screen, or closes the one that is open.
#pragma once

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class BaseView;

class SettingsHotkey : public Component {
public:
    Handle<BaseView> baseView;  // received

    void Toggle();

    void Inject(const Container& container) override;
    void Awake() override;

private:
    Subscription keyDown_;
};

}  // namespace gw
