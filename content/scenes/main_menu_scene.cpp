// The main menu scene: hero, main and upgrades panels side by side in a paged scroll, and a tab bar to page it.
#include "content/scenes/scenes.h"

#include <string>
#include <vector>

#include "content/art/ui_sprites.h"
#include "content/ui_builder.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/paged_scroll.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/main_menu_view.h"

namespace gw {
namespace {

// Lays the menu out as three full-width pages in one row, which a PagedScroll moves behind a fixed
// viewport, with a tab bar below it. Small helpers each fill one page or make one tab, and
// BuildMainMenuScene joins them. The page numbers come from MainMenuView, so the row, the scroll's
// starting page and the view share one numbering. The view is created early and receives its
// buttons once the tabs exist.
constexpr float kPageWidth = 1080.0f;  // the canvas's width: one page fills the screen
constexpr float kPagesHeight = 1560.0f;
// Raises the pages to clear the tab bar: they span from -660 to 900, and the bar, 200 high and
// centred at -850, reaches up to -750.
constexpr float kPagesY = 120.0f;

Text& Heading(Scene& scene, Transform* page, const std::string& text) {
    Text& heading = ui::Label(scene, "Title", page, text, 110, {1000, 170}, {0, 620});
    heading.fontStyle = FontStyle::Bold;
    heading.color = Color{1.0f, 0.80f, 0.26f, 1.0f};
    heading.outlineWidth = 0.08f;
    heading.outlineColor = Color{0.22f, 0.11f, 0.02f, 1.0f};
    return heading;
}

// Places the page by its index, so index 2 sits at x 2160, and returns its transform for the
// caller to fill. The backing is added first, before the page's own content.
Transform* Page(Scene& scene, Transform* row, const std::string& name, int index, Color tint) {
    GameObject& page =
        ui::Node(scene, name, row, {kPageWidth, kPagesHeight}, {static_cast<float>(index) * kPageWidth, 0});
    // A drag anywhere on the page lands on it and so reaches the scroll control.
    ui::Panel(scene, "Backing", &page.transform(), {kPageWidth - 80, kPagesHeight - 40}, {0, 0}, tint, "Panel");
    return &page.transform();
}

void HeroPage(Scene& scene, Transform* page) {
    Heading(scene, page, "Hero");
    ui::Panel(scene, "Halo", page, {640, 640}, {0, 250}, Color{0.95f, 0.75f, 0.30f, 0.35f}, "Glow");
    ui::Panel(scene, "HeroGear", page, {400, 400}, {0, 250}, Color::White(), "mainGear");
    ui::Label(scene, "Roster", page, "Your gears", 64, {900, 100}, {0, -60});
    const std::vector<std::string>& titles = GearIconTitles();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // Four icons to a row, 240 apart and centred on the page: the columns are at -360, -120,
        // 120 and 360. Title 5 falls in column 1 of row 1, at x -120, y -470. Two rows fit; a
        // ninth title would open a row centred at -710, whose lower edge of -810 passes the page's
        // own at -780.
        const float x = -360.0f + 240.0f * static_cast<float>(i % 4);
        const float y = -230.0f - 240.0f * static_cast<float>(i / 4);
        // The title serves as both the object's name and the sprite's, so each title needs a
        // sprite of the same name.
        ui::Panel(scene, titles[i], page, {200, 200}, {x, y}, Color::White(), titles[i]);
    }
}

void MainPage(Scene& scene, Transform* page) {
    Heading(scene, page, "GEARWARD");
    ui::Panel(scene, "Halo", page, {900, 900}, {0, 170}, Color{0.35f, 0.45f, 0.85f, 0.20f}, "Glow");
    ui::Panel(scene, "Logo", page, {480, 480}, {0, 170}, Color::White(), "mainGear");
    Text& line = ui::Label(scene, "Tagline", page, "Turn the ring. Hold the centre.", 60, {960, 110}, {0, -250});
    line.color = Color{0.80f, 0.86f, 0.96f, 1.0f};
}

void UpgradesPage(Scene& scene, Transform* page) {
    Heading(scene, page, "Upgrades");
    const char* frames[] = {"Common", "Rare", "Legend"};
    for (int i = 0; i < 6; ++i) {
        // Two rows of three cards. Card 4 is in column 1 of row 1, at x 0, y -100, and since the
        // frame is picked by column too, it gets "Rare" like card 1 above it.
        const float x = -300.0f + 300.0f * static_cast<float>(i % 3);
        const float y = 300.0f - 400.0f * static_cast<float>(i / 3);
        Image& card =
            ui::Panel(scene, "Card" + std::to_string(i), page, {250, 350}, {x, y}, Color::White(), frames[i % 3]);
        // As a child of the card, the lock is placed from the card's centre and moves with it.
        ui::Panel(scene, "Lock", &card.transform(), {130, 150}, {0, 0}, Color::White(), "Lock");
    }
    Text& soon = ui::Label(scene, "Soon", page, "Coming soon", 72, {900, 120}, {0, -470});
    soon.color = Color{0.80f, 0.86f, 0.96f, 1.0f};
}

Button& Tab(Scene& scene, Transform* bar, const std::string& name, const std::string& text, float x) {
    Button& tab = ui::TextButton(scene, name, bar, text, {320, 150}, {x, 0}, Color{0.42f, 0.52f, 0.78f, 1.0f});
    // Sized for the longest word, so the three read alike.
    if (Text* label = tab.gameObject().GetComponentInChildren<Text>()) label->fontSize = 52.0f;
    return tab;
}

}  // namespace

