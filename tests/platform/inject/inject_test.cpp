// Injection: the container, installers, templates, prototypes and object pools.
#include "platform/inject/container.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/inject/object_pool.h"
#include "platform/inject/pool_warmer.h"
#include "platform/inject/template.h"
#include "platform/scene/find_object.h"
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

class Service : public Component {};
class OtherService : public Component {};

// Looks for a Service only when InstallBindings runs, so the service may be created after the
// installer as long as both belong to the same load. With no Service in the scene it logs its line
// and binds nothing.
class Installer : public MonoInstaller {
public:
    explicit Installer(CallLog& log) : log_(log) {}
    void InstallBindings(Container& container) override {
        log_.Add("Installer:InstallBindings");
        if (auto* service = FindObjectOfType<Service>(scene())) container.BindInstance(*service);
    }

private:
    // Held by reference, so the log must outlive the scene that owns this component.
    CallLog& log_;
};

// Notes whether the service could be reached from Inject.
class Consumer : public Probe {
public:
    using Probe::Probe;
    void Inject(const Container& container) override {
        // Resolved before the base call, so both fields are already set when Probe::Inject runs.
        // An unbound type gives an empty handle, which leaves sawService false.
        service = container.Resolve<Service>();
        sawService = static_cast<bool>(service);
        Probe::Inject(container);
    }
    Handle<Service> service;
    // A record of the moment of injection: it stays true even if the service is destroyed later
    // and the handle goes null.
    bool sawService = false;
};

Lines Without(const Lines& lines, const std::string& prefix) {
    Lines out;
    for (const auto& l : lines) {
        // rfind with position 0 matches only at the start of the line. "RootFx" therefore drops
        // "RootFx:Awake" but keeps "Root:Awake", while "Root" would drop both.
        if (l.rfind(prefix, 0) != 0) out.push_back(l);
    }
    return out;
}

// --- the container -----------------------------------------------------------

TEST(Container, ResolvesWhatWasBoundByItsType) {
    test::TestEngine run;
    Container container;
    GameObject& o = run.scene().CreateObject("Services");
    Service& first = o.AddComponent<Service>();
    // Two instances of one type, so the test can tell from the address which binding the container
    // answers with.
    Service& second = o.AddComponent<Service>();
    // Resolving a type with no binding gives an empty handle and is not an error.
    EXPECT_FALSE(container.Resolve<Service>());
    EXPECT_FALSE(container.Has<Service>());

    container.BindInstance(first);
    EXPECT_EQ(container.Resolve<Service>().Get(), &first);
    EXPECT_FALSE(container.Has<OtherService>());
    container.BindInstance(second);  // a later binding replaces the earlier
    EXPECT_EQ(container.Resolve<Service>().Get(), &second);
}

TEST(Container, ADestroyedInstanceResolvesAsNullAfterTheFrame) {
    test::TestEngine run;
    Container container;
    Service& service = run.scene().CreateObject("Services").AddComponent<Service>();
    container.BindInstance(service);
    run.scene().Destroy(service.gameObject());
    // Destroy takes effect at the end of the frame, so the binding still answers here. After the
    // Step the same binding reads as absent, with no unbind call.
    EXPECT_TRUE(container.Has<Service>());
    run.Step();
    EXPECT_FALSE(container.Has<Service>());
    EXPECT_EQ(container.Resolve<Service>().Get(), nullptr);
}

// --- injection at load and at instantiation ---------------------------------

TEST(SceneInjection, InstallersBindBeforeAnyInjectWhateverTheCreationOrder) {
    CallLog log;
    Consumer* consumer = nullptr;
    test::TestEngine run([&](Scene& s) {
        // The consumer is made first on purpose. If each object were injected as it was created,
        // neither the installer nor the service would exist yet and sawService would be false.
        consumer = &s.CreateObject("Consumer").AddComponent<Consumer>(log, "Consumer");
        s.CreateObject("Installer").AddComponent<Installer>(log);
        s.CreateObject("Service").AddComponent<Service>();
    });
    EXPECT_TRUE(consumer->sawService);
    // No Step has run: the TestEngine constructor alone takes the load through bind, inject and
    // wake. Start is missing because it belongs to a frame.
    EXPECT_EQ(log.Take(),
              (Lines{"Installer:InstallBindings", "Consumer:Inject", "Consumer:Awake", "Consumer:OnEnable"}));
}

