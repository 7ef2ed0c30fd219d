// The generated UI sprite sheet: every name the UI asks for, sliced where it stretches, actually painted.
#include "content/art/ui_sprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "content/art/enemy_mesh.h"
#include "content/art/gear_mesh.h"
#include "content/content_loader.h"
#include "content/scenes/scenes.h"
#include "content/screens/level_view_template.h"
#include "content/screens/screen_templates.h"
#include "core/text_icons.h"
#include "platform/inject/template.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "support/test_engine.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

// Checks the generated sprite sheet by looking sprites up by name and reading the opacity of
// chosen pixels through one helper, which expects coordinates inside the sprite and four bytes per
// pixel, alpha last. The name lists come from three places: literals here, the shipped game
// content, and the images of scenes and screens that are really built. Pictures are compared by
// their pixel bytes where they must differ, and by pointer where two lookups must reach the same
// sprite.
int Alpha(const Sprite& s, int x, int y) {
    return s
        .rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)) * 4 + 3];
}

TEST(UiSprites, StretchingSpritesAreSlicedAndIconsAreNot) {
    const auto sprites = MakeUiSprites();
    for (const char* name : {"Panel", "Button", "Bar", "BarFill", "Common", "Rare", "Legend"}) {
        const Sprite* s = sprites->Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_TRUE(s->isSliced()) << name;
        // The corners' rounding must fit inside the border, or stretching bends it.
        EXPECT_EQ(Alpha(*s, 0, 0), 0) << name << ": the corner is round";
        EXPECT_EQ(Alpha(*s, s->width / 2, s->height / 2), 255) << name << ": the middle is solid";
        // The column at border.left is the first one past the left border. It has to be solid
        // already, because from there on the picture is stretched.
        EXPECT_EQ(Alpha(*s, s->border.left, s->height / 2), 255) << name;
    }
    for (const char* name : {"Coin", "Energy", "Heart", "Damage", "EnemyGrunt", "EnemyRunner", "EnemyBrute"}) {
        const Sprite* s = sprites->Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_FALSE(s->isSliced()) << name;
        EXPECT_EQ(s->width, s->height) << name << ": inline icons are square";
        EXPECT_EQ(Alpha(*s, 0, 0), 0) << name;
        EXPECT_EQ(Alpha(*s, s->width / 2, s->height / 2), 255) << name;
    }
}

TEST(UiSprites, EachTextIconMarkupShowsItsIcon) {
    const auto sprites = MakeUiSprites();
    const struct {
        const char* markup;
        const char* sprite;
    } icons[] = {{text_icon::kEnergy, "Energy"},
                 {text_icon::kCoin, "Coin"},
                 {text_icon::kHeart, "Heart"},
                 {text_icon::kDamage, "Damage"}};
    // Ties the table to the sheet: a text icon added to the sheet without a row here fails the
    // test.
    ASSERT_EQ(sprites->textIcons.size(), std::size(icons));
    for (const auto& icon : icons) {
        const std::string markup = icon.markup;
        const std::string prefix = "<sprite index=";
        // Searching backwards from position 0 can only match at the start, so this is a "begins
        // with" check. It has to hold before the prefix is cut off below.
        ASSERT_EQ(markup.rfind(prefix, 0), 0u) << markup;
        // The conversion stops at the first character that is not a digit, so a remainder such as
        // "2>" gives 2 and the closing bracket needs no trimming.
        const int index = std::stoi(markup.substr(prefix.size()));
        // Without this check, the comparison below would also pass when both lookups return null.
        EXPECT_NE(sprites->Find(icon.sprite), nullptr) << icon.sprite;
        EXPECT_EQ(sprites->TextIcon(index), sprites->Find(icon.sprite)) << markup;
    }
}

// Enemy kinds come from the data: each gets the icon of the body the scene
// gives it, so two kinds share a picture exactly when they share a body.
TEST(UiSprites, EveryEnemyInTheContentHasTheIconOfItsBody) {
    std::string error;
    const auto content = LoadGameContent(std::string(GW_TEST_CONTENT_DIR) + "/data", error);
    ASSERT_TRUE(content) << error;
    const auto sprites = MakeUiSprites();
    std::map<EnemyBuild, const Sprite*> byBuild;
    for (const auto& enemy : content->enemies) {
        const Sprite* icon = sprites->Find(EnemyIconName(enemy->title));
        ASSERT_NE(icon, nullptr) << enemy->title;
        // Inserting keeps the first icon stored for a body. A second kind with the same body gets
        // that earlier entry back, so the next line compares its icon with the first kind's.
        const auto [at, isNew] = byBuild.emplace(EnemyBuildFor(enemy->title), icon);
        EXPECT_EQ(at->second, icon) << enemy->title;
    }
    // A set of pixel data drops duplicates, so two bodies drawn alike make it smaller than the
    // map, even when they are separate sprites.
    std::set<std::vector<std::uint8_t>> looks;
    for (const auto& [build, icon] : byBuild) looks.insert(icon->rgba);
    EXPECT_EQ(looks.size(), byBuild.size()) << "no two bodies share a picture";
    EXPECT_EQ(EnemyIconName("someNewKind"), EnemyIconName("grunt"))
        << "an unknown kind looks like a grunt, as in the scene";
}

