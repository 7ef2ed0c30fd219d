// Scene-wide events: every raise is logged with its scalar arguments, and listeners still run.
#include "core/scene_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/color_type.h"
#include "core/game_controller.h"
#include "platform/scene/find_object.h"
#include "support/event_lines.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Checks that a raise writes one line to the log its hub is bound to and then calls the
// subscribers. The fixture holds a log, a reader over that log and a hub, and SetUp ties hub and
// log together before a test body raises anything. Events are built on the hub with a name and
// argument names, which become the keys of the line. The tests outside the fixture bind late, or
// let a scene do the binding.
class SceneEventTest : public ::testing::Test {
protected:
    EventLog log;
    test::EventLines lines{log};
    SceneEventLog hub;

    void SetUp() override { hub.Bind(log); }
    // The newest line as written, keys in their order.
    std::string Last() {
        // The check matters because back() on an empty vector is undefined; with an empty log the
        // comparison fails with a readable difference instead.
        auto all = lines.Texts();
        return all.empty() ? std::string() : all.back();
    }
};

TEST_F(SceneEventTest, ScalarArgumentsRideOnTheLineInOrder) {
    SceneEvent<int, int> progress{hub, "Progress", {"progress", "length"}};
    // The vector has a name here too, yet it must stay off the line because it is not a scalar.
    SceneEvent<glm::vec3, std::string, ColorType> text{hub, "Text", {"position", "text", "color"}};
    SceneEvent<float, bool> mixed{hub, "Mixed", {nullptr, "flag"}};  // an unnamed argument stays off

    progress.Raise(3, 8);
    EXPECT_EQ(Last(), R"({"t":0,"frame":0,"event":"Progress","progress":3,"length":8})");
    text.Raise({1.0f, 2.0f, 3.0f}, "+5", ColorType::Yellow);
    // The enum is written as its number, so Yellow appears as 4.
    EXPECT_EQ(Last(), R"({"t":0,"frame":0,"event":"Text","text":"+5","color":4})") << "no vector on the line";
    mixed.Raise(0.5f, true);
    EXPECT_EQ(Last(), R"({"t":0,"frame":0,"event":"Mixed","flag":true})");
}

TEST_F(SceneEventTest, ListenersGetTheArgumentsOrNoneAndTheLogComesFirst) {
    SceneEvent<int> coins{hub, "Coins", {"coins"}};
    std::vector<std::string> calls;
    // The listener reads the log while it runs: seeing one line already during the first raise
    // proves that the line is written before listeners are called.
    Subscription withValue = coins.Subscribe([&](int value) {
        calls.push_back("value " + std::to_string(value) + " after " + std::to_string(lines.Of("Coins").size()));
    });
    Subscription bare = coins.Subscribe([&] { calls.push_back("bare"); });
    coins.Raise(12);
    EXPECT_EQ(calls, (std::vector<std::string>{"value 12 after 1", "bare"}));
    EXPECT_EQ(coins.SubscriberCount(), 2u);
    bare.Reset();
    coins.Raise(13);
    // The first raise made two calls and the second one more, since the bare listener was reset in
    // between.
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(lines.Of("Coins").size(), 2u);
}

TEST(SceneEventLogTest, AnEventRaisedBeforeItsHubIsBoundLogsNothingButStillCalls) {
    EventLog log;
    test::EventLines lines{log};
    SceneEventLog hub;
    SceneEvent<> early{hub, "Early"};
    int calls = 0;
    Subscription s = early.Subscribe([&] { ++calls; });
    early.Raise();
    hub.Bind(log);
    early.Raise();
    EXPECT_EQ(calls, 2);
    // Two raises gave two calls but one line: the raise before Bind is not kept and written later.
    EXPECT_EQ(lines.Of("Early").size(), 1u);
}

// The hub's events need no binding of their own: a controller in a scene logs them all.
TEST(GameControllerEventsTest, EveryHubEventIsLoggedOnceTheControllerIsInAScene) {
    test::TestEngine run([](Scene& scene) { scene.CreateObject("GameController").AddComponent<GameController>(); },
                         test::RecordingEvents());
    GameController& game = *FindObjectOfType<GameController>(run.scene());
    game.OnLevelStartEventHandler.Raise();
    game.OnGearsRotationEventHandler.Raise();
    game.OnEndDragEventHandler.Raise();
    game.OnCoinsUpdateEventHandler.Raise(7);
    game.OnUpdateWaveProgressEventHandler.Raise(2, 9);
    const auto events = run.EventsWith("EventHandler");
    // Five raises must give exactly five lines in raise order, so the indexes below match the
    // calls above.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_NE(events[0].find(R"("event":"OnLevelStartEventHandler")"), std::string::npos);
    EXPECT_NE(events[2].find(R"("event":"OnEndDragEventHandler")"), std::string::npos);
    EXPECT_NE(events[3].find(R"("event":"OnCoinsUpdateEventHandler","coins":7)"), std::string::npos) << events[3];
    EXPECT_NE(events[4].find(R"("progress":2,"length":9)"), std::string::npos) << events[4];
}

}  // namespace
}  // namespace gw
