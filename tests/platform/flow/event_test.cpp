// Events: ordered raises, changes to the list during a raise, and subscription lifetime.
#include "platform/flow/event.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/param_name.h"

namespace gw {
namespace {

using Calls = std::vector<std::string>;

// Checks what subscribers of an Event may rely on: order, arguments, and who is called when the
// list changes in the middle of a raise. Callbacks append to a list of strings or add to a
// counter, and tests compare that record after each raise. A Subscription holds the connection, so
// resetting, replacing or destroying it unsubscribes, and tests keep the ones they need in locals
// or vectors. Later tests cover lists whose event has gone, nested raises and changes made by a
// running callback.
TEST(Event, CallsSubscribersInSubscriptionOrderWithTheArguments) {
    Event<int, const std::string&> event;
    Calls calls;
    Subscription a =
        event.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    Subscription b =
        event.Subscribe([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    event.Raise(3, "x");
    EXPECT_EQ(calls, (Calls{"a3x", "b3x"}));
    EXPECT_EQ(event.SubscriberCount(), 2u);
}

TEST(Event, RaiseWithNoSubscribersDoesNothing) {
    Event<int> event;
    event.Raise(1);
    int calls = 0;
    {
        // Destroyed at the end of this block, which unsubscribes it before the second raise.
        Subscription s = event.Subscribe([&](int) { ++calls; });
    }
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
        // The connection changes hands. When s is destroyed just below, it must not disconnect
        // what moved now holds.
        moved = std::move(s);
        EXPECT_FALSE(s.IsConnected());  // NOLINT(bugprone-use-after-move)
    }
    event.Raise();
    EXPECT_EQ(calls, 1);
    moved.Reset();
    // A second Reset has nothing left to drop and does nothing.
    moved.Reset();
    EXPECT_FALSE(moved.IsConnected());
    event.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Event, AssigningOverAConnectedSubscriptionDropsTheOldOne) {
    Event<> event;
    Calls calls;
    Subscription s = event.Subscribe([&] { calls.push_back("old"); });
    // The new callback is subscribed before the assignment drops the old one, so for a moment the
    // event has both.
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
    // Must be answered without reading the event, which has already been destroyed.
    EXPECT_FALSE(s.IsConnected());
    s.Reset();  // must not touch the freed event
}

TEST(Event, ClearDropsEveryoneAndOldSubscriptionsStayHarmless) {
    Event<> event;
    int calls = 0;
    Subscription old = event.Subscribe([&] { ++calls; });
    event.Clear();
    // May take the place the cleared one had, so a subscription has to be told apart by more than
    // its position.
    Subscription fresh = event.Subscribe([&] { calls += 10; });
    old.Reset();  // must not remove the new subscriber
    event.Raise();
    // 10 means only the new one ran; the old one would have added 1.
    EXPECT_EQ(calls, 10);
}

// Where its callback is kept while subscribed.
struct WhereCalled {
    // Points at the caller's variable, which receives the address the callback was running from.
    const void** at;
    void operator()() const { *at = this; }
};

// The event is gone when this returns, so the address may only be compared, never followed.
const void* WhereAnEventKeepsItsFirstCallback() {
    const void* at = nullptr;
    Event<> event;
    Subscription s = event.Subscribe(WhereCalled{&at});
    event.Raise();
    return at;
}

TEST(Event, AnEventMadeAfterOneHasGoneTakesItsListRoom) {
    const void* first = WhereAnEventKeepsItsFirstCallback();
    // Blocks of every small size in between: freed to the heap, the room would go to one of these.
    std::vector<std::unique_ptr<char[]>> others;
    // 128 sizes with 16 blocks each, held in the vector so that none is given back before the
    // second event is made.
    for (std::size_t size = 8; size <= 1024; size += 8) {
        for (int i = 0; i < 16; ++i) others.push_back(std::make_unique<char[]>(size));
    }
    // The same address again means the list's room was held back for the next event rather than
    // returned to the heap.
    EXPECT_EQ(WhereAnEventKeepsItsFirstCallback(), first);
}

// Events made where gone ones were start empty, and subscriptions to the gone
// ones reach none of them.
TEST(Event, AnEventMadeAfterOneHasGoneStartsEmptyAndOldSubscriptionsStayHarmless) {
    int oldCalls = 0;
    // Outlives the events below, so these subscriptions point at lists whose event has gone.
    std::vector<Subscription> stale;
    for (int i = 0; i < 4; ++i) {
        Event<int> gone;
        stale.push_back(gone.Subscribe([&](int) { ++oldCalls; }));
        // Locals go in reverse order, so this unsubscribes before the event is destroyed. Each
        // list is left with one place vacated and one still in use.
        Subscription dropped = gone.Subscribe([&](int) { ++oldCalls; });
    }
    // Each round destroys its events at the end, so later rounds can be given room that has been
    // used several times.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<Event<int>>> events;
        std::vector<Subscription> live;
        int calls = 0;
        for (int i = 0; i < 4; ++i) {
            events.push_back(std::make_unique<Event<int>>());
            EXPECT_EQ(events.back()->SubscriberCount(), 0u);
            live.push_back(events.back()->Subscribe([&](int n) { calls += n; }));
        }
        // Done while the live subscribers are in place: a stale Reset that matched by position
        // alone would remove one of them.
        for (Subscription& s : stale) {
            EXPECT_FALSE(s.IsConnected());
            s.Reset();
        }
        for (auto& event : events) event->Raise(1);
        // Four events with one live subscriber each, raised with 1.
        EXPECT_EQ(calls, 4);
        for (auto& event : events) EXPECT_EQ(event->SubscriberCount(), 1u);
    }
    EXPECT_EQ(oldCalls, 0);
}

TEST(Event, ANestedRaiseSeesTheListAsItIsThen) {
    Event<int> event;
    Calls calls;
    std::vector<Subscription> subs;
    subs.push_back(event.Subscribe([&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        // Only the outer raise adds a subscriber and raises again; without the check the nesting
        // would not end.
        if (depth == 0) {
            subs.push_back(event.Subscribe([&](int d) { calls.push_back("c" + std::to_string(d)); }));
            event.Raise(1);
        }
    }));
    subs.push_back(event.Subscribe([&](int depth) { calls.push_back("b" + std::to_string(depth)); }));
    event.Raise(0);
    // The nested raise begins after c joined and so calls it. The outer one goes on with the list
    // it started with: b0 follows, and there is no c0.
    EXPECT_EQ(calls, (Calls{"a0", "a1", "b1", "c1", "b0"}));
}

TEST(Event, AnEventDestroyedByItsOwnCallbackFinishesTheRaise) {
    // The optional lets a callback destroy the event at a moment of its choosing.
    std::optional<Event<>> event(std::in_place);
    Calls calls;
    Subscription a = event->Subscribe([&] {
        calls.push_back("a");
        // Ends the event while its own Raise is still on the stack. The list and the running
        // callback have to live on until that raise returns, because b is still to be called.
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

// One edit made from inside B's callback, with the calls expected from the raise after it.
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
        // exchange returns the old value, so the edit is made on B's first call only and the
        // second raise runs on a settled list.
        if (!std::exchange(changed, true)) GetParam().apply(board);
    });
    board.c = board.event.Subscribe([&] { board.calls.push_back("C"); });
    board.event.Raise();
    // The same for each change: even when C has been unsubscribed or the event cleared, C is still
    // called in this raise, and a new D is not.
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
                               // D joins a list that was emptied while its raise is still running.
                               // The old three finish that raise and D alone answers the next.
                               x.event.Clear();
                               x.d = x.event.Subscribe([&x] { x.calls.push_back("D"); });
                           },
                           {"D"}},
                    Change{"UnsubscribesEveryone",
                           [](Board& x) {
                               x.a.Reset();
                               // B drops its own callback while it is running, so the callable
                               // must be kept until it returns; it still has C to unsubscribe.
                               x.b.Reset();
                               x.c.Reset();
                           },
                           {}}),
    test::LabelName());