// Loads a scene with an installer, a service and a spawner, and keeps a two-level template ready.
// The constructor steps once and empties the log, so a test begins at frame 1 and sees only the
// calls it causes itself.
class InjectionFixture : public testing::Test {
protected:
    InjectionFixture()
        : pair("Pair",
               [this](Scene& s, Transform* parent) -> GameObject& {
                   GameObject& root = s.CreateObject("PairRoot", parent);
                   root.AddComponent<Consumer>(log, "Root");
                   // The child hangs under the root and has its own Consumer, so a test can see
                   // whether injection reaches below the top object.
                   s.CreateObject("PairChild", &root.transform()).AddComponent<Consumer>(log, "Child");
                   return root;
               }),
          run([this](Scene& s) {
              s.CreateObject("Installer").AddComponent<Installer>(log);
              s.CreateObject("Service").AddComponent<Service>();
              spawner = &s.CreateObject("Spawner").AddComponent<Probe>(log, "Spawner");
          }) {
        run.Step();
        log.Take();
    }

    std::vector<Consumer*> Consumers() {
        std::vector<Consumer*> out;
        for (GameObject* o : run.scene().AllObjects()) {
            for (Consumer* c : o->GetComponents<Consumer>()) out.push_back(c);
        }
        return out;
    }

    // Member order matters. The scene build inside run's constructor writes to log and sets
    // spawner, so both must be initialised earlier; with spawner declared after run, its nullptr
    // initialiser would wipe out the pointer.
    CallLog log;
    Template pair;
    Probe* spawner = nullptr;
    test::TestEngine run;
};

TEST_F(InjectionFixture, InstantiateInjectsTheSceneContainerIntoTheWholeTreeBeforeAwake) {
    spawner->onUpdate = [this](Probe& p) {
        // The frame check makes this happen once, in the Step that follows the constructor's own.
        if (p.frame() == 1) p.scene().Instantiate(pair);
    };
    run.Step();
    // The whole tree is injected before anything in it wakes, then each object gets Awake and
    // OnEnable, root before child. The copy was made during an Update, and no Start or Update of
    // its own is expected in that same frame.
    EXPECT_EQ(Without(log.Take(), "Spawner"),
              (Lines{"Root:Inject", "Child:Inject", "Root:Awake", "Root:OnEnable", "Child:Awake", "Child:OnEnable"}));
    ASSERT_EQ(Consumers().size(), 2u);
    for (Consumer* c : Consumers()) EXPECT_TRUE(c->sawService) << c->name();
}

TEST_F(InjectionFixture, InstantiateUnderAParentPlacesTheRoot) {
    GameObject& holder = run.scene().CreateObject("Holder");
    GameObject& root = run.scene().Instantiate(pair, &holder.transform());
    EXPECT_EQ(root.transform().parent(), &holder.transform());
    // The child must come along with the root when a parent is given.
    EXPECT_NE(root.FindChild("PairChild"), nullptr);
}

