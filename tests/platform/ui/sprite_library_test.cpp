// The sprite library refuses malformed sprites and finds sprites and text icons by name.
#include "platform/ui/sprite_library.h"

#include <gtest/gtest.h>

#include <string>

namespace gw {
namespace {

// Hands sprites to a SpriteLibrary and checks what it accepts, what it refuses and what it finds.
// Solid makes a well-formed sprite with four bytes per pixel, so each test starts from valid data
// and changes only what it is about. Refusals run through a table of small functions that each
// spoil one property; the other tests add, replace and look up sprites by name, or by index
// through textIcons.
Sprite Solid(const std::string& name, int width, int height, std::uint8_t red = 255) {
    Sprite sprite;
    sprite.name = name;
    sprite.width = width;
    sprite.height = height;
    for (int i = 0; i < width * height; ++i) sprite.rgba.insert(sprite.rgba.end(), {red, 0, 0, 255});
    return sprite;
}

struct BadSprite {
    const char* what;
    // Lambdas without captures convert to this plain function pointer. Each spoils one thing in a
    // valid 4x4 sprite, so the refusal can be traced to that property.
    void (*spoil)(Sprite&);
    const char* message;  // part of the error
};

const BadSprite kBadSprites[] = {
    {"no name", [](Sprite& s) { s.name.clear(); }, "name"},
    {"zero width", [](Sprite& s) { s.width = 0; }, "no pixels"},
    {"short pixel buffer", [](Sprite& s) { s.rgba.pop_back(); }, "bytes"},
    {"negative border", [](Sprite& s) { s.border.left = -1; }, "border"},
    {"borders overlap across",
     [](Sprite& s) {
         // 3 + 2 = 5 is one more than the width of 4, the smallest overlap in whole pixels.
         s.border = {3, 0, 2, 0};
     },
     "border"},
    {"borders overlap up",
     [](Sprite& s) {
         s.border = {0, 2, 0, 3};
     },
     "border"},
    {"zero pixels per unit", [](Sprite& s) { s.pixelsPerUnit = 0.0f; }, "pixelsPerUnit"},
};

TEST(SpriteLibraryTest, RefusesMalformedSpritesAndSaysWhy) {
    for (const BadSprite& bad : kBadSprites) {
        // A fresh library for each case lets the empty check prove that this very sprite was not
        // kept.
        SpriteLibrary library;
        Sprite sprite = Solid("Box", 4, 4);
        bad.spoil(sprite);
        std::string error;
        EXPECT_FALSE(library.Add(sprite, error)) << bad.what;
        EXPECT_NE(error.find(bad.message), std::string::npos) << bad.what << ": " << error;
        EXPECT_TRUE(library.sprites().empty()) << bad.what;
    }
}

TEST(SpriteLibraryTest, BordersThatExactlyMeetAreAccepted) {
    SpriteLibrary library;
    Sprite sprite = Solid("Pill", 4, 4);
    // 2 + 2 = 4 equals both width and height, so no middle is left; the limit includes this case.
    sprite.border = {2, 2, 2, 2};
    std::string error;
    EXPECT_TRUE(library.Add(sprite, error)) << error;
    EXPECT_TRUE(library.Find("Pill")->isSliced());
}

TEST(SpriteLibraryTest, ASecondSpriteOfTheSameNameReplacesTheFirst) {
    SpriteLibrary library;
    std::string error;
    ASSERT_TRUE(library.Add(Solid("Box", 2, 2, 10), error));
    // A sprite added in between shows that replacing works by name and leaves the others alone:
    // three adds leave two sprites.
    ASSERT_TRUE(library.Add(Solid("Other", 2, 2), error));
    ASSERT_TRUE(library.Add(Solid("Box", 3, 3, 20), error));
    ASSERT_EQ(library.sprites().size(), 2u);
    const Sprite* box = library.Find("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->width, 3);
    EXPECT_EQ(box->rgba[0], 20);
    EXPECT_EQ(library.Find("box"), nullptr) << "names are case-sensitive";
}

TEST(SpriteLibraryTest, TextIconsNameSpritesByIndex) {
    SpriteLibrary library;
    std::string error;
    ASSERT_TRUE(library.Add(Solid("Coin", 2, 2), error));
    // An index picks a name here and the name then picks the sprite. Either step can fail, and
    // both give null: index 0 has a name without a sprite, while 2 and -1 lie outside the list.
    library.textIcons = {"Energy", "Coin"};
    EXPECT_EQ(library.TextIcon(1), library.Find("Coin"));
    EXPECT_EQ(library.TextIcon(0), nullptr) << "named but not in the library";
    EXPECT_EQ(library.TextIcon(2), nullptr);
    EXPECT_EQ(library.TextIcon(-1), nullptr);
}

}  // namespace
}  // namespace gw
