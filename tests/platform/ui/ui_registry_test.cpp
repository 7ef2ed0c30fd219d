// The scene's lists of canvases, buttons and canvas groups: root canvases in the order a walk of the
// hierarchy gives, and members that join and leave with pooled, recycled and sleeping objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/inject/template.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/button_registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_group_registry.h"
#include "platform/ui/canvas_registry.h"
#include "support/param_name.h"
#include "support/test_engine.h"
#include "ui_test_support.h"

namespace gw {
namespace {

using Canvases = std::vector<Canvas*>;

// Creates the object in the parent's own scene, so callers need no scene at hand and cannot mix
// two.
GameObject& Child(GameObject& parent, const std::string& name) {
    return parent.scene().CreateObject(name, &parent.transform());
}

// The order is set after the component has been added, so the draw order cannot be settled at the
// moment a canvas joins.
Canvas& CanvasOn(GameObject& object, int sortingOrder = 0) {
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    return canvas;
}

// A scene and the root canvases it should draw, in order.
struct DrawOrderCase {
    const char* label;
    // Builds the scene and returns the expected list from the same function, since the canvases to
    // compare by pointer do not exist before it has run.
    std::function<Canvases(Scene&)> build;
};

const DrawOrderCase kDrawOrderCases[] = {
    {"SortingOrderComesBeforeHierarchy",
     [](Scene& s) {
         // Made first but drawn last, since -1 sorts before 5.
         Canvas& late = test::MakeCanvas(s, "Late", 5);
         Canvas& early = test::MakeCanvas(s, "Early", -1);
         return Canvases{&early, &late};
     }},
    {"TiesFollowTheRootsCreationNotTheCanvases",
     [](Scene& s) {
         GameObject& a = s.CreateObject("A");
         GameObject& b = s.CreateObject("B");
         // UnderB gets its canvas first, yet root A was created before root B, so UnderA leads.
         Canvas& underB = CanvasOn(Child(b, "UnderB"));
         Canvas& underA = CanvasOn(Child(a, "UnderA"));
         return Canvases{&underA, &underB};
     }},
    {"TiesInOneTreeFollowSiblingOrder",
     [](Scene& s) {
         GameObject& root = s.CreateObject("Root");
         GameObject& first = Child(root, "First");
         Canvas& c1 = CanvasOn(first);
         Canvas& c2 = CanvasOn(Child(root, "Second"));
         // Turns the sibling order First, Second into Second, First. The canvases themselves are
         // untouched, so the list has to notice the move.
         first.transform().SetAsLastSibling();
         return Canvases{&c2, &c1};
     }},
    {"ATreeIsWalkedDepthFirst",
     [](Scene& s) {
         GameObject& root = s.CreateObject("Root");
         GameObject& x = Child(root, "X");
         Canvas& y = CanvasOn(Child(root, "Y"));
         Canvas& deep = CanvasOn(Child(x, "Deep"));  // made last, but under the first sibling
         return Canvases{&deep, &y};
     }},
    {"AMovedCanvasTakesItsNewRootsPlace",
     [](Scene& s) {
         Canvas& moved = test::MakeCanvas(s, "Moved");
         Canvas& stays = test::MakeCanvas(s, "Stays");
         GameObject& later = s.CreateObject("Later");
         // Moved was made before Stays, but it now hangs under Later, the last root, and so is
         // drawn after it.
         moved.transform().SetParent(&later.transform());
         return Canvases{&stays, &moved};
     }},
    {"ACanvasUnderACanvasIsNested",
     [](Scene& s) {
         Canvas& outer = test::MakeCanvas(s, "Outer", 1);
         // Panel has no canvas, so the search for an enclosing one must look past the direct
         // parent. Inner's -5 gives it no place of its own in the list.
         CanvasOn(Child(Child(outer.gameObject(), "Panel"), "Inner"), -5);
         return Canvases{&outer};
     }},
    {"ADisabledNestedCanvasStillNests",
     [](Scene& s) {
         Canvas& outer = test::MakeCanvas(s, "Outer");
         CanvasOn(Child(outer.gameObject(), "Inner")).SetEnabled(false);
         return Canvases{&outer};
     }},
    {"ADisabledRootHidesTheCanvasesUnderIt",
     [](Scene& s) {
         Canvas& outer = test::MakeCanvas(s, "Outer");
         CanvasOn(Child(outer.gameObject(), "Inner"));
         // Inner is still enabled, but it stays nested under Outer and does not become a root in
         // its place.
         outer.SetEnabled(false);
         return Canvases{};
     }},
    {"ADestroyingCanvasUncoversTheOnesUnderIt",
     [](Scene& s) {
         Canvas& outer = test::MakeCanvas(s, "Outer");
         Canvas& inner = CanvasOn(Child(outer.gameObject(), "Inner"));
         // Destroys the component, not the object. Unlike a disabled canvas it no longer counts as
         // an enclosing one, so Inner becomes a root at once, before the frame ends.
         s.Destroy(outer);
         return Canvases{&inner};
     }},
    {"AnInactiveTreeIsSkippedUntilItWakes",
     [](Scene& s) {
         GameObject& off = s.CreateObject("Off");
         off.SetActive(false);
         CanvasOn(Child(off, "Hidden"));
         GameObject& back = s.CreateObject("Back");
         back.SetActive(false);
         Canvas& shown = CanvasOn(Child(back, "Shown"));
         // Shown was given its canvas while its tree was asleep, so it has to turn up on waking.
         // Hidden's tree stays asleep and adds nothing.
         back.SetActive(true);
         return Canvases{&shown};
     }},
    {"ADestroyingTreeHidesEvenWhatJoinedItLater",
     [](Scene& s) {
         GameObject& going = s.CreateObject("Going");
         CanvasOn(Child(going, "Inside"));
         s.Destroy(going);
         Canvas& joined = test::MakeCanvas(s, "Joined");
         // Joined was outside the tree when Destroy was called, so it is hidden by its new
         // parent's state and not by having been there at the time.
         joined.transform().SetParent(&going.transform());
         Canvas& other = test::MakeCanvas(s, "Other");
         return Canvases{&other};
     }},
    {"OfTwoCanvasesOnAnObjectTheFirstCounts",
     [](Scene& s) {
         GameObject& both = s.CreateObject("Both");
         // The orders 3 and -3 would put the second canvas ahead if they decided the matter. The
         // order in which the components were added decides instead.
         Canvas& first = CanvasOn(both, 3);
         CanvasOn(both, -3);
         return Canvases{&first};
     }},
    {"TheSecondCanvasOnAnObjectCountsOnceTheFirstGoes",
     [](Scene& s) {
         GameObject& both = s.CreateObject("Both");
         Canvas& first = CanvasOn(both);
         Canvas& second = CanvasOn(both);
         // The object lives on, so its other canvas takes over without waiting for the end of the
         // frame.
         s.Destroy(first);
         return Canvases{&second};
     }},
    {"ADestroyedCanvasLeavesTheList",
     [](Scene& s) {
         Canvas& gone = test::MakeCanvas(s, "Gone");
         Canvas& kept = test::MakeCanvas(s, "Kept");
         s.Destroy(gone.gameObject());
         // Goes past marking to the actual deletion, after which a pointer left in the list would
         // be dangling.
         s.EndFrame();
         return Canvases{&kept};
     }},
};

void PrintTo(const DrawOrderCase& c, std::ostream* out) { *out << c.label; }

class CanvasDrawOrderCaseTest : public testing::TestWithParam<DrawOrderCase> {};

TEST_P(CanvasDrawOrderCaseTest, RootCanvasesComeInHierarchyOrder) {
    test::TestEngine run;
    const Canvases expected = GetParam().build(run.scene());
    // Asked straight after the changes, with no frame in between unless the case ran one itself.
    // Comparing the whole lists checks membership and order together.
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(run.scene()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasDrawOrderCaseTest, testing::ValuesIn(kDrawOrderCases), test::LabelName());

// What a walk of the whole scene finds: roots in the object list's order,
// depth first, stopping at the first canvas on each branch, then a stable
// sort by sortingOrder.
void WalkForRoots(const GameObject& object, Canvases& out) {
    if (!object.activeInHierarchy() || object.IsDestroying()) return;
    if (Canvas* canvas = object.GetComponent<Canvas>()) {
        if (canvas->enabled()) out.push_back(canvas);
        // Stands outside the enabled check on purpose: a disabled canvas is not listed, but it
        // still ends its branch, so the canvases under it stay hidden.
        return;
    }
    const Transform& t = object.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) WalkForRoots(t.GetChild(i).gameObject(), out);
}

Canvases RootsByWalking(const Scene& scene) {
    Canvases out;
    scene.ForEachObject([&out](const GameObject& object) {
        // Children are reached from their root. Starting from them as well would list their
        // canvases again, or list nested ones as roots.
        if (!object.transform().parent()) WalkForRoots(object, out);
    });
    // Must be a stable sort, because canvases of equal sortingOrder have to keep the order of the
    // walk.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Random trees, changed between frames: moved, reordered, switched off,
// destroyed; the list must match the walk every time.
TEST(CanvasDrawOrder, MatchesAWalkOfTheSceneThroughRandomChanges) {
    // Fixed seeds make a failure repeatable from the seed and round in its message. The standard
    // defines the output of mt19937, and plain % avoids the distributions, whose results differ
    // between libraries.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        test::TestEngine run;
        Scene& scene = run.scene();
        std::mt19937 random(seed);
        const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
        // Needs a list with something in it, since % 0 is undefined. Both users test for an empty
        // list first.
        const auto pick = [&random](const std::vector<GameObject*>& from) { return from[random() % from.size()]; };
        for (int round = 0; round < 6; ++round) {
            for (int i = 0; i < 30; ++i) {
                const std::vector<GameObject*> all = scene.AllObjects();
                // A new object is a root if the scene is empty or in about a quarter of the cases;
                // otherwise it goes under a random object. The short circuit keeps pick away from
                // an empty list.
                Transform* parent = all.empty() || chance(25) ? nullptr : &pick(all)->transform();
                GameObject& object = scene.CreateObject("O", parent);
                // Orders run from -1 to 1, so ties are frequent and the hierarchy often has to
                // decide. The second draw is independent of the first, which gives objects with no
                // canvas, one or two.
                if (chance(40)) CanvasOn(object, static_cast<int>(random() % 3) - 1);
                if (chance(5)) CanvasOn(object, static_cast<int>(random() % 3) - 1);
            }
            for (int i = 0; i < 12; ++i) {
                const std::vector<GameObject*> all = scene.AllObjects();
                if (all.empty()) break;
                GameObject& object = *pick(all);
                Canvas* canvas = object.GetComponent<Canvas>();
                // One of seven changes, equally likely. The canvas ones do nothing on an object
                // without one, so a round may make fewer than twelve real changes.
                switch (random() % 7) {
                    case 0:
                        object.SetActive(!object.activeSelf());
                        break;
                    case 1:
                        if (canvas) canvas->SetEnabled(!canvas->enabled());
                        break;
                    case 2:
                        if (canvas) canvas->sortingOrder = static_cast<int>(random() % 3) - 1;
                        break;
                    case 3:
                        object.transform().SetAsLastSibling();
                        break;
                    case 4:
                        object.transform().SetParent(chance(30) ? nullptr : &pick(all)->transform());
                        break;
                    case 5:
                        if (canvas && chance(50)) scene.Destroy(*canvas);
                        break;
                    default:
                        if (chance(40)) scene.Destroy(object);
                        break;
                }
            }
            // Checked twice a round: here, while destroyed objects and canvases may still be
            // waiting for deletion, and again after EndFrame has removed them.
            ASSERT_EQ(Canvas::RootCanvasesInDrawOrder(scene), RootsByWalking(scene))
                << "seed " << seed << ", round " << round;
            scene.EndFrame();
            ASSERT_EQ(Canvas::RootCanvasesInDrawOrder(scene), RootsByWalking(scene))
                << "seed " << seed << ", round " << round << ", after the frame";
        }
    }
}

// A canvas, a button and a group in one tree, as pooled effects and health bars are built.
struct Widgets {
    // The canvas is on the root and the group and button are on a child, so one instance involves
    // all three registries and shows that objects below the root are handled too.
    Template recipe{"Widget", [](Scene& s, Transform* parent) -> GameObject& {
                        GameObject& root = s.CreateObject("Widget", parent);
                        CanvasOn(root);
                        GameObject& face = Child(root, "Face");
                        face.AddComponent<CanvasGroup>();
                        face.AddComponent<Button>();
                        return root;
                    }};
};

// Counts listed canvases, including sleeping ones, so it can differ from the length of the draw
// order. A scene without the registry counts as having none.
std::size_t CanvasCount(const Scene& scene) {
    const CanvasRegistry* registry = scene.FindSystem<CanvasRegistry>();
    return registry ? registry->size() : 0;
}
// Returns a copy, in the registry's own order, so a test can check the order as well as the
// members.
std::vector<Button*> Buttons(const Scene& scene) {
    const ButtonRegistry* registry = scene.FindSystem<ButtonRegistry>();
    return registry ? registry->buttons() : std::vector<Button*>{};
}
std::size_t GroupCount(const Scene& scene) {
    const CanvasGroupRegistry* registry = scene.FindSystem<CanvasGroupRegistry>();
    return registry ? registry->groups().size() : 0;
}

class UiRegistryPoolTest : public testing::Test {
protected:
    Scene& scene() { return run.scene(); }
    // For instances of the recipe: the result of FindChild is dereferenced unchecked, so the root
    // must have a child called "Face".
    Button& ButtonOf(GameObject& root) { return test::Get<Button>(*root.FindChild("Face")); }

