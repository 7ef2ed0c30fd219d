// The store screen: the shared screen shape, a row of three cards, the coming wave and the done button.
#include "content/screens/store_screen_template.h"

#include "content/art/ui_sprites.h"
#include "content/screens/screen_shape.h"
#include "content/ui_builder.h"
#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/gear_cards_store_view.h"
#include "screens/store_card_view.h"
#include "screens/wave_preview_view.h"

namespace gw {
namespace {

// Builds the gear card store together with the two smaller templates it uses, a card and a wave
// entry. The screen itself is built with an empty cards node and an empty wave row; its views
// receive the card and entry templates to fill them from. The card and entry builders store their
// child images and texts in a view on their own root, so later code can set the content through
// that view.
constexpr glm::vec2 kCardSize{280, 480};
// 20 more than the card's width of 280, so cards whose centres are this far apart have a gap of
// 20.
constexpr float kCardSpacing = 300.0f;
const Color kGold{1.0f, 0.84f, 0.32f, 1.0f};
const Color kInk{0.10f, 0.06f, 0.02f, 1.0f};

// Returns the same text it was given, so a label can be styled and stored in a view field in one
// statement.
Text& Outlined(Text& text, Color color, float outline) {
    text.color = color;
    text.outlineWidth = outline;
    text.outlineColor = kInk;
    return text;
}

GameObject& BuildCard(Scene& scene, Transform* parent) {
    // The frame is the card's face and the button's graphic: the whole card takes the click.
    Image& frame = ui::Panel(scene, "StoreCard", parent, kCardSize, {0, 0}, Color::White(), "Common");
    GameObject& card = frame.gameObject();
    Button& button = card.AddComponent<Button>();
    button.targetGraphic = Handle<Graphic>(frame);
    StoreCardView& view = card.AddComponent<StoreCardView>();
    view.cardButton = button;
    // The rarity image is also the button's graphic and the card's face, so giving it another
    // sprite changes the look of the whole card.
    view.cardRarityImage = frame;

    Text& rarity = ui::Label(scene, "Rarity", &card.transform(), "Common", 34, {230, 50}, {0, 196});
    view.cardRarityText = Outlined(rarity, Color{0.92f, 0.94f, 1.0f, 1.0f}, 0.08f);
    Image& icon = ui::Panel(scene, "Icon", &card.transform(), {170, 170}, {0, 72}, Color::White());
    // The icon lies over the frame; with its raycast off, the pointer goes through to the frame
    // that the button uses.
    icon.raycastTarget = false;
    view.cardIconImage = icon;
    Text& title = ui::Label(scene, "Title", &card.transform(), "", 38, {246, 90}, {0, -70});
    title.fontStyle = FontStyle::Bold;
    view.cardTitleText = Outlined(title, Color::White(), 0.07f);

    Image& coin = ui::Panel(scene, "Coin", &card.transform(), {56, 56}, {-54, -172}, Color::White(), "Coin");
    coin.raycastTarget = false;
    Text& price = ui::Label(scene, "Price", &card.transform(), "", 50, {120, 64}, {28, -172});
    price.fontStyle = FontStyle::Bold;
    // Left alignment keeps the first digit next to the coin whatever the price's length. The text
    // box starts at 28 - 60 = -32, close to the coin's right edge at -54 + 28 = -26.
    price.alignment = TextAlignment::Left;
    view.cardPriceText = Outlined(price, kGold, 0.08f);

    // Over everything but the pointer: a locked card still swallows its press.
    Image& shade =
        ui::Panel(scene, "Lock", &card.transform(), {0, 0}, {0, 0}, Color{0.04f, 0.05f, 0.08f, 0.55f}, "Panel");
    shade.raycastTarget = false;
    Image& padlock = ui::Panel(scene, "Padlock", &shade.transform(), {120, 120}, {0, 40}, Color::White(), "Lock");
    padlock.raycastTarget = false;
    // The padlock is a child of the shade, so this one switch hides both, and lockImage shows or
    // hides them together.
    shade.gameObject().SetActive(false);
    view.lockImage = shade.gameObject();
    return card;
}

// An enemy kind's icon and its count, side by side.
GameObject& BuildWaveEntry(Scene& scene, Transform* parent) {
    // In an entry 170 wide, the icon covers -84 to 4 and the count box starts at -3, so the
    // left-aligned number sits right beside the icon.
    GameObject& entry = ui::Node(scene, "WaveEntry", parent, {170, 90});
    WaveEntryView& view = entry.AddComponent<WaveEntryView>();
    Image& icon = ui::Panel(scene, "Icon", &entry.transform(), {88, 88}, {-40, 0}, Color::White());
    icon.raycastTarget = false;
    view.iconImage = icon;
    Text& count = ui::Label(scene, "Count", &entry.transform(), "", 44, {90, 70}, {42, -2});
    count.fontStyle = FontStyle::Bold;
    count.alignment = TextAlignment::Left;
    view.countText = Outlined(count, Color::White(), 0.08f);
    return entry;
}

GameObject& BuildStoreScreen(Scene& scene, Transform* parent, const Template* cardPrefab, const Template* entryPrefab) {
    ScreenLook look;
    // Wider than the default 900 to give the row of three cards, 3 * 280 = 840, some room at the
    // sides.
    look.windowSize = {960, 1100};
    const ScreenShape shape =
        BuildScreenShape<GearCardsStoreView>(scene, "GearCardsStoreView", parent, ScreenType::GearCardsStore, look);
    GearCardsStoreView& view = *shape.root->GetComponent<GearCardsStoreView>();
    Transform* window = shape.window;
    ScreenTitle(scene, window, "Gear cards");
    Text& hint = ui::Label(scene, "Hint", window, "Buy gears for your ring", 40, {820, 70}, {0, 320});
    hint.color = Color{0.82f, 0.87f, 0.96f, 1.0f};

    view.cardsParent = ui::Node(scene, "Cards", window, {3 * kCardSize.x, kCardSize.y}, {0, 40});
    Text& coming = ui::Label(scene, "NextWaveTitle", window, "Next wave", 34, {820, 50}, {0, -230});
    coming.color = Color{0.82f, 0.87f, 0.96f, 1.0f};
    // The row's lower edge is at -295 - 45 = -340 and the done button's top at -430 + 65 = -365,
    // so 25 is left between them.
    GameObject& row = ui::Node(scene, "NextWave", window, {820, 90}, {0, -295});
    WavePreviewView& preview = row.AddComponent<WavePreviewView>();
    preview.entryPrefab = entryPrefab;
    // The lambda captures nothing, so it stays valid after this builder has returned.
    preview.iconFor = [](const std::string& title) { return EnemyIconName(title); };
    view.wavePreview = preview;
    view.cardPrefab = cardPrefab;
    view.cardSpacing = kCardSpacing;
    view.icons = GearIconTitles();
    // The first name is also the sprite and the caption that BuildCard gives a new card.
    view.rarityIcons = {"Common", "Rare", "Legend"};
    view.doneButton =
        ui::TextButton(scene, "DoneButton", window, "Done", {380, 130}, {0, -430}, Color{0.36f, 0.78f, 0.36f, 1.0f});
    return *shape.root;
}

}  // namespace

void RegisterStoreScreenTemplate(TemplateLibrary& library) {
    library.Register("Screens/StoreCard", &BuildCard);
    library.Register("Screens/WaveEntry", &BuildWaveEntry);
    // Looked up when built: a later registration under the same path replaces the card.
    library.Register("Screens/GearCardsStoreView", [&library](Scene& scene, Transform* parent) -> GameObject& {
        // Both paths are resolved on each build, so the card and the entry must be registered by
        // the time a screen is built, not before this recipe is registered.
        return BuildStoreScreen(scene, parent, library.Find("Screens/StoreCard"), library.Find("Screens/WaveEntry"));
    });
}

}  // namespace gw