TEST(SceneInjection, TemplatesInstantiatedWhileASceneLoadsWakeWithTheRestOfTheLoad) {
    CallLog log;
    // The recipe only runs when the template is instantiated, but it refers to log, so log has to
    // be declared before it.
    const Template pair("Pair", [&](Scene& s, Transform* parent) -> GameObject& {
        GameObject& root = s.CreateObject("PairRoot", parent);
        root.AddComponent<Consumer>(log, "Root");
        return root;
    });
    Consumer* early = nullptr;
    test::TestEngine run([&](Scene& s) {
        s.CreateObject("Installer").AddComponent<Installer>(log);
        s.CreateObject("Service").AddComponent<Service>();
        // Called in the middle of the build, before any installer has run. The copy must not be
        // injected or woken on the spot, or its Resolve would find nothing; it joins the objects
        // of the load instead.
        s.Instantiate(pair);
        early = &s.CreateObject("Later").AddComponent<Consumer>(log, "Later");
    });
    const Consumer* fromTemplate = run.scene().Find("PairRoot")->GetComponent<Consumer>();
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_TRUE(fromTemplate->sawService);
    EXPECT_TRUE(early->sawService);
    // One pass injects everything and a second one wakes it, both in creation order, so Root comes
    // before Later in each.
    EXPECT_EQ(log.Take(), (Lines{"Installer:InstallBindings", "Root:Inject", "Later:Inject", "Root:Awake",
                                 "Root:OnEnable", "Later:Awake", "Later:OnEnable"}));
}

// --- templates and prototypes ------------------------------------------------

TEST(TemplateLibrary, FindsByPathAndARegistrationReplacesTheOldRecipe) {
    TemplateLibrary library;
    EXPECT_EQ(library.Find("Screens/Victory"), nullptr);
    // This reference is used only until the second Register. After that the test looks the path up
    // again.
    const Template& first = library.Register(
        "Screens/Victory", [](Scene& s, Transform* p) -> GameObject& { return s.CreateObject("Old", p); });
    EXPECT_EQ(library.Find("Screens/Victory"), &first);
    EXPECT_EQ(first.name(), "Screens/Victory");
    library.Register("Screens/Victory", [](Scene& s, Transform* p) -> GameObject& { return s.CreateObject("New", p); });
    test::TestEngine run;
    const Template* found = library.Find("Screens/Victory");
    ASSERT_NE(found, nullptr);
    // The object's name comes from the recipe, not from the path, so "New" shows that the second
    // recipe ran.
    EXPECT_EQ(run.scene().Instantiate(*found).name(), "New");
}

// Carries plain data, to show that values set by the recipe are present on the prototype.
struct Title : Component {
    std::string text;
};

TEST(TemplatePrototype, IsOneInactiveCopyWhoseComponentsNeverWake) {
    CallLog log;
    int builds = 0;
    const Template recipe("Card", [&](Scene& s, Transform* parent) -> GameObject& {
        // Counts runs of the recipe, which tells a reused object from a rebuilt one.
        ++builds;
        GameObject& root = s.CreateObject("Card", parent);
        root.AddComponent<Probe>(log, "Card");
        root.AddComponent<Title>().text = "Gear of Doom";
        s.CreateObject("Art", &root.transform()).AddComponent<Probe>(log, "Art");
        return root;
    });
    test::TestEngine run;
    // The store is a scene of its own, apart from the running one, so a search of the running
    // scene must not find the prototype.
    Scene& store = run.engine.prototypeStore();
    GameObject& proto = recipe.Prototype(store);
    // The second call returns the object made by the first, so builds stays at 1.
    EXPECT_EQ(&recipe.Prototype(store), &proto);
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(proto.activeSelf());
    EXPECT_EQ(&proto.scene(), &store);
    EXPECT_EQ(run.scene().Find("Card"), nullptr);
    const Title* title = proto.GetComponent<Title>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Gear of Doom");
    run.StepFrames(3);
    // Not even Inject was logged, neither when the prototype was built nor in the three frames
    // since.
    EXPECT_TRUE(log.lines.empty());

    // Instantiating the same template still builds a live copy.
    run.scene().Instantiate(recipe);
    // The live copy goes through the usual calls although a sleeping prototype of the same
    // template exists. Start is missing because no frame has run since.
    EXPECT_EQ(Without(log.Take(), "Art"), (Lines{"Card:Inject", "Card:Awake", "Card:OnEnable"}));
}

// --- pools -------------------------------------------------------------------