// However many are subscribed when a raise begins, subscribers added during it
// (some fit in the list's room, some must wait beside it) are left out of it,
// seen by a raise nested in it, and called in subscription order afterwards.
class SubscribeDuringRaise : public testing::TestWithParam<int> {};

// The adder is subscribed last, so the older ones have had their depth 0 call before it adds five,
// removes one and raises again. With two older ones the record is old0@0, old1@0, old0@1, old1@1,
// new0@1, new1@1, new3@1, new4@1.
TEST_P(SubscribeDuringRaise, NewOnesWaitForTheNextRaiseAndKeepTheirOrder) {
    const int before = GetParam();
    constexpr int kAdded = 5;
    Event<int> event;
    Calls calls;
    std::vector<Subscription> subs;
    for (int i = 0; i < before; ++i) {
        subs.push_back(event.Subscribe(
            [&calls, i](int depth) { calls.push_back("old" + std::to_string(i) + "@" + std::to_string(depth)); }));
    }
    Subscription adder = event.Subscribe([&](int depth) {
        // Subscribers are added at depth 0 only, so neither the nested raise nor the later raise
        // with 2 adds more.
        if (depth != 0) return;
        for (int k = 0; k < kAdded; ++k) {
            subs.push_back(event.Subscribe(
                [&calls, k](int d) { calls.push_back("new" + std::to_string(k) + "@" + std::to_string(d)); }));
        }
        // The third new one leaves again before anyone called it.
        subs[static_cast<std::size_t>(before) + 2].Reset();
        event.Raise(1);
    });
    Calls expectedFirst;
    for (int i = 0; i < before; ++i) expectedFirst.push_back("old" + std::to_string(i) + "@0");
    for (int i = 0; i < before; ++i) expectedFirst.push_back("old" + std::to_string(i) + "@1");
    // Number 2 left before the nested raise. None of the new ones has an "@0" entry, since they
    // were not there when the outer raise began.
    for (int k : {0, 1, 3, 4}) expectedFirst.push_back("new" + std::to_string(k) + "@1");
    event.Raise(0);
    EXPECT_EQ(calls, expectedFirst);
    calls.clear();
    event.Raise(2);
    Calls expectedSecond;
    for (int i = 0; i < before; ++i) expectedSecond.push_back("old" + std::to_string(i) + "@2");
    for (int k : {0, 1, 3, 4}) expectedSecond.push_back("new" + std::to_string(k) + "@2");
    EXPECT_EQ(calls, expectedSecond);
    // The older ones, the adder itself, and four of the five added.
    EXPECT_EQ(event.SubscriberCount(), static_cast<std::size_t>(before) + 1 + 4);
}

