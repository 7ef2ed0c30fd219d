// Template instances destroyed whole leave their storage to the next build: the new one is a fresh one in all but
// address.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/flow/event.h"
#include "platform/flow/routine.h"
#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

using Lines = std::vector<std::string>;

// Content fields set by the recipe, play state changed by running, a
// subscription, a routine and a reference into its own tree.
class Walker : public Component {
public:
    Walker(Lines& log, Event<>& ping) : log_(log), ping_(ping) {}

    int startHP = 0;          // content
    Handle<GameObject> body;  // content: a child
    int hp = 0;
    int pings = 0;
    int ticks = 0;
    std::vector<int> history;

    void Awake() override {
        hp = startHP;
        log_.push_back("Awake");
    }
    void OnEnable() override { log_.push_back("OnEnable"); }
    void Start() override {
        log_.push_back("Start");
        pinged_ = ping_.Subscribe([this] { ++pings; });
        StartRoutine(Tick());
    }
    void Update() override {
        --hp;
        history.push_back(hp);
    }
    void OnDestroy() override { log_.push_back("OnDestroy"); }

private:
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }

    Lines& log_;
    Event<>& ping_;
    Subscription pinged_;
};

class Mark : public Component {
public:
    float weight = 1.0f;
};

struct Board {
    Lines log;
    Event<> ping;
    std::vector<ObjectId> made;  // ids in creation order, filled by the recipe
    bool altered = false;        // the recipe takes another way
    Template recipe{"Walker", [this](Scene& s, Transform* parent) -> GameObject& {
                        GameObject& root = s.CreateObject("Walker", parent);
                        made.push_back(root.Id());
                        root.SetTag("Enemy");
                        root.SetLayer(3);
                        root.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
                        Walker& walker = root.AddComponent<Walker>(log, ping);
                        made.push_back(walker.Id());
                        walker.startHP = 10;
                        GameObject& body = s.CreateObject("Body", &root.transform());
                        made.push_back(body.Id());
                        walker.body = body;
                        if (altered) {
                            made.push_back(body.AddComponent<Walker>(log, ping).Id());
                        } else {
                            made.push_back(body.AddComponent<Mark>().Id());
                        }
                        GameObject& bar = s.CreateObject("Bar", &root.transform());
                        made.push_back(bar.Id());
                        Mark& mark = bar.AddComponent<Mark>();
                        made.push_back(mark.Id());
                        mark.weight = 2.0f;
                        bar.SetActive(false);
                        return root;
                    }};
};

// Plays an instance for a few frames and changes what a game would change.
void Play(test::TestEngine& run, Board& board, GameObject& root) {
    run.StepFrames(3);
    board.ping.Raise();
    root.SetTag("Dying");
    root.SetLayer(5);
    root.transform().SetLocalPosition({9.0f, 9.0f, 9.0f});
    root.transform().GetChild(1).gameObject().SetActive(true);
    root.transform().GetChild(0).gameObject().SetTag("Hit");
    root.transform().GetChild(0).gameObject().SetLayer(4);
    root.transform().GetChild(0).SetLocalScale({2.0f, 2.0f, 2.0f});
    root.transform().GetChild(0).gameObject().SetActive(false);
    root.transform().GetChild(0).gameObject().GetComponent<Mark>()->weight = 7.0f;
}

void DestroyAndSettle(test::TestEngine& run, GameObject& root) {
    run.scene().Destroy(root);
    run.Step();
}

