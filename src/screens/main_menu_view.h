// The main menu: three buttons that page its scroll control between the hero, main and upgrades panels.
#pragma once

#include <vector>

#include "platform/flow/event.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace gw {

class Button;
class PagedScroll;

class MainMenuView : public Component {
public:
    Handle<PagedScroll> scrollSnap;  // found when it starts
    // Buttons
    Handle<Button> heroScreenButton;
    Handle<Button> mainScreenButton;
    Handle<Button> upgradesScreenButton;

    static constexpr int heroScreenIndex = 0;
    static constexpr int mainScreenIndex = 1;
    static constexpr int upgradesScreenIndex = 2;

    // Without a scroll control they do nothing.
    void HeroScreenButtonButtonPressed() { GoToPage(heroScreenIndex); }
    void MainScreenButtonButtonPressed() { GoToPage(mainScreenIndex); }
    void UpgradesScreenButtonButtonPressed() { GoToPage(upgradesScreenIndex); }

    void Start() override;

private:
    void GoToPage(int page);

    std::vector<Subscription> presses_;
    Subscription pageChanged_;
};

}  // namespace gw
