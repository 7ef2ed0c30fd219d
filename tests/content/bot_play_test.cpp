// The good bot in a real play scene: its drags go through the pointer and swap the gears it means to swap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/bot/bot.h"
#include "platform/app/engine.h"
#include "ring/gear.h"
#include "ring/playfield_controller.h"
#include "support/play_scene.h"

namespace gw {
namespace {

int Field(const std::string& line, const std::string& key) {
    const std::size_t at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -1000 : std::stoi(line.substr(at + key.size() + 3));
}

TEST(GoodBotPlay, ItsDragSwapsTheTwoGearsItNamesAndNoOther) {
    test::TempDir dir;
    test::TutorialSeen(dir);
    test::TestEngine run(
        [](Engine& engine) {
            test::PlaySceneRun::Register(engine);
            EnableBot(engine, "good");
        },
        1, test::RecordingEvents(dir.path()));
    run.Step();
    // A wide ring whose multiplier wants the slot two along, between the two strong attackers: a
    // straight drag there would brush the attacker in between and swap with it first.
    PlayfieldController& ring = *FindObjectOfType<PlayfieldController>(run.scene());
    while (ring.currentGears.size() > 1) {
        Gear& last = *ring.currentGears.back();
        run.scene().Destroy(last.gameObject());
        ring.RemoveGear(last);
    }
    for (int i = 0; i < 10; ++i) ring.AddNewGear("energyGear", false);
    for (const char* title : {"multiplierGear", "areaGear", "energyGear", "areaGear", "areaGear"}) {
        ring.AddNewGear(title, false);
    }
    std::vector<Gear*> before;
    for (const Handle<Gear>& gear : ring.currentGears) before.push_back(gear.Get());

    while (run.EventsWith("\"drag_ended\"").empty() && run.engine.clock().time < 10.0) run.Step();
    const std::vector<std::string> drags = run.EventsWith("\"bot_drag\"");
    ASSERT_FALSE(drags.empty()) << "the bot drags within its first looks at the ring";
    const int from = Field(drags.front(), "from");
    const int to = Field(drags.front(), "to");
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    EXPECT_EQ(from, 11) << drags.front();
    EXPECT_EQ(to, 13) << drags.front();
    EXPECT_EQ(before[static_cast<std::size_t>(from)]->title, "multiplierGear") << drags.front();

    const std::vector<std::string> swaps = run.EventsWith("\"gear_swapped\"");
    ASSERT_EQ(swaps.size(), 1u) << "crossing the ring's middle, the held gear meets only the one it is dropped on";
    EXPECT_EQ(Field(swaps.front(), "a"), from);
    EXPECT_EQ(Field(swaps.front(), "b"), to);
    EXPECT_EQ(Field(run.EventsWith("\"drag_started\"").front(), "slot"), from);
    EXPECT_EQ(Field(run.EventsWith("\"drag_ended\"").front(), "slot"), to);
    EXPECT_EQ(ring.currentGears[static_cast<std::size_t>(to)].Get(), before[static_cast<std::size_t>(from)]);
    EXPECT_EQ(ring.currentGears[static_cast<std::size_t>(from)].Get(), before[static_cast<std::size_t>(to)]);
}

}  // namespace
}  // namespace gw