class PoolTest : public testing::Test {
protected:
    PoolTest()
        : bullet("Bullet", [this](Scene& s, Transform* parent) -> GameObject& {
              // Lets the tests tell a built object from a reused one: a Take that reuses leaves
              // this count alone.
              ++builds;
              GameObject& o = s.CreateObject("Bullet", parent);
              o.AddComponent<Probe>(log, "Bullet");
              return o;
          }) {
        run.Step();
    }
    // Looked up afresh on each call, which works because the same template gives the same pool in
    // a scene.
    ObjectPool& pool() { return run.scene().pools().For(bullet); }

    CallLog log;
    int builds = 0;
    Template bullet;
    test::TestEngine run;
};

TEST_F(PoolTest, TakeBuildsWhenEmptyAndReusesWhatWasReturned) {
    GameObject& first = pool().Take();
    // The handle notes the identity of this object, so the later comparison does not rest on its
    // address alone.
    const Handle<GameObject> h(first);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(first.activeInHierarchy());
    run.Step();
    EXPECT_EQ(log.Take(), (Lines{"Bullet:Inject", "Bullet:Awake", "Bullet:OnEnable", "Bullet:Start", "Bullet:Update",
                                 "Bullet:LateUpdate"}));

    // Returning switches the object off at once: OnDisable is in the log before any Step. While
    // idle it gets no Update.
    pool().Return(first);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_EQ(pool().IdleCount(), 1u);
    EXPECT_EQ(log.Take(), (Lines{"Bullet:OnDisable"}));
    run.Step();
    EXPECT_TRUE(log.lines.empty());

    GameObject& again = pool().Take();
    EXPECT_EQ(Handle<GameObject>(again), h);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(pool().IdleCount(), 0u);
    run.Step();
    // Inject, Awake and Start happened in the first life and are not repeated; a reused object is
    // only enabled again.
    EXPECT_EQ(log.Take(), (Lines{"Bullet:OnEnable", "Bullet:Update", "Bullet:LateUpdate"}));
}

TEST_F(PoolTest, ReturningTwiceKeepsOneEntry) {
    GameObject& o = pool().Take();
    pool().Return(o);
    // The second Return must change nothing. With a duplicate entry both Takes below would hand
    // out the same object and builds would stay at 1; as it is, the first reuses it and the second
    // builds, which makes 2.
    pool().Return(o);
    EXPECT_EQ(pool().IdleCount(), 1u);
    pool().Take();
    pool().Take();
    EXPECT_EQ(builds, 2);
}

TEST_F(PoolTest, AnIdleObjectThatWasDestroyedIsNotHandedOut) {
    GameObject& o = pool().Take();
    const Handle<GameObject> h(o);
    pool().Return(o);
    // The object is now idle and marked for destruction at the same time, so the pool has to pass
    // over it although it still exists until the frame ends.
    run.scene().Destroy(o);
    GameObject& fresh = pool().Take();  // before the end of the frame: still not the dying one
    EXPECT_FALSE(Handle<GameObject>(fresh) == h);
    EXPECT_TRUE(fresh.activeSelf());
    run.Step();
    EXPECT_FALSE(h);
    // The dead entry does not count as idle, and the two builds are the destroyed object and its
    // replacement.
    EXPECT_EQ(pool().IdleCount(), 0u);
    EXPECT_EQ(builds, 2);
}

TEST_F(PoolTest, TakeReparentsTheReusedObject) {
    GameObject& holderA = run.scene().CreateObject("A");
    GameObject& holderB = run.scene().CreateObject("B");
    GameObject& o = pool().Take(&holderA.transform());
    EXPECT_EQ(o.transform().parent(), &holderA.transform());
    pool().Return(o);
    GameObject& again = pool().Take(&holderB.transform());
    EXPECT_EQ(&again, &o);
    EXPECT_EQ(again.transform().parent(), &holderB.transform());
    // Reparenting moves the object: the old holder no longer lists it as a child.
    EXPECT_EQ(holderA.transform().childCount(), 0u);
    EXPECT_TRUE(again.activeInHierarchy());
}

