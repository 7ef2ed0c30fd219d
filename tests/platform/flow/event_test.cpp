// Events: ordered raises, changes to the list during a raise, and subscription lifetime.
#include "platform/flow/event.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/param_name.h"

namespace gw {
namespace {

using Calls = std::vector<std::string>;

TEST(Event, CallsSubscribersInSubscriptionOrderWithTheArguments) {
    Event<int, const std::string&> event;
    Calls calls;
    Subscription a = event.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    Subscription b = event.Subscribe([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    event.Raise(3, "x");
    EXPECT_EQ(calls, (Calls{"a3x", "b3x"}));
    EXPECT_EQ(event.SubscriberCount(), 2u);
}

TEST(Event, RaiseWithNoSubscribersDoesNothing) {
    Event<int> event;
    event.Raise(1);
    int calls = 0;
    { Subscription s = event.Subscribe([&](int) { ++calls; }); }
    EXPECT_EQ(event.SubscriberCount(), 0u);
    event.Raise(2);
    EXPECT_EQ(calls, 0);
}

TEST(Event, SubscriptionResetAndMoveControlTheConnection) {
    Event<> event;
    int calls = 0;
    Subscription moved;
    {
        Subscription s = event.Subscribe([&] { ++calls; });
        EXPECT_TRUE(s.IsConnected());
        moved = std::move(s);
        EXPECT_FALSE(s.IsConnected());  // NOLINT(bugprone-use-after-move)
    }
    event.Raise();
    EXPECT_EQ(calls, 1);
    moved.Reset();
    moved.Reset();
    EXPECT_FALSE(moved.IsConnected());
    event.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Event, AssigningOverAConnectedSubscriptionDropsTheOldOne) {
    Event<> event;
    Calls calls;
    Subscription s = event.Subscribe([&] { calls.push_back("old"); });
    s = event.Subscribe([&] { calls.push_back("new"); });
    event.Raise();
    EXPECT_EQ(calls, (Calls{"new"}));
}

TEST(Event, ASubscriptionMayOutliveItsEvent) {
    Subscription s;
    {
        Event<int> event;
        s = event.Subscribe([](int) {});
    }
    EXPECT_FALSE(s.IsConnected());
    s.Reset();  // must not touch the freed event
}

TEST(Event, ClearDropsEveryoneAndOldSubscriptionsStayHarmless) {
    Event<> event;
    int calls = 0;
    Subscription old = event.Subscribe([&] { ++calls; });
    event.Clear();
    Subscription fresh = event.Subscribe([&] { calls += 10; });
    old.Reset();  // must not remove the new subscriber
    event.Raise();
    EXPECT_EQ(calls, 10);
}

TEST(Event, ANestedRaiseSeesTheListAsItIsThen) {
    Event<int> event;
    Calls calls;
    std::vector<Subscription> subs;
    subs.push_back(event.Subscribe([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        if (depth == 0) {
            subs.push_back(event.Subscribe([&](int d) { calls.push_back("c" + std::to_string(d)); }));
            event.Raise(1);
        }
    }));
    subs.push_back(event.Subscribe([&](int depth) { calls.push_back("b" + std::to_string(depth)); }));
    event.Raise(0);
    EXPECT_EQ(calls, (Calls{"a0", "a1", "b1", "c1", "b0"}));
}

TEST(Event, AnEventDestroyedByItsOwnCallbackFinishesTheRaise) {
    std::optional<Event<>> event(std::in_place);
    Calls calls;
    Subscription a = event->Subscribe([&] {
        calls.push_back("a");
        event.reset();
    });
    Subscription b = event->Subscribe([&] { calls.push_back("b"); });
    event->Raise();
    EXPECT_EQ(calls, (Calls{"a", "b"}));
    EXPECT_FALSE(a.IsConnected());
}

// Three subscribers A, B, C; B changes the list while the first raise runs.
// Everyone subscribed when a raise begins is called exactly once in it; the
// change shows from the next raise on.
struct Board {
    Event<> event;
    Calls calls;
    Subscription a, b, c, d;
};

struct Change {
    const char* label;
    std::function<void(Board&)> apply;
    Calls secondRaise;
};

class ChangeDuringRaise : public testing::TestWithParam<Change> {};

TEST_P(ChangeDuringRaise, EveryoneSubscribedAtTheStartIsCalledOnce) {
    Board board;
    bool changed = false;
    board.a = board.event.Subscribe([&] { board.calls.push_back("A"); });
    board.b = board.event.Subscribe([&] {
        board.calls.push_back("B");
        if (!std::exchange(changed, true)) GetParam().apply(board);
    });
    board.c = board.event.Subscribe([&] { board.calls.push_back("C"); });
    board.event.Raise();
    EXPECT_EQ(board.calls, (Calls{"A", "B", "C"}));
    board.calls.clear();
    board.event.Raise();
    EXPECT_EQ(board.calls, GetParam().secondRaise);
}

INSTANTIATE_TEST_SUITE_P(
    Event, ChangeDuringRaise,
    testing::Values(Change{"UnsubscribesItself", [](Board& x) { x.b.Reset(); }, {"A", "C"}},
                    Change{"UnsubscribesALaterOne", [](Board& x) { x.c.Reset(); }, {"A", "B"}},
                    Change{"UnsubscribesAnEarlierOne", [](Board& x) { x.a.Reset(); }, {"B", "C"}},
                    Change{"DestroysItsOwnSubscription", [](Board& x) { x.b = Subscription(); }, {"A", "C"}},
                    Change{"SubscribesANewOne",
                           [](Board& x) { x.d = x.event.Subscribe([&x] { x.calls.push_back("D"); }); },
                           {"A", "B", "C", "D"}},
                    Change{"ClearsTheEvent", [](Board& x) { x.event.Clear(); }, {}},
                    Change{"ClearsThenSubscribes",
                           [](Board& x) {
                               x.event.Clear();
                               x.d = x.event.Subscribe([&x] { x.calls.push_back("D"); });
                           },
                           {"D"}},
                    Change{"UnsubscribesEveryone",
                           [](Board& x) {
                               x.a.Reset();
                               x.b.Reset();
                               x.c.Reset();
                           },
                           {}}),
    test::LabelName());

}  // namespace
}  // namespace gw
