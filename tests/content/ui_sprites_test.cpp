// The generated UI sprite sheet: every name the UI asks for, sliced where it stretches, actually painted.
#include "content/art/ui_sprites.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/content_loader.h"
#include "content/scenes/scenes.h"
#include "content/screens/level_view_template.h"
#include "content/screens/screen_templates.h"
#include "platform/inject/template.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "support/test_engine.h"
#include "units/game_unit_model.h"

namespace gw {
namespace {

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
        EXPECT_EQ(Alpha(*s, s->border.left, s->height / 2), 255) << name;
    }
    for (const char* name : {"Coin", "Energy"}) {
        const Sprite* s = sprites->Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_FALSE(s->isSliced()) << name;
        EXPECT_EQ(s->width, s->height) << name << ": inline icons are square";
        EXPECT_EQ(Alpha(*s, 0, 0), 0) << name;
        EXPECT_EQ(Alpha(*s, s->width / 2, s->height / 2), 255) << name;
    }
}

TEST(UiSprites, TextIconZeroIsEnergyAndOneIsTheCoin) {
    const auto sprites = MakeUiSprites();
    ASSERT_EQ(sprites->textIcons.size(), 2u);
    EXPECT_EQ(sprites->TextIcon(0), sprites->Find("Energy"));
    EXPECT_EQ(sprites->TextIcon(1), sprites->Find("Coin"));
    EXPECT_NE(sprites->TextIcon(1), nullptr);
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
        EXPECT_EQ(Alpha(*icon, 1, 1), 0) << gear->title;
        looks.insert(icon->rgba);
    }
    EXPECT_EQ(looks.size(), content->gears.size()) << "no two gears share a picture";
    EXPECT_EQ(GearIconTitles().size(), content->gears.size());
}

TEST(UiSprites, EverySpriteTheScenesAndScreensNameIsInTheSheet) {
    test::TestEngine run(&BuildLoadingScene);
    TemplateLibrary& templates = run.engine.templates();
    RegisterScreenTemplates(templates);
    for (const char* screen : {"VictoryView", "DefeatView", "PopUpView", "GearCardsStoreView", "UpgradeCardsStoreView",
                               "SettingsView"}) {
        const Template* recipe = templates.Find(std::string("Screens/") + screen);
        ASSERT_NE(recipe, nullptr) << screen;
        run.scene().Instantiate(*recipe);
    }
    BuildLevelView(run.scene(), run.scene().CreateObject("UICamera").AddComponent<Camera>());
    const auto sprites = MakeUiSprites();
    int named = 0;
    for (const GameObject* object : run.scene().AllObjects()) {
        for (const Image* image : object->GetComponents<Image>()) {
            if (image->sprite.empty()) continue;
            ++named;
            EXPECT_NE(sprites->Find(image->sprite), nullptr) << object->name() << " shows '" << image->sprite << "'";
        }
    }
    EXPECT_GE(named, 10) << "the loading scene's bar, every screen's window and the HUD";
}

}  // namespace
}  // namespace gw