TEST_F(PoolTest, EachTemplateHasOnePoolPerScene) {
    const Template other("Other", [](Scene& s, Transform* p) -> GameObject& { return s.CreateObject("Other", p); });
    EXPECT_EQ(&run.scene().pools().For(bullet), &run.scene().pools().For(bullet));
    // Pools go by template, so a second template gets its own pool in the same scene.
    EXPECT_NE(&run.scene().pools().For(bullet), &run.scene().pools().For(other));
}

// --- warmed pools ------------------------------------------------------------

Lines WithoutInject(const Lines& lines) {
    Lines out;
    for (const auto& l : lines) {
        // Filters by suffix, so it drops the Inject line of any component. Warmed instances are
        // injected at warm-up and fresh ones at Take, so the two can only be compared with Inject
        // left out.
        if (!l.ends_with(":Inject")) out.push_back(l);
    }
    return out;
}

// A template of two levels whose components receive the scene's service.
class WarmPoolTest : public testing::Test {
protected:
    WarmPoolTest()
        : spark("Spark", [this](Scene& s, Transform* parent) -> GameObject& {
              ++builds;
              GameObject& root = s.CreateObject("Spark", parent);
              root.AddComponent<Consumer>(log, "Root");
              root.AddComponent<Probe>(log, "RootFx");
              s.CreateObject("Glow", &root.transform()).AddComponent<Consumer>(log, "Child");
              return root;
          }) {}

    // `during` runs in the scene's build, before its installer and service are made.
    void Load(const std::function<void(Scene&)>& during = {}) {
        // The engine is created here and not in the constructor, so each test can choose what
        // happens during the build. Load must come before scene() or pool(), since both
        // dereference run.
        run.emplace([&](Scene& s) {
            if (during) during(s);
            s.CreateObject("Installer").AddComponent<Installer>(log);
            s.CreateObject("Service").AddComponent<Service>();
        });
    }
    Scene& scene() { return run->scene(); }
    ObjectPool& pool() { return scene().pools().For(spark); }
    std::vector<Consumer*> Consumers() {
        std::vector<Consumer*> out;
        for (GameObject* o : scene().AllObjects()) {
            for (Consumer* c : o->GetComponents<Consumer>()) out.push_back(c);
        }
        return out;
    }

    CallLog log;
    int builds = 0;
    Template spark;
    // Declared last and so destroyed first, while the log, the counter and the template that its
    // components and pools use still exist.
    std::optional<test::TestEngine> run;
};

// What a first Take and the frame after it log, Inject aside.
const Lines kFirstTake{"Root:Awake",     "Root:OnEnable", "RootFx:Awake",    "RootFx:OnEnable",   "Child:Awake",
                       "Child:OnEnable", "Root:Start",    "RootFx:Start",    "Child:Start",       "Root:Update",
                       "RootFx:Update",  "Child:Update",  "Root:LateUpdate", "RootFx:LateUpdate", "Child:LateUpdate"};

TEST_F(WarmPoolTest, PrewarmLeavesIdleInstancesAsleepAtTheRoot) {
    Load();
    run->Step();
    // The baseline for the count below: three instances of two objects each, Spark and Glow,
    // should add exactly 6.
    const std::size_t objects = scene().ObjectCount();
    log.Take();
    pool().Prewarm(3);
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(pool().MadeCount(), 3u);
    EXPECT_EQ(pool().IdleCount(), 3u);
    const Lines built = log.Take();
    // Three instances with three logging components each give nine lines, and the next check shows
    // that all nine are Inject.
    EXPECT_EQ(built.size(), 9u);
    EXPECT_TRUE(WithoutInject(built).empty()) << "nothing wakes";
    for (Consumer* c : Consumers()) EXPECT_TRUE(c->sawService) << c->name();
    run->StepFrames(3);
    EXPECT_TRUE(log.lines.empty());
    // The holder they were built under is gone: only the instances stay.
    EXPECT_EQ(scene().ObjectCount(), objects + 6);
    for (GameObject* root : scene().RootObjects()) {
        if (root->name() != "Spark") continue;
        // Each root is switched off itself, rather than merely sitting under an inactive parent.
        EXPECT_FALSE(root->activeSelf());
        EXPECT_NE(root->FindChild("Glow"), nullptr);
    }
}

