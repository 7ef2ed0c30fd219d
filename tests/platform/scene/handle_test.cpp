// Weak handles: validity through deferred destruction, slot reuse and teardown.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/object.h"
#include "support/probe.h"
#include "support/test_engine.h"

namespace gw {
namespace {

using test::CallLog;
using test::Probe;

// These tests follow handles from the null state, through copies to a base type, to the point
// where their target is destroyed. Destroy only marks an object; the next engine step retires it,
// so a handle is checked before, during and after that step. The later tests make new objects take
// the freed slots, tear down a whole engine, and dereference a dead handle in a death test. A
// handle has to keep telling its old target from whatever lives in the slot now.
TEST(Handle, DefaultAndNullptrAreNull) {
    Handle<GameObject> a;
    Handle<GameObject> b(nullptr);
    EXPECT_FALSE(a);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_TRUE(a == nullptr);
    EXPECT_TRUE(a.Id().IsNull());
    EXPECT_TRUE(a == b);
}

TEST(Handle, ConvertsToABaseTypeAndComparesByTarget) {
    CallLog log;
    test::TestEngine run;
    GameObject& object = run.scene().CreateObject("A");
    Probe& probe = object.AddComponent<Probe>(log, "P");
    const Handle<Probe> typed(probe);
    const Handle<Component> base(typed);
    EXPECT_EQ(base.Get(), &probe);
    EXPECT_EQ(base.Id(), typed.Id());
    // Different targets compare unequal, while a handle made from a reference equals one made from
    // a pointer to the same object.
    EXPECT_FALSE(Handle<GameObject>(object) == Handle<GameObject>(run.scene().CreateObject("B")));
    EXPECT_TRUE(Handle<GameObject>(object) == Handle<GameObject>(&object));
}

TEST(HandleLifetime, StaysValidThroughTheFrameOfDestroyAndIsNullAfterIt) {
    CallLog log;
    Handle<GameObject> victim;
    bool seenDuringFrame = false;
    bool seenMarked = false;
    // Frames count from 0. The first Step is frame 0 and leaves the victim alone; the second is
    // frame 1, where Killer's Update destroys it and Watcher's LateUpdate looks at it before it is
    // retired.
    test::TestEngine run([&](Scene& s) {
        GameObject& killer = s.CreateObject("Killer");
        // The handle is captured by reference and is still null at this point. That works because
        // the callback first reads it during a frame, after the build has assigned it.
        killer.AddComponent<Probe>(log, "K").onUpdate = [&](Probe& p) {
            if (p.frame() == 1) p.scene().Destroy(*victim);
        };
        // Updates after the killer in the same frame.
        s.CreateObject("Watcher").AddComponent<Probe>(log, "W").onLateUpdate = [&](Probe& p) {
            if (p.frame() != 1) return;
            seenDuringFrame = victim.Get() != nullptr;
            // The handle is tested first because dereferencing a dead one ends the program; a
            // failure here should be a failed expectation instead.
            seenMarked = victim && victim->IsDestroying();
        };
        victim = Handle<GameObject>(s.CreateObject("Victim"));
    });
    run.Step();
    ASSERT_TRUE(victim);
    run.Step();
    EXPECT_TRUE(seenDuringFrame);
    EXPECT_TRUE(seenMarked);
    EXPECT_FALSE(victim);
    EXPECT_TRUE(victim == nullptr);
    EXPECT_EQ(run.scene().Find("Victim"), nullptr);
}

TEST(HandleLifetime, AReusedSlotNeverPassesForTheOldObject) {
    test::TestEngine run;
    CallLog log;
    GameObject& first = run.scene().CreateObject("First");
    const Handle<GameObject> oldObject(first);
    const Handle<Component> oldComponent(first.AddComponent<Probe>(log, "P"));
    run.scene().Destroy(first);
    run.Step();
    ASSERT_FALSE(oldObject);
    ASSERT_FALSE(oldComponent);

    // Make new objects until both freed slots are taken again.
    std::vector<Handle<GameObject>> fresh;
    bool objectSlotReused = false;
    bool componentSlotReused = false;
    // The bound keeps the loop finite if slots are not reused. The two assertions after it then
    // fail, so the test cannot pass without having exercised reuse.
    for (int i = 0; i < 64 && !(objectSlotReused && componentSlotReused); ++i) {
        GameObject& o = run.scene().CreateObject("Fresh");
        fresh.emplace_back(o);
        objectSlotReused |= o.Id().index == oldObject.Id().index;
        // A GameObject's index is compared with a component's, which can match because both kinds
        // of object draw on the same slots.
        componentSlotReused |= o.Id().index == oldComponent.Id().index;
    }
    ASSERT_TRUE(objectSlotReused);
    ASSERT_TRUE(componentSlotReused);
    EXPECT_FALSE(oldObject);
    // The component's old slot now holds a GameObject; the typed handle must not hand it out.
    EXPECT_EQ(oldComponent.Get(), nullptr);
    for (const auto& h : fresh) {
        EXPECT_TRUE(h);
        // Among these objects is one with the same index as oldObject, so equality must depend on
        // more than the slot index.
        EXPECT_FALSE(h == oldObject);
    }
}

TEST(HandleLifetime, EveryObjectOfASceneIsGoneWhenTheEngineIs) {
    // The baseline is taken before the engine exists, so the final check compares against it and
    // does not assume that the count starts at zero.
    const std::size_t before = detail::LiveObjectCount();
    {
        CallLog log;
        // The engine is declared after the log and is therefore destroyed first, so the probes can
        // still write to the log during teardown.
        test::TestEngine run([&](Scene& s) {
            GameObject& parent = s.CreateObject("Parent");
            s.CreateObject("Child", &parent.transform()).AddComponent<Probe>(log, "C");
            parent.AddComponent<Probe>(log, "P");
        });
        run.StepFrames(3);
        EXPECT_GT(detail::LiveObjectCount(), before);
    }
    EXPECT_EQ(detail::LiveObjectCount(), before);
}

TEST(HandleDeathTest, DereferencingADeadHandleStopsTheProgram) {
    // The threadsafe style runs the statement in a freshly started child process, so the abort
    // does not end the test run. The child's error output has to match the text given below.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            test::TestEngine run;
            const Handle<GameObject> h(run.scene().CreateObject("Gone"));
            run.scene().Destroy(*h);
            run.Step();
            h->SetName("x");
        },
        "dead handle");
}

}  // namespace
}  // namespace gw
