// The view on the root of a screen template, and the views of the screens with no behaviour yet.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "ui/screen_type.h"

namespace gw {

class GameObject;

// A screen template's root: child 0 is the screen object (backdrop, window).
class ScreenView : public Component {
public:
    Handle<GameObject> screen;
    ScreenType screenType = ScreenType::PopUp;
};

class PopUpView : public ScreenView {};
class UpgradeCardsStoreView : public ScreenView {};
class SettingsView : public ScreenView {};

}  // namespace gw