TEST(UiSprites, EveryGearInTheContentHasItsOwnIcon) {
    std::string error;
    const auto content = LoadGameContent(std::string(GW_TEST_CONTENT_DIR) + "/data", error);
    ASSERT_TRUE(content) << error;
    const auto sprites = MakeUiSprites();
    std::set<std::vector<std::uint8_t>> looks;
    for (const auto& gear : content->gears) {
        const Sprite* icon = sprites->Find(gear->title);
        ASSERT_NE(icon, nullptr) << gear->title;
        EXPECT_FALSE(icon->isSliced());
        EXPECT_EQ(Alpha(*icon, icon->width / 2, icon->height / 2), 255) << gear->title;
        // One pixel in from the corner must be clear: a gear is round, so its picture leaves the
        // corners empty.
        EXPECT_EQ(Alpha(*icon, 1, 1), 0) << gear->title;
        looks.insert(icon->rgba);
    }
    EXPECT_EQ(looks.size(), content->gears.size()) << "no two gears share a picture";
    // The loop above found a sprite for every gear in the content; equal counts also catch a title
    // left in the icon list after its gear is gone.
    EXPECT_EQ(GearIconTitles().size(), content->gears.size());
}

// A card's gear has the outline of the gear it puts in the ring: as many teeth
// round its rim as the scene's gear of that kind.
TEST(UiSprites, EachGearIconHasTheTeethOfItsGearInTheScene) {
    const auto sprites = MakeUiSprites();
    for (const std::string& title : GearIconTitles()) {
        const Sprite* icon = sprites->Find(title);
        ASSERT_NE(icon, nullptr) << title;
        // A circle of radius 56 is about 352 pixels round, so 1440 samples give about four per
        // pixel and no tooth or gap is stepped over.
        constexpr int kSamples = 1440;
        constexpr float kRim = 56.0f;  // between the icon's tooth roots and tips
        int teeth = 0;
        bool wasSolid = false;
        // The last sample repeats the angle of the first, closing the circle. A tooth lying across
        // angle zero is solid at sample 0, where nothing is counted, and its rising edge is met
        // near the end, so it counts once.
        for (int i = 0; i <= kSamples; ++i) {
            const float a = 6.2831855f * static_cast<float>(i) / kSamples;
            // The samples run from 8 to 120 around the centre at 64, so the icon must be at least
            // 121 pixels wide and high for the reads to stay inside it.
            const int x = static_cast<int>(64.0f + kRim * std::cos(a));
            const int y = static_cast<int>(64.0f - kRim * std::sin(a));
            const bool isSolid = Alpha(*icon, x, y) > 200;  // the drop shadow stays fainter
            // Counts only the step from clear to solid, which happens once per tooth however many
            // samples the tooth covers.
            if (i > 0 && isSolid && !wasSolid) ++teeth;
            wasSolid = isSolid;
        }
        EXPECT_EQ(teeth, GearShapeFor(title).toothCount) << title;
    }
}

TEST(UiSprites, EverySpriteTheScenesAndScreensNameIsInTheSheet) {
    test::TestEngine run(&BuildLoadingScene);
    TemplateLibrary& templates = run.engine.templates();
    // The screens must be registered before the loop below looks them up by name.
    RegisterScreenTemplates(templates);
    for (const char* screen :
         {"VictoryView", "DefeatView", "PopUpView", "GearCardsStoreView", "UpgradeCardsStoreView", "SettingsView"}) {
        const Template* recipe = templates.Find(std::string("Screens/") + screen);
        ASSERT_NE(recipe, nullptr) << screen;
        run.scene().Instantiate(*recipe);
    }
    // The level view is built into the same scene as the loading scene and the screens, so one
    // walk over the objects covers them all.
    BuildLevelView(run.scene(), run.scene().CreateObject("UICamera").AddComponent<Camera>());
    const auto sprites = MakeUiSprites();
    int named = 0;
    for (const GameObject* object : run.scene().AllObjects()) {
        for (const Image* image : object->GetComponents<Image>()) {
            // An image without a sprite name asks nothing of the sheet.
            if (image->sprite.empty()) continue;
            ++named;
            EXPECT_NE(sprites->Find(image->sprite), nullptr) << object->name() << " shows '" << image->sprite << "'";
        }
    }
    // Guards against an empty pass: if nothing had been built, the loop would find no missing
    // sprite and still prove nothing.
    EXPECT_GE(named, 10) << "the loading scene's bar, every screen's window and the HUD";
}

}  // namespace
}  // namespace gw
