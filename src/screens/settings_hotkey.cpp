// Esc toggles the settings screen as its HUD button and close button would.
#include "screens/settings_hotkey.h"

#include "platform/inject/container.h"
#include "platform/input/key_input.h"
#include "platform/scene/find_object.h"
#include "screens/settings_view.h"
#include "ui/base_view.h"

namespace gw {

void SettingsHotkey::Inject(const Container& container) { baseView = container.Resolve<BaseView>(); }

void SettingsHotkey::Awake() {
    keyDown_ = KeyInput::Of(scene()).onKeyDown.Subscribe([this](Key key) {
        if (key == Key::Escape) Toggle();
    });
}

void SettingsHotkey::Toggle() {
    if (SettingsView* open = FindObjectOfType<SettingsView>(scene())) {
        // One still sliding away is already closed: a second Esc waits for it to go.
        if (!open->isClosing()) open->CloseButtonPressed();
        return;
    }
    if (BaseView* view = baseView.Get()) view->OpenScreen(ScreenType::Settings, 1.0f);
}

}  // namespace gw
