// The view on the root of a screen template, and the upgrade store's, which has no behaviour.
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

// Nothing opens it; it does nothing when it starts or each frame.
class UpgradeCardsStoreView : public ScreenView {};

}  // namespace gw
