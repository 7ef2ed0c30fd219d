// The screen manager: opens overlay screens from their templates.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "ui/screen_type.h"

namespace gw {

class Camera;
class GameObject;
class Template;

class BaseView : public Component {
public:
    // Class-wide, reloaded by every BaseView when it wakes.
    static const Template* DefeatView;
    static const Template* VictoryView;
    static const Template* PopUpView;
    static const Template* GearCardsStoreView;
    static const Template* UpgradeCardsStoreView;
    static const Template* SettingsView;

    Handle<Camera> UICamera;  // set with the content

    // The screen's root, or null for the types without a template.
    GameObject* OpenScreen(ScreenType screenType, float targetFade);
    void CloseScreen(GameObject& screen, GameObject& canvas);

    void Awake() override;
};

}  // namespace gw
