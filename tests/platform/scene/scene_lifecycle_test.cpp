// Component lifecycle order, activation, enabling and deferred destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/flow/routine.h"
#include "platform/flow/tween.h"
#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/param_name.h"
#include "support/probe.h"
#include "support/test_engine.h"

namespace gw {
namespace {

using test::CallLog;
using test::Probe;
using Lines = std::vector<std::string>;

// The calls one component received, in order.
Lines Of(const Lines& lines, const std::string& name) {
    Lines out;
    for (const auto& line : lines) {
        // The colon is part of the prefix, so a name does not match longer names that begin with
        // it. For "P" the first two characters must be "P:", which "P1:Update" fails and
        // "P:Update" passes.
        if (line.compare(0, name.size() + 1, name + ":") == 0) out.push_back(line);
    }
    return out;
}

// Object and probe get the same name, so the string that Find takes is also the prefix of the log
// lines. Outside a build the probe wakes before this returns if the object is active in its
// hierarchy; inside a build it wakes after the build function is done.
Probe& AddProbe(Scene& scene, CallLog& log, const std::string& name, Transform* parent = nullptr) {
    return scene.CreateObject(name, parent).AddComponent<Probe>(log, name);
}

// --- order of the calls ---------------------------------------------------

TEST(LifecycleOrder, LoadWakesEverythingThenStartComesWithTheFirstFrame) {
    CallLog log;
    test::TestEngine run([&](Scene& s) {
        AddProbe(s, log, "A");
        AddProbe(s, log, "B");
    });
    // Injection covers the whole scene before the first Awake, so an Awake can rely on every
    // component of the load being injected. Awake and OnEnable then come as a pair for each
    // component, so A is already enabled when B wakes.
    EXPECT_EQ(log.Take(), (Lines{"A:Inject", "B:Inject", "A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));
    run.Step();
    // All Starts come before the first Update, and all Updates before the first LateUpdate. The
    // next step has no Starts, as each component starts once.
    EXPECT_EQ(log.Take(), (Lines{"A:Start", "B:Start", "A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"}));
    run.Step();
    EXPECT_EQ(log.Take(), (Lines{"A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"}));
}

TEST(LifecycleOrder, InstantiateInjectsTheWholeTreeBeforeAnyAwake) {
    CallLog log;
    const Template recipe("Pair", [&](Scene& s, Transform* parent) -> GameObject& {
        GameObject& root = s.CreateObject("Root", parent);
        root.AddComponent<Probe>(log, "Root");
        s.CreateObject("Child", &root.transform()).AddComponent<Probe>(log, "Child");
        return root;
    });
    test::TestEngine run([&](Scene& s) {
        s.CreateObject("Spawner").AddComponent<Probe>(log, "Spawner").onUpdate = [&](Probe& p) {
            // Frame 0 is the first Step, which lets Spawner start. The tree is built during frame
            // 1, inside Spawner's Update.
            if (p.frame() == 1) p.scene().Instantiate(recipe);
        };
    });
    run.Step();
    log.Take();
    run.Step();
    // The whole instantiation finishes inside Spawner's Update. Root and Child are awake by then,
    // yet they get no LateUpdate in this frame; their Start, Update and LateUpdate come with the
    // following one.
    EXPECT_EQ(log.Take(), (Lines{"Spawner:Update", "Root:Inject", "Child:Inject", "Root:Awake", "Root:OnEnable",
                                 "Child:Awake", "Child:OnEnable", "Spawner:LateUpdate"}));
    run.Step();
    EXPECT_EQ(Of(log.lines, "Root"), (Lines{"Root:Start", "Root:Update", "Root:LateUpdate"}));
}

TEST(LifecycleOrder, ComponentAddedOutsideABuildGetsNoInject) {
    // Inject belongs to builds; a bare AddComponent has no container pass.
    CallLog log;
    test::TestEngine run;
    AddProbe(run.scene(), log, "Late");
    EXPECT_EQ(log.Take(), (Lines{"Late:Awake", "Late:OnEnable"}));
}

// Wherever in a frame a component is made, it starts and updates on the next frame.
enum class Maker { Start, Update, LateUpdate, Routine, DelayedCall, TweenCompletion };

struct MakerCase {
    const char* label;
    Maker maker;
};

class CreatedDuringAFrame : public testing::TestWithParam<MakerCase> {};

// This is a coroutine, so the function object is taken by value and lives in the coroutine's own
// frame across suspensions. The owner is a reference and has to outlive the routine. Started on
// frame 0 with a target of 2, it waits twice and spawns on frame 2; if the target is already
// reached it spawns without waiting.
Routine SpawnOnFrame(Probe& owner, std::int64_t frame, std::function<void()> spawn) {
    while (owner.frame() < frame) co_await NextFrame{};
    spawn();
}

// Two leaves room for the makers that need a lead: they are set up on frame 1, after the spawner's
// own start on frame 0, and spawn on frame 2.
constexpr std::int64_t kFrame = 2;

// Each maker must spawn on frame 2, whatever part of the frame it uses. The engine runs frames 0
// to 2, after which the new probe may have woken but not started. Frame 3 must then bring its
// Start and its first Update together.
TEST_P(CreatedDuringAFrame, FirstUpdatesOnTheNextFrame) {
    CallLog log;
    Handle<Probe> made;
    // Stays at -1 if no maker ever spawns, which no real frame number can match.
    std::int64_t madeOnFrame = -1;
    test::TestEngine run([&](Scene& s) {
        Probe& spawner = s.CreateObject("Spawner").AddComponent<Probe>(log, "Spawner");
        Probe* spawnerPtr = &spawner;
        // The lambda is copied into callbacks that run after the build function has returned. It
        // therefore holds a copy of the probe's pointer and references to locals of the test,
        // which are declared before the engine and outlive it.
        auto spawn = [spawnerPtr, &made, &madeOnFrame, &log] {
            madeOnFrame = spawnerPtr->frame();
            made = Handle<Probe>(AddProbe(spawnerPtr->scene(), log, "New"));
        };
        const Maker maker = GetParam().maker;
        spawner.onStart = [=](Probe& p) {
            if (maker == Maker::Routine) p.StartRoutine(SpawnOnFrame(p, kFrame, spawn));
        };
        spawner.onUpdate = [=](Probe& p) {
            if (maker == Maker::Update && p.frame() == kFrame) spawn();
            // A call with zero delay requested on frame 1 does not run at once but on frame 2, so
            // the request is made one frame early.
            if (maker == Maker::DelayedCall && p.frame() == kFrame - 1) p.Invoke("spawn", 0.0f, spawn);
            // A tween made during a frame first advances, and completes, on the next one.
            if (maker == Maker::TweenCompletion && p.frame() == kFrame - 1) {
                tween::Float(p, 0.0f, 1.0f, 0.0f, [](float) {}).OnComplete(spawn);
            }
        };
        spawner.onLateUpdate = [=](Probe& p) {
            if (maker == Maker::LateUpdate && p.frame() == kFrame) spawn();
        };
        if (maker == Maker::Start) {
            // A second spawner whose Start runs on kFrame.
            Probe* late = &s.CreateObject("LateSpawner").AddComponent<Probe>(log, "LateSpawner");
            late->SetEnabled(false);
            // This replaces the onUpdate set above, which loses nothing because none of its
            // branches apply to Maker::Start. Enabling LateSpawner during frame 1 is too late for
            // that frame's Starts, so its Start runs on frame 2.
            spawner.onUpdate = [late](Probe& p) {
                if (p.frame() == kFrame - 1) late->SetEnabled(true);
            };
            late->onStart = [=](Probe&) { spawn(); };
        }
    });
    run.StepFrames(static_cast<int>(kFrame) + 1);
    ASSERT_TRUE(made);
    EXPECT_EQ(madeOnFrame, kFrame);
    // No Start, Update or LateUpdate may appear yet, even for a probe made in Update, when the
    // LateUpdate part of the frame was still to come.
    EXPECT_EQ(Of(log.Take(), "New"), (Lines{"New:Awake", "New:OnEnable"}));
    run.Step();
    EXPECT_EQ(made->startFrame, kFrame + 1);
    EXPECT_EQ(made->firstUpdateFrame, kFrame + 1);
    EXPECT_EQ(Of(log.Take(), "New"), (Lines{"New:Start", "New:Update", "New:LateUpdate"}));
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, CreatedDuringAFrame,
                         testing::Values(MakerCase{"Start", Maker::Start}, MakerCase{"Update", Maker::Update},
                                         MakerCase{"LateUpdate", Maker::LateUpdate},
                                         MakerCase{"Routine", Maker::Routine},
                                         MakerCase{"DelayedCall", Maker::DelayedCall},
                                         MakerCase{"TweenCompletion", Maker::TweenCompletion}),
                         test::LabelName());

// --- activation ------------------------------------------------------------

TEST(LifecycleActivation, ComponentsOnAnInactiveTreeWakeWhenItIsActivated) {
    CallLog log;
    test::TestEngine run;
    GameObject& parent = run.scene().CreateObject("P");
    parent.SetActive(false);
    GameObject& child = run.scene().CreateObject("C", &parent.transform());
    child.AddComponent<Probe>(log, "C");
    parent.AddComponent<Probe>(log, "P");
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched by the parent; only its state in the hierarchy is false.
    // That is why activating the parent later is enough to wake the child.
    EXPECT_TRUE(child.activeSelf());
    run.StepFrames(2);
    EXPECT_TRUE(log.lines.empty());

    parent.SetActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
    // The parent wakes first although the child's probe was added before the parent's, so the
    // order follows the tree and not the order of AddComponent calls.
    EXPECT_EQ(log.Take(), (Lines{"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable"}));
    run.Step();
    EXPECT_EQ(Of(log.lines, "P"), (Lines{"P:Start", "P:Update", "P:LateUpdate"}));
    EXPECT_EQ(Of(log.lines, "C"), (Lines{"C:Start", "C:Update", "C:LateUpdate"}));
}

TEST(LifecycleActivation, AnInactiveObjectInALoadIsInjectedAtLoadButWakesOnActivation) {
    CallLog log;
    Handle<GameObject> hidden;
    test::TestEngine run([&](Scene& s) {
        GameObject& o = s.CreateObject("Hidden");
        o.AddComponent<Probe>(log, "H");
        // Deactivating after the probe was added is still in time, because nothing in a build
        // wakes until the build function has returned.
        o.SetActive(false);
        hidden = Handle<GameObject>(o);
    });
    EXPECT_EQ(log.Take(), (Lines{"H:Inject"}));
    run.Step();
    hidden->SetActive(true);
    // Activation wakes the component without a second Inject, since the load already gave it one.
    EXPECT_EQ(log.Take(), (Lines{"H:Awake", "H:OnEnable"}));
}

TEST(LifecycleActivation, DeactivatingAParentDisablesTheTreeAndReactivatingDoesNotWakeAgain) {
    CallLog log;
    test::TestEngine run;
    Probe& parent = AddProbe(run.scene(), log, "P");
    AddProbe(run.scene(), log, "C", &parent.transform());
    run.Step();
    log.Take();

    parent.gameObject().SetActive(false);
    // The calls come from SetActive itself, parent before child, without waiting for a frame.
    EXPECT_EQ(log.Take(), (Lines{"P:OnDisable", "C:OnDisable"}));
    run.Step();
    EXPECT_TRUE(log.lines.empty());

    parent.gameObject().SetActive(true);
    EXPECT_EQ(log.Take(), (Lines{"P:OnEnable", "C:OnEnable"}));
    run.Step();
    // Neither probe gets a second Start. Awake and Start belong to a component's first activation
    // and are not repeated when it comes back.
    EXPECT_EQ(log.Take(), (Lines{"P:Update", "C:Update", "P:LateUpdate", "C:LateUpdate"}));
}

TEST(LifecycleActivation, MovingUnderAnInactiveParentDisablesAndMovingOutEnables) {
    CallLog log;
    test::TestEngine run;
    GameObject& shelf = run.scene().CreateObject("Shelf");
    shelf.SetActive(false);
    Probe& item = AddProbe(run.scene(), log, "I");
    log.Take();
    // Moving an object re-evaluates its hierarchy state at once, so OnDisable arrives from
    // SetParent without a step and without a change to the item's own active flag.
    item.transform().SetParent(&shelf.transform());
    EXPECT_FALSE(item.gameObject().activeInHierarchy());
    EXPECT_EQ(log.Take(), (Lines{"I:OnDisable"}));
    // A null parent makes the item a root again. It has woken before, so it gets OnEnable without
    // another Awake.
    item.transform().SetParent(nullptr);
    EXPECT_EQ(log.Take(), (Lines{"I:OnEnable"}));
}

TEST(LifecycleEnable, SetEnabledTogglesOnEnableAndOnDisableOnly) {
    CallLog log;
    test::TestEngine run([&](Scene& s) { AddProbe(s, log, "A"); });
    run.Step();
    Probe* found = run.scene().Find("A")->GetComponent<Probe>();
    ASSERT_NE(found, nullptr);
    Probe& a = *found;
    log.Take();

    a.SetEnabled(false);
    // Setting the state it already has must produce no call, so the log holds one OnDisable for
    // the two requests. The same holds for enabling below.
    a.SetEnabled(false);
    EXPECT_EQ(log.Take(), (Lines{"A:OnDisable"}));
    EXPECT_FALSE(a.isActiveAndEnabled());
    run.Step();
    EXPECT_TRUE(log.lines.empty());

    a.SetEnabled(true);
    a.SetEnabled(true);
    EXPECT_EQ(log.Take(), (Lines{"A:OnEnable"}));
    run.Step();
    EXPECT_EQ(log.Take(), (Lines{"A:Update", "A:LateUpdate"}));
}

TEST(LifecycleEnable, EnablingOnAnInactiveObjectWaitsForActivation) {
    CallLog log;
    test::TestEngine run;
    Probe& a = AddProbe(run.scene(), log, "A");
    a.gameObject().SetActive(false);
    a.SetEnabled(false);
    log.Take();
    // This changes the component's own flag, but OnEnable also needs an active object. The call is
    // held back until SetActive(true) makes both conditions true.
    a.SetEnabled(true);
    EXPECT_TRUE(log.lines.empty());
    a.gameObject().SetActive(true);
    EXPECT_EQ(log.Take(), (Lines{"A:OnEnable"}));
}

TEST(LifecycleEnable, ADisabledComponentStartsOnlyAfterItIsEnabled) {
    CallLog log;
    test::TestEngine run;
    Probe& a = AddProbe(run.scene(), log, "A");
    a.SetEnabled(false);
    run.StepFrames(2);
    // AddProbe woke and enabled the probe before it was disabled, which accounts for all three
    // lines. Two frames passed without a Start, so Start is postponed while the component is
    // disabled, not dropped.
    EXPECT_EQ(log.Take(), (Lines{"A:Awake", "A:OnEnable", "A:OnDisable"}));
    a.SetEnabled(true);
    run.Step();
    EXPECT_EQ(log.Take(), (Lines{"A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
    // Turning it off and on between two frames gives both calls immediately, but the next frame
    // goes straight to Update because Start has already run.
    a.SetEnabled(false);
    a.SetEnabled(true);
    run.Step();
    EXPECT_EQ(log.Take(), (Lines{"A:OnDisable", "A:OnEnable", "A:Update", "A:LateUpdate"}));
}

// --- deferred destruction --------------------------------------------------

TEST(LifecycleDestroy, DestroyFromUpdateStopsFurtherCallsAndRetiresAtTheEndOfTheFrame) {
    CallLog log;
    test::TestEngine run([&](Scene& s) {
        AddProbe(s, log, "A");
        // B destroys one object whose Update is still to come, one whose Update is over, and
        // itself. C therefore gets no Update and A no LateUpdate, while B's Update runs to its end
        // because its object is not retired until the frame is over.
        AddProbe(s, log, "B").onUpdate = [](Probe& p) {
            if (p.frame() != 1) return;
            p.scene().Destroy(*p.scene().Find("C"));  // not yet updated this frame
            p.scene().Destroy(*p.scene().Find("A"));  // already updated
            p.scene().Destroy(p.gameObject());
        };
        AddProbe(s, log, "C");
    });
    run.Step();
    log.Take();
    run.Step();
    const Lines frame = log.Take();
    EXPECT_EQ(Of(frame, "A"), (Lines{"A:Update", "A:OnDisable", "A:OnDestroy"}));
    EXPECT_EQ(Of(frame, "B"), (Lines{"B:Update", "B:OnDisable", "B:OnDestroy"}));
    EXPECT_EQ(Of(frame, "C"), (Lines{"C:OnDisable", "C:OnDestroy"}));
    EXPECT_EQ(run.scene().ObjectCount(), 0u);
    // Later frames must be silent: a retired component left in a work list would show up here.
    run.StepFrames(2);
    EXPECT_TRUE(log.lines.empty());
}

TEST(LifecycleDestroy, ChildrenGoWithTheirParent) {
    CallLog log;
    test::TestEngine run;
    Probe& parent = AddProbe(run.scene(), log, "P");
    Probe& child = AddProbe(run.scene(), log, "C", &parent.transform());
    Probe& grandchild = AddProbe(run.scene(), log, "G", &child.transform());
    const Handle<GameObject> hc(child.gameObject());
    const Handle<GameObject> hg(grandchild.gameObject());
    run.Step();
    log.Take();

    run.scene().Destroy(parent.gameObject());
    // The mark reaches the whole subtree inside the Destroy call, so the grandchild is on its way
    // out before any step runs. That is also why none of the three gets an Update in the next
    // frame.
    EXPECT_TRUE(hg->IsDestroying());
    run.Step();
    const Lines frame = log.Take();
    for (const char* name : {"P", "C", "G"}) {
        EXPECT_EQ(Of(frame, name), (Lines{std::string(name) + ":OnDisable", std::string(name) + ":OnDestroy"})) << name;
    }
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hg);
    EXPECT_EQ(run.scene().ObjectCount(), 0u);
}

TEST(LifecycleDestroy, AChildMovedOutOfADyingParentStillGoes) {
    CallLog log;
    test::TestEngine run;
    GameObject& parent = run.scene().CreateObject("P");
    GameObject& shelter = run.scene().CreateObject("Shelter");
    Probe& child = AddProbe(run.scene(), log, "C", &parent.transform());
    const Handle<GameObject> h(child.gameObject());
    run.Step();
    log.Take();

    run.scene().Destroy(parent);
    // The child was marked together with its parent, and changing parents does not lift the mark.
    // It is retired from under Shelter, whose child list must drop it; the object left in the
    // scene is Shelter.
    child.transform().SetParent(&shelter.transform());
    run.Step();
    EXPECT_EQ(log.Take(), (Lines{"C:OnDisable", "C:OnDestroy"}));
    EXPECT_FALSE(h);
    EXPECT_EQ(shelter.transform().childCount(), 0u);
    EXPECT_EQ(run.scene().ObjectCount(), 1u);
}

TEST(LifecycleDestroy, AnObjectMovedUnderADyingParentGoesWithIt) {
    CallLog log;
    test::TestEngine run;
    GameObject& parent = run.scene().CreateObject("P");
    Probe& late = AddProbe(run.scene(), log, "L");
    run.Step();
    log.Take();

    run.scene().Destroy(parent);
    // Here the move comes after the mark was spread, so the object is not marked and still runs
    // its Update and LateUpdate. It goes at the end of the frame because it is by then a child of
    // the object being retired.
    late.transform().SetParent(&parent.transform());
    run.Step();
    EXPECT_EQ(log.Take(), (Lines{"L:Update", "L:LateUpdate", "L:OnDisable", "L:OnDestroy"}));
    EXPECT_EQ(run.scene().ObjectCount(), 0u);
}

TEST(LifecycleDestroy, DestroyingAChildAloneLeavesTheParent) {
    CallLog log;
    test::TestEngine run;
    Probe& parent = AddProbe(run.scene(), log, "P");
    Probe& child = AddProbe(run.scene(), log, "C", &parent.transform());
    run.Step();
    run.scene().Destroy(child.gameObject());
    run.Step();
    // Retiring a child also takes it out of its parent's child list, which would otherwise keep a
    // pointer to a dead object.
    EXPECT_EQ(parent.transform().childCount(), 0u);
    EXPECT_EQ(run.scene().ObjectCount(), 1u);
    log.Take();
    run.Step();
    EXPECT_EQ(log.Take(), (Lines{"P:Update", "P:LateUpdate"}));
}

// The three flags choose the state a component is in when it is destroyed. OnDestroy is expected
// if it ever woke, and OnDisable if it is enabled on an active object at that moment.
struct RetireCase {
    const char* label;
    bool deactivateFirst;  // object made inactive before the component is added
    bool disable;
    bool activateThenDeactivate;
    Lines heard;  // calls after the setup, through the end of the destroying frame
};

class WhatADestroyedComponentHears : public testing::TestWithParam<RetireCase> {};

TEST_P(WhatADestroyedComponentHears, OnlyWhatItsStateCallsFor) {
    const RetireCase& c = GetParam();
    CallLog log;
    test::TestEngine run;
    GameObject& object = run.scene().CreateObject("X");
    if (c.deactivateFirst) object.SetActive(false);
    // On an active object this wakes the probe immediately; on an inactive one it stays asleep,
    // which separates Running from NeverWoke.
    Probe& probe = object.AddComponent<Probe>(log, "X");
    if (c.disable) probe.SetEnabled(false);
    if (c.activateThenDeactivate) {
        object.SetActive(true);
        object.SetActive(false);
    }
    // Drops whatever the setup caused, such as the OnDisable from SetEnabled(false), so that what
    // follows was caused by the destruction.
    log.Take();
    run.scene().Destroy(object);
    run.Step();
    EXPECT_EQ(log.Take(), c.heard);
}

// In WokeThenDeactivated, for example, the probe is added asleep, wakes on SetActive(true) and is
// disabled by SetActive(false). Destruction then owes it only OnDestroy.
INSTANTIATE_TEST_SUITE_P(Lifecycle, WhatADestroyedComponentHears,
                         testing::Values(RetireCase{"Running", false, false, false, {"X:OnDisable", "X:OnDestroy"}},
                                         RetireCase{"Disabled", false, true, false, {"X:OnDestroy"}},
                                         RetireCase{"NeverWoke", true, false, false, {}},
                                         RetireCase{"NeverWokeAndDisabled", true, true, false, {}},
                                         RetireCase{"WokeThenDeactivated", true, false, true, {"X:OnDestroy"}}),
                         test::LabelName());

TEST(LifecycleDestroy, DestroyingTwiceRetiresOnce) {
    CallLog log;
    test::TestEngine run;
    Probe& a = AddProbe(run.scene(), log, "A");
    log.Take();
    run.scene().Destroy(a.gameObject());
    run.scene().Destroy(a.gameObject());
    // Destroying a component whose object is already going must not queue it a second time, or its
    // closing calls would be repeated.
    run.scene().Destroy(a);
    run.Step();
    EXPECT_EQ(log.Take(), (Lines{"A:OnDisable", "A:OnDestroy"}));
}

TEST(LifecycleDestroy, AComponentAloneGoesAndItsSiblingsKeepRunning) {
    CallLog log;
    test::TestEngine run;
    GameObject& object = run.scene().CreateObject("O");
    Probe& first = object.AddComponent<Probe>(log, "First");
    object.AddComponent<Probe>(log, "Second");
    run.Step();
    log.Take();

    run.scene().Destroy(first);
    // Both lookups skip First as soon as it is marked, although it has not been retired yet. Code
    // that searches between Destroy and the end of the frame must not be handed a component that
    // is going.
    const Probe* remaining = object.GetComponent<Probe>();
    ASSERT_NE(remaining, nullptr);
    EXPECT_EQ(remaining->name(), "Second");
    EXPECT_EQ(object.GetComponents<Probe>().size(), 1u);
    run.Step();
    // First hears its closing calls after Second's LateUpdate, since marked components are retired
    // once the frame's regular calls are over.
    EXPECT_EQ(log.Take(), (Lines{"Second:Update", "Second:LateUpdate", "First:OnDisable", "First:OnDestroy"}));
    EXPECT_EQ(object.components().size(), 1u);
    run.Step();
    EXPECT_EQ(log.Take(), (Lines{"Second:Update", "Second:LateUpdate"}));
}

TEST(LifecycleDestroy, OnDestroyMayDestroyMoreInTheSameFrameAndMayCreate) {
    CallLog log;
    test::TestEngine run;
    Probe& a = AddProbe(run.scene(), log, "A");
    AddProbe(run.scene(), log, "B");
    a.onDestroy = [&log](Probe& p) {
        // B is unmarked until now and has completed its Update and LateUpdate. Its destruction is
        // requested while retirement is under way, so the scene must keep working through its list
        // until nothing new is added.
        p.scene().Destroy(*p.scene().Find("B"));
        AddProbe(p.scene(), log, "Heir");
    };
    run.Step();
    log.Take();
    run.scene().Destroy(a.gameObject());
    run.Step();
    EXPECT_EQ(Of(log.lines, "B"), (Lines{"B:Update", "B:LateUpdate", "B:OnDisable", "B:OnDestroy"}));
    EXPECT_EQ(run.scene().Find("B"), nullptr);
    ASSERT_NE(run.scene().Find("Heir"), nullptr);
    log.Take();
    run.Step();
    // Heir woke at the end of the previous frame, after the Starts and Updates were over, so its
    // first full round comes with this step.
    EXPECT_EQ(log.Take(), (Lines{"Heir:Start", "Heir:Update", "Heir:LateUpdate"}));
}

TEST(LifecycleDestroy, AnObjectMadeAndDestroyedInOneFrameNeverStarts) {
    CallLog log;
    test::TestEngine run([&](Scene& s) {
        AddProbe(s, log, "Maker").onUpdate = [&log](Probe& p) {
            // The frame check limits this to one Brief. It wakes at once when added, so it is owed
            // OnDisable and OnDestroy, but it is retired before the next frame could start it.
            if (p.frame() == 1) p.scene().Destroy(AddProbe(p.scene(), log, "Brief").gameObject());
        };
    });
    run.StepFrames(3);
    EXPECT_EQ(Of(log.lines, "Brief"), (Lines{"Brief:Awake", "Brief:OnEnable", "Brief:OnDisable", "Brief:OnDestroy"}));
}

TEST(LifecycleDestroy, FindAndAllObjectsSkipObjectsOnTheirWayOut) {
    test::TestEngine run;
    GameObject& a = run.scene().CreateObject("A");
    run.scene().CreateObject("B");
    run.scene().CreateObject("C");
    run.scene().Destroy(a);
    EXPECT_EQ(run.scene().Find("A"), nullptr);
    EXPECT_EQ(run.scene().AllObjects().size(), 2u);
    // The in-place visit sees what the copied list holds, in creation order.
    std::vector<GameObject*> visited;
    run.scene().ForEachObject([&](GameObject& object) { visited.push_back(&object); });
    // Before the step, A still awaits retirement, yet neither way of listing objects shows it. The
    // vectors are compared whole, so the order has to agree as well as the contents.
    EXPECT_EQ(visited, run.scene().AllObjects());
    ASSERT_EQ(visited.size(), 2u);
    EXPECT_EQ(visited[0]->name(), "B");
    run.Step();
    EXPECT_EQ(run.scene().ObjectCount(), 2u);
}

// --- scene calls made from inside scene calls -----------------------------
// The scene keeps its work lists between calls; a call that runs inside
// another (a build inside a build's Awake, a destroy inside OnDestroy) must
// neither lose nor repeat the outer call's work.

TEST(LifecycleReentry, ATemplateInstantiatedFromAnAwakeOfABuildLeavesTheRestOfTheBuildAwake) {
    CallLog log;
    const Template inner("Inner", [&](Scene& s, Transform* parent) -> GameObject& {
        GameObject& root = s.CreateObject("Inner", parent);
        root.AddComponent<Probe>(log, "I1");
        root.AddComponent<Probe>(log, "I2");
        return root;
    });
    const Template outer("Outer", [&](Scene& s, Transform* parent) -> GameObject& {
        GameObject& root = s.CreateObject("Outer", parent);
        // The template is captured by reference and read when O1 wakes, so it has to outlive the
        // instantiation. The nested build begins while O2 and O3 are still waiting to wake.
        root.AddComponent<Probe>(log, "O1").onAwake = [&](Probe& p) { p.scene().Instantiate(inner); };
        root.AddComponent<Probe>(log, "O2");
        root.AddComponent<Probe>(log, "O3");
        return root;
    });
    test::TestEngine run;
    run.scene().Instantiate(outer);
    // The inner build runs complete, from its Injects to its last OnEnable, between O1's Awake and
    // O1's OnEnable. The outer build then continues with O2; if both shared one unguarded list, O2
    // and O3 could be lost or woken twice.
    EXPECT_EQ(log.Take(), (Lines{"O1:Inject", "O2:Inject", "O3:Inject", "O1:Awake", "I1:Inject", "I2:Inject",
                                 "I1:Awake", "I1:OnEnable", "I2:Awake", "I2:OnEnable", "O1:OnEnable", "O2:Awake",
                                 "O2:OnEnable", "O3:Awake", "O3:OnEnable"}));
    run.Step();
    // Starts follow the order in which the components were enabled, so I1 and I2 precede O1.
    // Updates follow the order in which they were added, which puts the three outer probes first.
    EXPECT_EQ(log.Take(), (Lines{"I1:Start", "I2:Start", "O1:Start", "O2:Start", "O3:Start", "O1:Update", "O2:Update",
                                 "O3:Update", "I1:Update", "I2:Update", "O1:LateUpdate", "O2:LateUpdate",
                                 "O3:LateUpdate", "I1:LateUpdate", "I2:LateUpdate"}));
}

TEST(LifecycleReentry, ObjectsMadeInStartStartOnTheNextFrameAndTheOtherStartsStillRun) {
    CallLog log;
    test::TestEngine run([&](Scene& s) {
        AddProbe(s, log, "A").onStart = [&log](Probe& p) { AddProbe(p.scene(), log, "FromA"); };
        AddProbe(s, log, "B");
        AddProbe(s, log, "C").onStart = [&log](Probe& p) { AddProbe(p.scene(), log, "FromC"); };
    });
    log.Take();
    run.Step();
    // FromA is awake before B starts but must not join the round of Starts in progress. B and C
    // still get theirs, so adding to the pending list during the round disturbs neither its end
    // nor its remaining entries.
    EXPECT_EQ(log.Take(),
              (Lines{"A:Start", "FromA:Awake", "FromA:OnEnable", "B:Start", "C:Start", "FromC:Awake", "FromC:OnEnable",
                     "A:Update", "B:Update", "C:Update", "A:LateUpdate", "B:LateUpdate", "C:LateUpdate"}));
    run.Step();
    const Lines second = log.Take();
    // Counting catches both failures: 0 would mean that the new object was lost, and 2 that it was
    // queued twice. A must not be started again either.
    EXPECT_EQ(std::count(second.begin(), second.end(), "FromA:Start"), 1);
    EXPECT_EQ(std::count(second.begin(), second.end(), "FromC:Start"), 1);
    EXPECT_EQ(std::count(second.begin(), second.end(), "A:Start"), 0);
    run.Step();
    EXPECT_EQ(Of(log.Take(), "FromA"), (Lines{"FromA:Update", "FromA:LateUpdate"}));
}

TEST(LifecycleReentry, OnDestroyOfAChildMayDestroyAnotherTreeWithChildren) {
    CallLog log;
    test::TestEngine run;
    Probe& parent = AddProbe(run.scene(), log, "P");
    // The call comes while P's tree is being retired and P2 is still part of that work. Q brings
    // two children of its own, so the inner destroy has to mark a whole tree without overwriting
    // the list the outer one is using.
    AddProbe(run.scene(), log, "P1", &parent.transform()).onDestroy = [](Probe& p) {
        p.scene().Destroy(*p.scene().Find("Q"));
    };
    AddProbe(run.scene(), log, "P2", &parent.transform());
    Probe& other = AddProbe(run.scene(), log, "Q");
    AddProbe(run.scene(), log, "Q1", &other.transform());
    AddProbe(run.scene(), log, "Q2", &other.transform());
    AddProbe(run.scene(), log, "Keep");
    run.Step();
    log.Take();
    run.scene().Destroy(parent.gameObject());
    run.Step();
    for (const std::string name : {"P", "P1", "P2"}) {
        EXPECT_EQ(Of(log.lines, name), (Lines{name + ":OnDisable", name + ":OnDestroy"})) << name;
    }
    // Destroyed late in the frame: it ran the frame out first.
    for (const std::string name : {"Q", "Q1", "Q2"}) {
        EXPECT_EQ(Of(log.lines, name),
                  (Lines{name + ":Update", name + ":LateUpdate", name + ":OnDisable", name + ":OnDestroy"}))
            << name;
    }
    // Keep is the one survivor, which shows that Q's tree was retired in the same frame and that
    // nothing unrelated went with it.
    EXPECT_EQ(run.scene().ObjectCount(), 1u);
    ASSERT_NE(run.scene().Find("Keep"), nullptr);
}

TEST(LifecycleReentry, OnDisableOfADeactivatedTreeMayDeactivateAnotherTree) {
    CallLog log;
    test::TestEngine run;
    Probe& first = AddProbe(run.scene(), log, "F");
    AddProbe(run.scene(), log, "F1", &first.transform()).onDisable = [](Probe& p) {
        if (GameObject* other = p.scene().Find("S")) other->SetActive(false);  // gone when the scene closes
    };
    AddProbe(run.scene(), log, "F2", &first.transform());
    Probe& second = AddProbe(run.scene(), log, "S");
    AddProbe(run.scene(), log, "S1", &second.transform());
    AddProbe(run.scene(), log, "S2", &second.transform());
    run.Step();
    log.Take();
    first.gameObject().SetActive(false);
    // S and its children are disabled completely inside F1's OnDisable, before the outer walk
    // reaches F2. F2 at the end shows that the outer walk resumed where it had stopped.
    EXPECT_EQ(log.Take(),
              (Lines{"F:OnDisable", "F1:OnDisable", "S:OnDisable", "S1:OnDisable", "S2:OnDisable", "F2:OnDisable"}));
    first.gameObject().SetActive(true);
    // S was deactivated through its own flag, not through F's hierarchy, so activating F does not
    // bring it back and it needs a call of its own.
    second.gameObject().SetActive(true);
    EXPECT_EQ(log.Take(),
              (Lines{"F:OnEnable", "F1:OnEnable", "F2:OnEnable", "S:OnEnable", "S1:OnEnable", "S2:OnEnable"}));
}

}  // namespace
}  // namespace gw