    test::TestEngine run;
    Widgets widgets;
};

TEST_F(UiRegistryPoolTest, ARebuiltInstanceIsListedOnceAsItsNewSelf) {
    GameObject& first = scene().Instantiate(widgets.recipe);
    scene().Destroy(first);
    scene().EndFrame();
    // Fatal, because if the tree were not kept as a spare, the rest would merely test a fresh
    // instance.
    ASSERT_EQ(scene().SpareInstanceCount(widgets.recipe), 1u) << "the tree must be recycled for this test";
    EXPECT_EQ(CanvasCount(scene()), 0u);
    EXPECT_TRUE(Buttons(scene()).empty());
    EXPECT_EQ(GroupCount(scene()), 0u);

    GameObject& again = scene().Instantiate(widgets.recipe);
    // One entry exactly: an entry left from the first life of the tree would show up here as an
    // extra one.
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(scene()), Canvases{&test::Get<Canvas>(again)});
    EXPECT_EQ(Buttons(scene()), std::vector<Button*>{&ButtonOf(again)});
    EXPECT_EQ(GroupCount(scene()), 1u);
}

TEST_F(UiRegistryPoolTest, PrewarmedSparesNeverJoin) {
    scene().Prewarm(widgets.recipe, 3);
    EXPECT_EQ(CanvasCount(scene()), 0u);
    EXPECT_TRUE(Buttons(scene()).empty());
    EXPECT_EQ(GroupCount(scene()), 0u);
    GameObject& taken = scene().Instantiate(widgets.recipe);
    // Taking one instance lists that one alone; the remaining spares still stay out.
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(scene()), Canvases{&test::Get<Canvas>(taken)});
}