void BuildMainMenuScene(Scene& scene) {
    GameObject& canvas = ui::CanvasRoot(scene, "MainMenu", 0);
    Transform* root = &canvas.transform();
    ui::Panel(scene, "Background", root, {0, 0}, {0, 0}, Color{0.055f, 0.065f, 0.10f, 1.0f});
    MainMenuView& view = canvas.AddComponent<MainMenuView>();

    GameObject& viewport = ui::Node(scene, "Pages", root, {kPageWidth, kPagesHeight}, {0, kPagesY});
    PagedScroll& scroll = viewport.AddComponent<PagedScroll>();
    // The row is as wide as one page; the pages sit beside it, page k at k widths.
    GameObject& row = ui::Node(scene, "Row", &viewport.transform(), {kPageWidth, kPagesHeight});
    // The scroll moves this row, and the pages travel with it as its children.
    scroll.content = row.GetComponent<RectTransform>();
    // Has to match the number of pages built below; a page added to the row needs this raised as
    // well.
    scroll.pageCount = 3;
    scroll.startingPage = MainMenuView::mainScreenIndex;
    // A page's place comes from its index constant, not from the order of these calls, so
    // reordering the screens means changing the constants.
    HeroPage(scene, Page(scene, &row.transform(), "HeroScreen", MainMenuView::heroScreenIndex,
                         Color{0.26f, 0.22f, 0.34f, 1.0f}));
    MainPage(scene, Page(scene, &row.transform(), "MainScreen", MainMenuView::mainScreenIndex,
                         Color{0.18f, 0.22f, 0.34f, 1.0f}));
    UpgradesPage(scene, Page(scene, &row.transform(), "UpgradesScreen", MainMenuView::upgradesScreenIndex,
                             Color{0.20f, 0.30f, 0.30f, 1.0f}));

    GameObject& bar = ui::Node(scene, "TabBar", root, {1080, 200}, {0, -850});
    // Tab positions are written by hand, unlike the pages', so a change to the page order has to
    // be repeated here. Tabs 320 wide at steps of 350 leave gaps of 30.
    view.heroScreenButton = Tab(scene, &bar.transform(), "HeroScreenButton", "Hero", -350);
    view.mainScreenButton = Tab(scene, &bar.transform(), "MainScreenButton", "Main", 0);
    view.upgradesScreenButton = Tab(scene, &bar.transform(), "UpgradesScreenButton", "Upgrades", 350);
}

}  // namespace gw
