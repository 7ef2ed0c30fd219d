// Opening and closing screens.
#include "ui/base_view.h"

#include "platform/app/services.h"
#include "platform/app/event_log.h"
#include "platform/base/log.h"
#include "platform/inject/template.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "ui/screen_view.h"
#include "ui/ui_animator_controller.h"

namespace gw {

// Opens overlay screens from templates and closes them, logging both. Awake looks the templates up
// by path and stores them in statics shared by all instances, so one BaseView must have woken
// before OpenScreen can find a recipe. OpenScreen creates the root, gives its canvas the UI camera
// and hands child 0 to UIAnimatorController for the opening animation. CloseScreen takes that
// screen object and its root, and the animator destroys the root when its fade ends.
const Template* BaseView::DefeatView = nullptr;
const Template* BaseView::VictoryView = nullptr;
const Template* BaseView::PopUpView = nullptr;
const Template* BaseView::GearCardsStoreView = nullptr;
const Template* BaseView::UpgradeCardsStoreView = nullptr;
const Template* BaseView::SettingsView = nullptr;

const char* ScreenTypeName(ScreenType type) {
    switch (type) {
        case ScreenType::Victory: return "Victory";
        case ScreenType::Defeat: return "Defeat";
        case ScreenType::Level: return "Level";
        case ScreenType::Shop: return "Shop";
        case ScreenType::Loading: return "Loading";
        case ScreenType::PopUp: return "PopUp";
        case ScreenType::GearCardsStore: return "GearCardsStore";
        case ScreenType::UpgradeCardsStore: return "UpgradeCardsStore";
        case ScreenType::Settings: return "Settings";
    }
    // Reached only by a number that matches no enumerator, for example one cast from an integer.
    return "Unknown";
}

void BaseView::Awake() {
    const TemplateLibrary& library = services().templates();
    DefeatView = library.Find("Screens/DefeatView");
    VictoryView = library.Find("Screens/VictoryView");
    PopUpView = library.Find("Screens/PopUpView");
    GearCardsStoreView = library.Find("Screens/GearCardsStoreView");
    UpgradeCardsStoreView = library.Find("Screens/UpgradeCardsStoreView");
    SettingsView = library.Find("Screens/SettingsView");
}

GameObject* BaseView::OpenScreen(ScreenType screenType, float targetFade) {
    const Template* recipe = nullptr;
    switch (screenType) {
        case ScreenType::Victory: recipe = VictoryView; break;
        case ScreenType::Defeat: recipe = DefeatView; break;
        case ScreenType::PopUp: recipe = PopUpView; break;
        case ScreenType::GearCardsStore: recipe = GearCardsStoreView; break;
        case ScreenType::UpgradeCardsStore: recipe = UpgradeCardsStoreView; break;
        case ScreenType::Settings: recipe = SettingsView; break;
        // These types have no template here. They are listed without a default so that the
        // compiler can warn when a new type is left out of the switch.
        case ScreenType::Level:
        case ScreenType::Shop:
        case ScreenType::Loading: break;
    }
    // Also catches a type whose template is still null because no BaseView has woken yet. Callers
    // must be ready for a null result.
    if (!recipe) {
        services().log().Warning(std::string("No screen template for ") + ScreenTypeName(screenType));
        return nullptr;
    }
    GameObject& root = scene().Instantiate(*recipe);
    if (Canvas* canvas = root.GetComponent<Canvas>()) canvas->worldCamera = UICamera;
    // Only child 0, the screen object, is animated. The template's root must therefore have a
    // child, and that child must have the backdrop and window the animator asks for.
    UIAnimatorController::OpenScreen(root.transform().GetChild(0).gameObject(), targetFade);
    // Logged when the opening starts, not when the animation has finished.
    services().eventLog().Write("screen_opened", {{"type", ScreenTypeName(screenType)}});
    return &root;
}

void BaseView::CloseScreen(GameObject& screen, GameObject& canvas) {
    // The type is read from the root, since that is the object that carries the ScreenView. A root
    // without one is still closed and is logged as "Unknown".
    const ScreenView* view = canvas.GetComponent<ScreenView>();
    UIAnimatorController::CloseScreen(screen, canvas);
    services().eventLog().Write("screen_closed", {{"type", view ? ScreenTypeName(view->screenType) : "Unknown"}});
}

}  // namespace gw