TEST_F(UiRegistryPoolTest, ASpareBuiltForLaterJoinsWhenItWakes) {
    GameObject& idle = scene().CreateObject("Idle");
    // The parent sleeps, so the instance built under it has not been awake yet and joins nothing.
    idle.SetActive(false);
    GameObject& spare = scene().InstantiateForLater(widgets.recipe, &idle.transform());
    EXPECT_EQ(CanvasCount(scene()), 0u);
    EXPECT_TRUE(Buttons(scene()).empty());

    spare.transform().SetParent(nullptr);  // taken from the pool
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(scene()), Canvases{&test::Get<Canvas>(spare)});
    EXPECT_EQ(Buttons(scene()), std::vector<Button*>{&ButtonOf(spare)});

    // Being put to sleep does not end membership. The registry still counts the canvas while the
    // draw order leaves it out, so the two checks below differ by design.
    spare.transform().SetParent(&idle.transform());  // put back: listed, but asleep
    EXPECT_TRUE(Canvas::RootCanvasesInDrawOrder(scene()).empty());
    EXPECT_EQ(CanvasCount(scene()), 1u);
}

TEST_F(UiRegistryPoolTest, PrototypesNeverJoin) {
    // The prototype store is a scene of its own, so the checks look there and not in the running
    // scene.
    Scene& store = run.engine.prototypeStore();
    widgets.recipe.Prototype(store);
    EXPECT_EQ(CanvasCount(store), 0u);
    EXPECT_TRUE(Buttons(store).empty());
    EXPECT_TRUE(Canvas::RootCanvasesInDrawOrder(store).empty());
}

