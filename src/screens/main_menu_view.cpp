// The main menu: finding its scroll control, the page buttons and the page log.
#include "screens/main_menu_view.h"

#include "platform/app/event_log.h"
#include "platform/app/services.h"
#include "platform/base/log.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/paged_scroll.h"

namespace gw {

void MainMenuView::Start() {
    PagedScroll* scroll = gameObject().GetComponentInChildren<PagedScroll>();
    scrollSnap = scroll;
    if (scroll) {
        // Drags turn pages too, so the log listens to the control rather than the buttons.
        pageChanged_ = scroll->onPageChanged.Subscribe([this](int page) {
            services().eventLog().Write("menu_page", {{"page", page}});
        });
    } else {
        services().log().Warning("MainMenuView: no paged scroll control; its page buttons do nothing");
    }
    const auto wire = [this](const Handle<Button>& button, void (MainMenuView::*handler)()) {
        if (Button* b = button.Get()) presses_.push_back(b->onClick.Subscribe([this, handler] { (this->*handler)(); }));
    };
    wire(heroScreenButton, &MainMenuView::HeroScreenButtonButtonPressed);
    wire(mainScreenButton, &MainMenuView::MainScreenButtonButtonPressed);
    wire(upgradesScreenButton, &MainMenuView::UpgradesScreenButtonButtonPressed);
}

void MainMenuView::GoToPage(int page) {
    if (PagedScroll* scroll = scrollSnap.Get()) scroll->GoToPage(page);
}

}  // namespace gw
