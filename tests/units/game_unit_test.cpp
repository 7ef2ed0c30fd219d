// A unit's seven events reach their listeners while it lives and nobody once it has died.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/flow/event.h"
#include "unit_scene.h"

namespace gw {
namespace {

// Subscribes `heard` to one event; raises that event directly.
struct UnitEvent {
    const char* label;
    // Adapts a listener without arguments to the event's own signature, so one counter type serves
    // all seven events. The returned Subscription is kept by the test until it ends.
    std::function<Subscription(GameUnit&, std::function<void()>)> subscribe;
    std::function<void(GameUnit&)> raise;
};

// UpdateHP, Attack and Move go through the unit's methods; the others raise the event itself.
// Raising DamageReceive this way costs no hit points, and raising Death this way does not drop the
// listeners: StartDrag and EndDrag come later in the table and must still be heard.
const UnitEvent kEvents[] = {
    {"DamageReceive",
     [](GameUnit& u, auto heard) { return u.OnDamageReceiveEventHandler.Subscribe([heard](float) { heard(); }); },
     [](GameUnit& u) { u.OnDamageReceiveEventHandler.Raise(0.0f); }},
    {"UpdateHP", [](GameUnit& u, auto heard) { return u.OnUpdateHPEventHandler.Subscribe(heard); },
     [](GameUnit& u) { u.UpdateHP(); }},
    {"Attack",
     [](GameUnit& u, auto heard) { return u.OnAttackEventHandler.Subscribe([heard](GameUnit*) { heard(); }); },
     [](GameUnit& u) { u.Attack(&u); }},
    {"Move", [](GameUnit& u, auto heard) { return u.OnMoveEventHandler.Subscribe([heard](bool) { heard(); }); },
     [](GameUnit& u) { u.MoveUnit(true); }},
    {"Death", [](GameUnit& u, auto heard) { return u.OnDeathEventHandler.Subscribe(heard); },
     [](GameUnit& u) { u.OnDeathEventHandler.Raise(); }},
    {"StartDrag", [](GameUnit& u, auto heard) { return u.OnStartDragEventHandler.Subscribe(heard); },
     [](GameUnit& u) { u.OnStartDragEventHandler.Raise(); }},
    {"EndDrag", [](GameUnit& u, auto heard) { return u.OnEndDragEventHandler.Subscribe(heard); },
     [](GameUnit& u) { u.OnEndDragEventHandler.Raise(); }},
};

TEST(GameUnitEvents, ReachListenersWhileAliveAndNoneAfterDeath) {
    test::UnitScene scene;
    GameUnit& unit = scene.unit;
    int heard[std::size(kEvents)] = {};
    std::vector<Subscription> subscriptions;
    for (std::size_t i = 0; i < std::size(kEvents); ++i) {
        // The index is captured by value because it changes with each turn of the loop.
        subscriptions.push_back(kEvents[i].subscribe(unit, [&heard, i] { ++heard[i]; }));
    }
    for (const UnitEvent& e : kEvents) e.raise(unit);
    for (std::size_t i = 0; i < std::size(kEvents); ++i) EXPECT_EQ(heard[i], 1) << kEvents[i].label << " while alive";

    unit.ReceiveDamage(1000.0f);  // heard as a hit and as the death, then everyone is dropped
    // The killing hit itself adds to some counts, DamageReceive and Death among them, so the
    // totals are copied here and compared with themselves later instead of with a fixed number.
    int atDeath[std::size(kEvents)];
    std::copy(std::begin(heard), std::end(heard), atDeath);
    for (const UnitEvent& e : kEvents) e.raise(unit);
    for (std::size_t i = 0; i < std::size(kEvents); ++i)
        EXPECT_EQ(heard[i], atDeath[i]) << kEvents[i].label << " after death";
}

TEST(GameUnitEvents, DeathRaisesItsEventOnceAndTheUnitIgnoresLaterHits) {
    test::UnitScene scene;
    GameUnit& unit = scene.unit;
    int deaths = 0;
    Subscription counted = unit.OnDeathEventHandler.Subscribe([&] { ++deaths; });
    unit.ReceiveDamage(1000.0f);
    unit.ReceiveDamage(1000.0f);
    EXPECT_EQ(deaths, 1);
    // 10 - 1000 = -990. A second hit that got through would leave -1990, even though the death
    // counter, already dropped by the first death, would still read 1.
    EXPECT_FLOAT_EQ(unit.currentHP, -990.0f);
}

}  // namespace
}  // namespace gw