// Tints sharing a graphic multiply in this order, so it must not depend on when each button woke.
TEST(ButtonRegistry, KeepsSceneOrderWhateverOrderButtonsWakeIn) {
    test::TestEngine run;
    Scene& scene = run.scene();
    // Created first but woken last, so its button has to be inserted at the front of the list
    // instead of added at the end.
    GameObject& sleeper = scene.CreateObject("Sleeper");
    sleeper.SetActive(false);
    Button& first = sleeper.AddComponent<Button>();
    GameObject& pair = scene.CreateObject("Pair");
    Button& second = pair.AddComponent<Button>();
    Button& third = pair.AddComponent<Button>();
    GameObject& late = scene.CreateObject("Late");
    late.SetActive(false);
    Button& fourth = late.AddComponent<Button>();
    late.SetActive(true);
    // The button on Sleeper is missing because it has not been awake yet, while Late's joined when
    // its object woke.
    EXPECT_EQ(Buttons(scene), (std::vector<Button*>{&second, &third, &fourth}));
    sleeper.SetActive(true);
    EXPECT_EQ(Buttons(scene), (std::vector<Button*>{&first, &second, &third, &fourth}));

    // Removes one component and leaves the object with its other button, so the rest must close up
    // without changing their order.
    scene.Destroy(second);
    scene.EndFrame();
    EXPECT_EQ(Buttons(scene), (std::vector<Button*>{&first, &third, &fourth}));
    Button& fifth = pair.AddComponent<Button>();  // after `third` on its object, before `fourth`'s object
    EXPECT_EQ(Buttons(scene), (std::vector<Button*>{&first, &third, &fifth, &fourth}));
}

}  // namespace
}  // namespace gw
