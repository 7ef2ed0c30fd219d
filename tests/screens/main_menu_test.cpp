// The main menu scene's page buttons, a menu without its scroll control, and the pop-up's idle close button.
#include <gtest/gtest.h>

#include "core/level_scene.h"
#include "platform/scene/find_object.h"
#include "platform/ui/button.h"
#include "platform/ui/paged_scroll.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/main_menu_view.h"
#include "screens/pop_up_view.h"
#include "screens_run.h"
#include "support/param_name.h"
#include "support/test_engine.h"
#include "ui/base_view.h"

namespace gw {
namespace {

using test::ScreensRun;

// Menu pages are turned by scripted clicks, and the scroll's page, its content offset and the log
// are compared with the case's panel. A second menu, built by hand without a PagedScroll, shows
// that its buttons are harmless when there is nothing to scroll. The pop-up is opened through a
// BaseView in the play scene, and its close button is raised to show that neither the screen nor
// the log reacts.
struct PageCase {
    const char* label;
    const char* button;
    int page;
};

class MainMenuPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(MainMenuPages, EachButtonSlidesToItsPanel) {
    const PageCase& c = GetParam();
    ScreensRun menu(kMainMenuScene);
    menu.RunScript(std::string("at 0.2 click ") + c.button + "\n");
    // One step comes well before the click at 0.2 s, so the next check sees the page the menu
    // opens on.
    menu.run().Step();
    PagedScroll& scroll = menu.play().Find<PagedScroll>();
    EXPECT_EQ(scroll.currentPage(), MainMenuView::mainScreenIndex) << "opens on the main panel";
    menu.run().RunUntil(1.0);
    EXPECT_EQ(scroll.currentPage(), c.page);
    // The content moves left by whole pages: page 2 puts it at minus two page widths.
    EXPECT_FLOAT_EQ(scroll.content->anchoredPosition.x, -static_cast<float>(c.page) * scroll.PageWidth());
    // Addresses are compared, so the view must hold the scene's own scroll and not just some
    // scroll.
    EXPECT_EQ(&menu.play().Find<MainMenuView>().scrollSnap.Get()->gameObject(), &scroll.gameObject());
    const auto logged = menu.Lines("menu_page");
    if (c.page == MainMenuView::mainScreenIndex) {
        EXPECT_TRUE(logged.empty()) << "staying on a page is no turn";
    } else {
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0]["page"], c.page);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, MainMenuPages,
                         ::testing::Values(PageCase{"Hero", "HeroScreenButton", MainMenuView::heroScreenIndex},
                                           PageCase{"Main", "MainScreenButton", MainMenuView::mainScreenIndex},
                                           PageCase{"Upgrades", "UpgradesScreenButton",
                                                    MainMenuView::upgradesScreenIndex}),
                         test::LabelName{});

TEST(MainMenu, WithoutAScrollControlItsButtonsDoNothing) {
    test::TestEngine run;
    GameObject& root = run.scene().CreateObject("Menu");
    MainMenuView& view = root.AddComponent<MainMenuView>();
    Button& hero = run.scene().CreateObject("HeroScreenButton", &root.transform()).AddComponent<Button>();
    // The button is assigned before the first step, so it is in place when the view first runs.
    view.heroScreenButton = hero;
    run.Step();
    EXPECT_EQ(view.scrollSnap.Get(), nullptr);
    // One press goes through the button's event and one straight to the handler. There is no state
    // to compare, so the test passes if both return normally.
    hero.onClick.Raise();
    view.UpgradesScreenButtonButtonPressed();
    run.Step();
}

TEST(PopUp, ItsCloseButtonChangesNothing) {
    ScreensRun game;
    game.run().Step();
    GameObject* root = FindObjectOfType<BaseView>(game.scene())->OpenScreen(ScreenType::PopUp, 1.0f);
    ASSERT_NE(root, nullptr);
    game.run().RunUntil(1.0);
    // The count is taken before the press and compared afterwards, so screens closed earlier for
    // other reasons don't matter.
    const std::size_t lines = game.Lines("screen_closed").size();
    PopUpView& view = *root->GetComponent<PopUpView>();
    ASSERT_NE(view.closeButton.Get(), nullptr);
    // Raising the event directly leaves out hit testing, so only what is attached to the button is
    // tried.
    view.closeButton->onClick.Raise();
    game.run().RunUntil(2.0);
    EXPECT_EQ(game.Lines("screen_closed").size(), lines);
    EXPECT_TRUE(root->activeInHierarchy());
    EXPECT_TRUE(view.closeButton->interactable);
    EXPECT_EQ(view.text->text, "") << "nothing writes its text";
}

}  // namespace
}  // namespace gw
