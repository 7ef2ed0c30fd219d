// Scene loads: carried out at the end of the frame, last request wins, unknown scenes refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/engine.h"
#include "platform/app/services.h"
#include "platform/flow/routine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "support/probe.h"
#include "support/test_engine.h"

namespace gw {
namespace {

using test::CallLog;
using test::Probe;
using Lines = std::vector<std::string>;

// Steps an engine frame by frame and checks when a requested scene switch takes place, and in what
// order the old probes are torn down and the new ones woken. The fixture sets up three scenes
// whose probes write to one shared log; A's Update calls the hook a test has set, on the load
// frame only, and the test then steps once more and reads the log. Hooks must be in place before
// that step. The routine below suspends before its first entry, so it starts logging one frame
// after it was started.
Routine NoteEveryFrame(Probe& owner, CallLog& log) {
    for (;;) {
        co_await NextFrame{};
        log.Add(owner.name() + ":routine");
    }
}

// Scene 0 holds A then B; scenes 1 ("One") and 2 ("Two") hold one probe each.
class SceneLoadTest : public testing::Test {
protected:
    SceneLoadTest()
        : run([this](Scene& s) {
              a = &s.CreateObject("A").AddComponent<Probe>(log, "A");
              b = &s.CreateObject("B").AddComponent<Probe>(log, "B");
              // Installed inside the build callback, so a reloaded scene 0 gets the hook again and
              // a and b point at the new probes.
              a->onUpdate = [this](Probe& p) {
                  // Calling an empty std::function throws, so tests that set no hook need the
                  // first check.
                  if (onLoadFrame && p.frame() == kLoadFrame) onLoadFrame(p.services());
              };
          }) {
        run.engine.scenes().Register({1, "One", [this](Scene& s) {
                                          Probe& n = s.CreateObject("N").AddComponent<Probe>(log, "N");
                                          // Read while scene 1 is being built, so a test must set
                                          // onLoadOne before the switch; Awake runs after the
                                          // build.
                                          if (onLoadOne) n.onAwake = onLoadOne;
                                      }});
        run.engine.scenes().Register({2, "Two", [this](Scene& s) { s.CreateObject("T").AddComponent<Probe>(log, "T"); }});
    }
    int index() { return run.engine.activeScene()->index(); }
    void RunToTheLoadFrame() {
        run.StepFrames(static_cast<int>(kLoadFrame));
        // Drops what frames 0 and 1 logged, Awake and Start included, so expectations begin with
        // the load frame.
        log.Take();
    }