TEST_F(WarmPoolTest, AWarmedInstanceWakesWhenTakenAsAFreshOneDoes) {
    Load();
    run->Step();
    log.Take();
    // The pool is cold here, so this Take builds, and its calls become the pattern the warmed
    // instance has to match.
    GameObject& fresh = pool().Take();
    run->Step();
    const Lines freshCalls = WithoutInject(log.Take());
    EXPECT_EQ(freshCalls.front(), "Root:Awake");
    pool().Return(fresh);  // idle, so only the warmed one runs from here

    // The count is a total: one instance exists already, so only one more is built.
    pool().Prewarm(2);
    log.Take();
    GameObject& holder = scene().CreateObject("Holder");
    GameObject& warmed = pool().Take(&holder.transform());
    EXPECT_NE(&warmed, &fresh);
    EXPECT_EQ(builds, 2) << "built by Prewarm, not by Take";
    EXPECT_EQ(warmed.transform().parent(), &holder.transform());
    EXPECT_TRUE(warmed.activeInHierarchy());
    run->Step();
    const Lines warmedCalls = log.Take();
    // Inject was filtered out of freshCalls but not out of warmedCalls, so equality also shows
    // that taking a warmed instance does not inject it again.
    EXPECT_EQ(warmedCalls, freshCalls);
    EXPECT_EQ(warmedCalls, kFirstTake);
}

// Its place in the update order is taken at the first Take, as a build then would have: after
// what was made since the warm-up, as the random draws of effects in play expect.
TEST_F(WarmPoolTest, AWarmedInstanceUpdatesWhereOneBuiltAtItsFirstTakeWould) {
    Load();
    pool().Prewarm(1);
    // Made after the warm-up but before the first Take, so the order of the two updates shows
    // which moment counts.
    scene().CreateObject("Later").AddComponent<Probe>(log, "Later");
    run->Step();
    log.Take();
    GameObject& warmed = pool().Take();
    run->Step();
    const Lines order = Without(Without(log.Take(), "RootFx"), "Child");
    // Later updates before Root although the instance was built earlier: its place was given at
    // Take, not at Prewarm.
    EXPECT_EQ(order, (Lines{"Root:Awake", "Root:OnEnable", "Root:Start", "Later:Update", "Root:Update",
                            "Later:LateUpdate", "Root:LateUpdate"}));
    // Returned and taken again it keeps that place.
    pool().Return(warmed);
    // Made while the instance lies idle. If a second Take gave out a new place, Root would update
    // after Latest.
    scene().CreateObject("Latest").AddComponent<Probe>(log, "Latest");
    run->Step();
    pool().Take();
    // Discards the lines of waking up again, so only the updates of the next frame are compared.
    log.Take();
    run->Step();
    EXPECT_EQ(Without(Without(log.Take(), "RootFx"), "Child"),
              (Lines{"Later:Update", "Root:Update", "Latest:Update", "Later:LateUpdate", "Root:LateUpdate",
                     "Latest:LateUpdate"}));
}