// Counting the adder, raises begin with 1, 2, 3, 4, 7, 8 and 16 subscribers. A list that grows by
// doubling would be full at some of these and have a place or more free at others, so additions
// meet both situations.
INSTANTIATE_TEST_SUITE_P(Event, SubscribeDuringRaise, testing::Values(0, 1, 2, 3, 6, 7, 15));

TEST(Event, SubscribersLeavingAndComingBackKeepTheOrderOfSubscription) {
    // The churn of spawned objects: each leaves and a new one joins at the end.
    Event<> event;
    Calls calls;
    std::vector<Subscription> subs;
    // n is captured by value because it names the subscriber long after this call has returned.
    auto join = [&](int n) { return event.Subscribe([&calls, n] { calls.push_back(std::to_string(n)); }); };
    for (int n = 0; n < 4; ++n) subs.push_back(join(n));
    for (int round = 0; round < 3; ++round) {
        // Joins the new one at the end of the list, then drops the one held here. Over the rounds
        // 1, 3 and 4 leave, so the list goes 0 2 3 4, then 0 2 4 5, then 0 2 5 6.
        subs[1] = join(4 + round);
        // Moves only the handles, so the next round drops a different subscriber. The order of
        // calls must not follow where the handles are kept.
        std::swap(subs[1], subs[3]);
    }
    event.Raise();
    EXPECT_EQ(calls, (Calls{"0", "2", "5", "6"}));
}

TEST(Event, CallbacksTooLargeToKeepInPlaceStillWork) {
    Event<int> event;
    std::array<int, 64> big{};
    // Set in the last element, so the result is right only if the far end of the captured array
    // came along: 7 * 3 = 21.
    big[63] = 7;
    int seen = 0;
    Subscription s = event.Subscribe([big, &seen](int n) { seen = big[63] * n; });
    event.Raise(3);
    EXPECT_EQ(seen, 21);
}

}  // namespace
}  // namespace gw