    // Frames count from 0: two steps run frames 0 and 1, and the next Step is frame 2.
    static constexpr std::int64_t kLoadFrame = 2;
    CallLog log;
    Probe* a = nullptr;
    Probe* b = nullptr;
    std::function<void(Services&)> onLoadFrame;  // run from A's Update on kLoadFrame
    Probe::Hook onLoadOne;                           // run from N's Awake
    // Declared last: the members its build callback fills are initialised before it, and they
    // outlive it on destruction.
    test::TestEngine run;
};

TEST_F(SceneLoadTest, ALoadDuringUpdateHappensOnceTheFrameIsOver) {
    onLoadFrame = [](Services& scenes) { EXPECT_TRUE(scenes.LoadScene(1)); };
    b->onStart = [this](Probe& p) {
        p.StartRoutine(NoteEveryFrame(p, log));
        // Counted from Start in frame 0, a delay of two frames makes the call fall due in frame 2,
        // the load frame itself.
        p.Invoke("late", 2.0f / 60.0f, [this] { log.Add("B:invoke"); });
    };
    RunToTheLoadFrame();
    // Taken before the step, because the switch destroys the probe and leaves a dangling.
    const Handle<GameObject> oldA(a->gameObject());

    run.Step();
    EXPECT_EQ(index(), 1);
    EXPECT_EQ(log.Take(), (Lines{// The old scene finishes its frame...
                                 "A:Update", "B:Update", "B:routine", "B:invoke", "A:LateUpdate", "B:LateUpdate",
                                 // ...is torn down at the switch...
                                 "A:OnDisable", "A:OnDestroy", "B:OnDisable", "B:OnDestroy",
                                 // ...and the new one is built and woken.
                                 "N:Inject", "N:Awake", "N:OnEnable"}));
    EXPECT_FALSE(oldA);
    EXPECT_EQ(run.scene().Find("A"), nullptr);

    run.Step();
    EXPECT_EQ(log.Take(), (Lines{"N:Start", "N:Update", "N:LateUpdate"}));
}

TEST_F(SceneLoadTest, TheLastRequestOfAFrameWins) {
    onLoadFrame = [](Services& scenes) {
        scenes.LoadScene(1);
        scenes.LoadScene("Two");
    };
    b->onLateUpdate = [](Probe& p) {
        // The hook runs every frame; without this check the load would already happen in frame 0.
        // On frame 2 the requests arrive as 1, 2, 1, with this one last because LateUpdate follows
        // Update.
        if (p.frame() == kLoadFrame) {
            EXPECT_TRUE(p.services().LoadScene("One"));
        }
    };
    RunToTheLoadFrame();
    run.Step();
    EXPECT_EQ(index(), 1);
    EXPECT_EQ(run.engine.activeScene()->name(), "One");
}

TEST_F(SceneLoadTest, AnUnknownSceneIsRefusedAndLeavesAnEarlierRequestStanding) {
    onLoadFrame = [](Services& scenes) {
        EXPECT_TRUE(scenes.LoadScene(2));
        // A refusal returns false and must not clear the pending request for scene 2.
        EXPECT_FALSE(scenes.LoadScene(42));
        EXPECT_FALSE(scenes.LoadScene("Nowhere"));
    };
    RunToTheLoadFrame();
    run.Step();
    EXPECT_EQ(index(), 2);
}

TEST_F(SceneLoadTest, OnlyUnknownRequestsLoadNothing) {
    onLoadFrame = [](Services& scenes) { EXPECT_FALSE(scenes.LoadScene(-3)); };
    RunToTheLoadFrame();
    run.StepFrames(2);
    EXPECT_EQ(index(), 0);
    // Two frames were stepped, so only the first four lines belong to the frame that made the
    // refused request.
    EXPECT_EQ(Lines(log.lines.begin(), log.lines.begin() + 4), (Lines{"A:Update", "B:Update", "A:LateUpdate", "B:LateUpdate"}));
}

TEST_F(SceneLoadTest, AFrameAfterTheLoadCarriesNoStaleRequest) {
    onLoadFrame = [](Services& scenes) { scenes.LoadScene(1); };
    RunToTheLoadFrame();
    run.StepFrames(5);
    EXPECT_EQ(index(), 1);
    // A went with scene 0 and can ask no more, so a second N:Awake could only come from a request
    // that was kept after use.
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "N:Awake"), 1);
    log.Take();
    run.Step();
    EXPECT_EQ(log.Take(), (Lines{"N:Update", "N:LateUpdate"}));
}

TEST_F(SceneLoadTest, ReloadingTheSameSceneBuildsItAfresh) {
    onLoadFrame = [](Services& scenes) { scenes.LoadScene(0); };
    RunToTheLoadFrame();
    const Handle<GameObject> oldA(a->gameObject());
    run.Step();
    EXPECT_EQ(index(), 0);
    EXPECT_FALSE(oldA);
    ASSERT_NE(run.scene().Find("A"), nullptr);
    EXPECT_NE(run.scene().Find("A"), oldA.Get());
    const Lines lines = log.Take();
    // Skips the last frame and the teardown of the old scene. Both probes are injected before
    // either wakes, then each gets Awake and OnEnable as a pair.
    EXPECT_EQ(Lines(lines.end() - 6, lines.end()),
              (Lines{"A:Inject", "B:Inject", "A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));
}

TEST_F(SceneLoadTest, ARequestMadeWhileASceneLoadsWaitsForTheEndOfTheNextFrame) {
    onLoadFrame = [](Services& scenes) { scenes.LoadScene(1); };
    onLoadOne = [](Probe& p) { p.services().LoadScene(2); };
    RunToTheLoadFrame();
    // Ends on scene 1 although N's Awake has asked for scene 2; N still gets one full frame before
    // that switch.
    run.Step();
    EXPECT_EQ(index(), 1);
    log.Take();
    run.Step();
    EXPECT_EQ(index(), 2);
    EXPECT_EQ(log.Take(), (Lines{"N:Start", "N:Update", "N:LateUpdate", "N:OnDisable", "N:OnDestroy", "T:Inject",
                                 "T:Awake", "T:OnEnable"}));
}

TEST(EngineStart, RefusesAnUnknownFirstScene) {
    EngineSettings settings;
    settings.echoLog = false;
    // No scene is registered on this engine, so any index is unknown to it.
    Engine engine(settings);
    std::string error;
    EXPECT_FALSE(engine.Start(5, error));
    EXPECT_NE(error.find('5'), std::string::npos) << error;
    EXPECT_EQ(engine.activeScene(), nullptr);
    engine.Step(1.0 / 60.0);  // a frame with no scene is harmless
}

}  // namespace
}  // namespace gw