TEST_F(WarmPoolTest, PrewarmOnlyMakesUpToItsCountInAll) {
    Load();
    pool().Prewarm(3);
    // Three exist already, so neither this call nor the smaller one after it builds anything or
    // removes any.
    pool().Prewarm(3);
    pool().Prewarm(1);
    EXPECT_EQ(builds, 3);
    pool().Take();
    pool().Take();
    pool().Prewarm(3);  // two are out: still three made
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(pool().IdleCount(), 1u);
    // Four in all means one more than the three made: with two out, the idle count goes from 1 to
    // 2. The next two Takes use those up.
    pool().Prewarm(4);
    EXPECT_EQ(builds, 4);
    EXPECT_EQ(pool().IdleCount(), 2u);
    pool().Take();
    pool().Take();
    pool().Take();  // the fifth out at once is built fresh
    EXPECT_EQ(builds, 5);
    EXPECT_EQ(pool().MadeCount(), 5u);
}

// The three moments at which a pool can be warmed while a scene loads. Each must lead to the same
// result.
enum class WarmedBy { TheBuild, AnAwake, APoolWarmer };
struct WarmCase {
    const char* label;
    WarmedBy by;
};
void PrintTo(const WarmCase& c, std::ostream* os) { *os << c.label; }

// WarmPoolTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WarmDuringLoad : public WarmPoolTest, public testing::WithParamInterface<WarmCase> {};

// Inside the scene's build the instances are injected with it, after its installer, and stay asleep.
TEST_P(WarmDuringLoad, InstancesAreInjectedAndAsleepUntilTaken) {
    Load([this](Scene& s) {
        switch (GetParam().by) {
            case WarmedBy::TheBuild:
                // Runs before the installer and the service are even created, so these instances
                // can only be injected later, with the rest of the load.
                s.pools().For(spark).Prewarm(2);
                break;
            case WarmedBy::AnAwake:
                // Awake comes after the load's bindings are in place, so the service can already
                // be resolved when these instances are made.
                s.CreateObject("Warmer").AddComponent<Probe>(log, "Warmer").onAwake = [this](Probe& p) {
                    p.scene().pools().For(spark).Prewarm(2);
                };
                break;
            case WarmedBy::APoolWarmer:
                // The second entry has no template and must be passed over despite its count of 4:
                // builds is still expected to be 2.
                s.CreateObject("Warmer").AddComponent<PoolWarmer>().pools = {{&spark, 2, {}}, {nullptr, 4, {}}};
                break;
        }
    });
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(pool().IdleCount(), 2u);
    // Two instances with a Consumer on the root and one on the child make four.
    ASSERT_EQ(Consumers().size(), 4u);
    for (Consumer* c : Consumers()) EXPECT_TRUE(c->sawService) << c->name();
    run->StepFrames(2);
    // After dropping the Warmer and Installer lines nothing may be left: the instances logged only
    // Inject during the load and the two frames.
    EXPECT_EQ(Without(Without(WithoutInject(log.Take()), "Warmer"), "Installer"), Lines{});

    GameObject& first = pool().Take();
    run->Step();
    // Inject is not filtered here, so a second injection at Take would fail the comparison.
    EXPECT_EQ(Without(log.Take(), "Warmer"), kFirstTake);
    EXPECT_EQ(builds, 2);

    // Returned and taken again: enabled, not woken a second time.
    pool().Return(first);
    EXPECT_EQ(log.Take(), (Lines{"Root:OnDisable", "RootFx:OnDisable", "Child:OnDisable"}));
    run->Step();
    // Two instances are idle at this point, and Take hands out the one returned last.
    EXPECT_EQ(&pool().Take(), &first);
    // No Awake here, and no Step has run, so there is no Update either.
    EXPECT_EQ(Without(log.Take(), "Warmer"), (Lines{"Root:OnEnable", "RootFx:OnEnable", "Child:OnEnable"}));
    EXPECT_EQ(builds, 2);
}

INSTANTIATE_TEST_SUITE_P(Pools, WarmDuringLoad,
                         testing::Values(WarmCase{"InTheBuild", WarmedBy::TheBuild},
                                         WarmCase{"InAnAwake", WarmedBy::AnAwake},
                                         WarmCase{"ByAPoolWarmer", WarmedBy::APoolWarmer}),
                         test::LabelName());

}  // namespace
}  // namespace gw