// What a fresh instance shows after one frame.
void ExpectLikeAFreshOneAfterAFrame(GameObject& root) {
    EXPECT_EQ(root.name(), "Walker");
    EXPECT_EQ(root.tag(), "Enemy");
    EXPECT_EQ(root.layer(), 3);
    EXPECT_TRUE(root.activeSelf());
    EXPECT_EQ(root.transform().localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(root.transform().parent(), nullptr);
    ASSERT_EQ(root.transform().childCount(), 2u);
    GameObject& body = root.transform().GetChild(0).gameObject();
    GameObject& bar = root.transform().GetChild(1).gameObject();
    EXPECT_EQ(body.name(), "Body");
    EXPECT_EQ(bar.name(), "Bar");
    EXPECT_EQ(body.tag(), "Untagged");
    EXPECT_EQ(body.layer(), 0);
    EXPECT_EQ(body.transform().localScale(), glm::vec3(1.0f));
    EXPECT_TRUE(body.activeInHierarchy());
    EXPECT_FALSE(bar.activeSelf());
    EXPECT_EQ(root.components().size(), 1u);
    ASSERT_EQ(body.components().size(), 1u);
    ASSERT_EQ(bar.components().size(), 1u);
    EXPECT_EQ(body.GetComponent<Mark>()->weight, 1.0f);
    EXPECT_EQ(bar.GetComponent<Mark>()->weight, 2.0f);
    const Walker& walker = *root.GetComponent<Walker>();
    EXPECT_EQ(walker.startHP, 10);
    EXPECT_EQ(walker.hp, 9);
    EXPECT_EQ(walker.history, (std::vector<int>{9}));
    EXPECT_EQ(walker.ticks, 1);
    EXPECT_EQ(walker.pings, 0);
    EXPECT_EQ(walker.body.Get(), &body);
    EXPECT_TRUE(walker.isActiveAndEnabled());
}

TEST(TemplateReuse, ARebuiltInstanceTakesTheOldStorageAndComesBackAsAFreshOne) {
    Board board;
    test::TestEngine run;
    GameObject& first = run.scene().Instantiate(board.recipe);
    const void* rootAt = &first;
    const void* walkerAt = first.GetComponent<Walker>();
    const void* barAt = &first.transform().GetChild(1).gameObject();
    Play(run, board, first);
    DestroyAndSettle(run, first);
    EXPECT_EQ(run.scene().SpareInstanceCount(board.recipe), 1u);
    EXPECT_EQ(board.ping.SubscriberCount(), 0u);
    board.log.clear();

    GameObject& second = run.scene().Instantiate(board.recipe);
    EXPECT_EQ(&second, rootAt);
    EXPECT_EQ(second.GetComponent<Walker>(), walkerAt);
    EXPECT_EQ(&second.transform().GetChild(1).gameObject(), barAt);
    EXPECT_EQ(run.scene().SpareInstanceCount(board.recipe), 0u);
    EXPECT_EQ(board.log, (Lines{"Awake", "OnEnable"}));
    run.Step();
    EXPECT_EQ(board.log, (Lines{"Awake", "OnEnable", "Start"}));
    ExpectLikeAFreshOneAfterAFrame(second);
    EXPECT_EQ(board.ping.SubscriberCount(), 1u);
    board.ping.Raise();
    EXPECT_EQ(second.GetComponent<Walker>()->pings, 1);

    // The same checks hold for a fresh one, so they say what fresh means.
    GameObject& fresh = run.scene().Instantiate(board.recipe);
    EXPECT_NE(&fresh, rootAt);
    run.Step();
    ExpectLikeAFreshOneAfterAFrame(fresh);
}

TEST(TemplateReuse, HandlesToTheDestroyedInstanceStayDeadWhenItsStorageIsReused) {
    Board board;
    test::TestEngine run;
    GameObject& first = run.scene().Instantiate(board.recipe);
    const Handle<GameObject> oldRoot(first);
    const Handle<GameObject> oldBody(first.transform().GetChild(0).gameObject());
    const Handle<Walker> oldWalker(first.GetComponent<Walker>());
    const Handle<Mark> oldMark(first.transform().GetChild(1).gameObject().GetComponent<Mark>());
    run.Step();
    DestroyAndSettle(run, first);
    GameObject& second = run.scene().Instantiate(board.recipe);
    ASSERT_EQ(&second, &first);  // the same storage
    EXPECT_EQ(oldRoot.Get(), nullptr);
    EXPECT_EQ(oldBody.Get(), nullptr);
    EXPECT_EQ(oldWalker.Get(), nullptr);
    EXPECT_EQ(oldMark.Get(), nullptr);
    EXPECT_NE(second.Id(), oldRoot.Id());
    EXPECT_EQ(Handle<GameObject>(second).Get(), &second);
    EXPECT_EQ(Handle<Walker>(second.GetComponent<Walker>()).Get(), second.GetComponent<Walker>());
}

// The object table hands out the slots a destroy gave back, last first; a
// rebuild on old storage must take them in the order a fresh build would.
std::vector<std::size_t> SlotsReusedInCreationOrder(bool reuse) {
    Board board;
    test::TestEngine run;
    Scene& scene = run.scene();
    auto build = [&]() -> GameObject& {
        if (reuse) return scene.Instantiate(board.recipe);
        scene.BeginBuild();  // a plain build keeps nothing for reuse
        GameObject& root = board.recipe.Build(scene, nullptr);
        scene.FinishBuild(false);
        return root;
    };
    GameObject& first = build();
    const std::vector<ObjectId> before = board.made;
    DestroyAndSettle(run, first);
    board.made.clear();
    build();
    EXPECT_EQ(scene.SpareInstanceCount(board.recipe), 0u);
    // Where each new id's slot was in the first build's creation order.
    std::vector<std::size_t> from;
    for (ObjectId id : board.made) {
        std::size_t at = 0;
        while (at < before.size() && before[at].index != id.index) ++at;
        from.push_back(at);
    }
    return from;
}

TEST(TemplateReuse, IdsAreHandedOutAsAFreshBuildWouldTakeThem) {
    const std::vector<std::size_t> plain = SlotsReusedInCreationOrder(false);
    EXPECT_EQ(SlotsReusedInCreationOrder(true), plain);
}

// Prewarmed spares are made and taken apart asleep: nothing a running game could notice happens, and the
// instances built on them later wake as fresh ones.
TEST(TemplatePrewarm, LeavesSparesWithoutWakingAnythingAndLaterBuildsTakeThem) {
    Board board;
    test::TestEngine run;
    Scene& scene = run.scene();
    const std::size_t objects = scene.ObjectCount();
    scene.Prewarm(board.recipe, 3);
    EXPECT_EQ(scene.SpareInstanceCount(board.recipe), 3u);
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(board.log, Lines{});
    EXPECT_EQ(board.made.size(), 3u * 6u);  // the recipe ran once per spare
    run.Step();
    EXPECT_EQ(board.log, Lines{});  // not even a late Start
    EXPECT_EQ(board.ping.SubscriberCount(), 0u);

    scene.Prewarm(board.recipe, 2);  // enough already: nothing is built
    EXPECT_EQ(board.made.size(), 3u * 6u);

    std::vector<GameObject*> built;
    for (int i = 0; i < 4; ++i) built.push_back(&scene.Instantiate(board.recipe));
    EXPECT_EQ(scene.SpareInstanceCount(board.recipe), 0u);
    run.Step();
    for (GameObject* root : built) ExpectLikeAFreshOneAfterAFrame(*root);
    EXPECT_EQ(std::count(board.log.begin(), board.log.end(), "Start"), 4);
    EXPECT_EQ(board.ping.SubscriberCount(), 4u);
}

// A prewarm asked for while a scene loads stays out of the load's build: its instances never wake with it.
TEST(TemplatePrewarm, InsideAnOuterBuildTheSparesStayAsleep) {
    Board board;
    test::TestEngine run;
    Scene& scene = run.scene();
    scene.BeginBuild();
    scene.CreateObject("Loading");
    scene.Prewarm(board.recipe, 2);
    scene.FinishBuild(false);
    run.Step();
    EXPECT_EQ(board.log, Lines{});
    EXPECT_EQ(scene.SpareInstanceCount(board.recipe), 2u);
}

// A tree that is no longer what the recipe made is destroyed as ever and
// leaves nothing for reuse.
struct ChangedTree {
    const char* label;
    std::function<void(Scene&, GameObject& root)> change;
    std::size_t survivors;  // objects left in the scene once it has gone
};

class NotReusedWhenChanged : public testing::TestWithParam<ChangedTree> {};

TEST_P(NotReusedWhenChanged, ItGoesAsAnyOtherTree) {
    Board board;
    test::TestEngine run;
    GameObject& root = run.scene().Instantiate(board.recipe);
    const std::size_t before = run.scene().ObjectCount();
    run.Step();
    GetParam().change(run.scene(), root);
    run.Step();
    board.log.clear();
    DestroyAndSettle(run, root);
    EXPECT_EQ(run.scene().SpareInstanceCount(board.recipe), 0u);
    EXPECT_EQ(board.log, (Lines{"OnDestroy"}));
    EXPECT_EQ(run.scene().ObjectCount(), before - 3 + GetParam().survivors);
}

INSTANTIATE_TEST_SUITE_P(
    TemplateReuse, NotReusedWhenChanged,
    testing::Values(ChangedTree{"AComponentAddedLater", [](Scene&, GameObject& root) { root.AddComponent<Mark>(); }, 0},
                    ChangedTree{"AComponentDestroyedAlone",
                                [](Scene& s, GameObject& root) {
                                    s.Destroy(*root.transform().GetChild(0).gameObject().GetComponent<Mark>());
                                },
                                0},
                    ChangedTree{
                        "AChildDestroyedAlone",
                        [](Scene& s, GameObject& root) { s.Destroy(root.transform().GetChild(1).gameObject()); }, 0},
                    ChangedTree{"AnotherObjectPutUnderIt",
                                [](Scene& s, GameObject& root) { s.CreateObject("Extra", &root.transform()); }, 0},
                    ChangedTree{"AChildTakenOut",
                                [](Scene&, GameObject& root) { root.transform().GetChild(1).SetParent(nullptr); }, 1}),
    test::LabelName());

TEST(TemplateReuse, ARecipeThatGoesAnotherWayOnTheRebuildStillBuildsWhatItSays) {
    Board board;
    test::TestEngine run;
    GameObject& first = run.scene().Instantiate(board.recipe);
    run.Step();
    DestroyAndSettle(run, first);
    board.altered = true;  // the body now gets a Walker where it had a Mark
    board.log.clear();
    GameObject& second = run.scene().Instantiate(board.recipe);
    GameObject& body = second.transform().GetChild(0).gameObject();
    EXPECT_EQ(body.GetComponent<Mark>(), nullptr);
    ASSERT_NE(body.GetComponent<Walker>(), nullptr);
    ASSERT_NE(second.transform().GetChild(1).gameObject().GetComponent<Mark>(), nullptr);
    EXPECT_EQ(second.transform().GetChild(1).gameObject().GetComponent<Mark>()->weight, 2.0f);
    EXPECT_EQ(board.log, (Lines{"Awake", "OnEnable", "Awake", "OnEnable"}));
    run.Step();
    EXPECT_EQ(body.GetComponent<Walker>()->history, (std::vector<int>{-1}));  // no content hp: from 0
    EXPECT_EQ(second.GetComponent<Walker>()->history, (std::vector<int>{9}));
}

}  // namespace
}  // namespace gw
