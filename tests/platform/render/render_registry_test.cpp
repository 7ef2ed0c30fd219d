// The scene's list of drawn components: in the order a walk of the scene's objects gives, and members that
// join and leave with pooled, recycled and sleeping objects.
#include "platform/render/render_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/inject/template.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

using Kind = RenderRegistry::Kind;
using Listed = std::vector<std::pair<const Component*, Kind>>;

// Gives the raw list, sleeping objects' entries included. A scene without a registry reads as an
// empty list, so tests that expect nothing to be listed need no case of their own.
Listed AllListed(const Scene& scene) {
    Listed out;
    if (const RenderRegistry* registry = scene.FindSystem<RenderRegistry>()) {
        for (const RenderRegistry::Entry& e : registry->entries()) out.emplace_back(e.component, e.kind);
    }
    return out;
}

// What the renderer can draw: the entries of active objects that are not going.
Listed Drawable(const Scene& scene) {
    Listed out;
    if (const RenderRegistry* registry = scene.FindSystem<RenderRegistry>()) {
        for (const RenderRegistry::Entry& e : registry->entries()) {
            // The registry keeps entries of objects that have gone to sleep or are waiting to be
            // destroyed, so both are filtered here rather than expected to be absent from the
            // list.
            if (e.object->activeInHierarchy() && !e.object->IsDestroying()) out.emplace_back(e.component, e.kind);
        }
    }
    return out;
}

bool KindOf(const Component& c, Kind& kind) {
    // Sets kind only when it returns true. The casts also accept derived classes, while a plain
    // Component falls through to false and is left out of the lists.
    if (dynamic_cast<const Camera*>(&c)) {
        kind = Kind::Camera;
    } else if (dynamic_cast<const MeshFilter*>(&c)) {
        kind = Kind::MeshFilter;
    } else if (dynamic_cast<const MeshRenderer*>(&c)) {
        kind = Kind::MeshRenderer;
    } else if (dynamic_cast<const LineRenderer*>(&c)) {
        kind = Kind::Line;
    } else if (dynamic_cast<const ParticleSystem*>(&c)) {
        kind = Kind::Particles;
    } else {
        return false;
    }
    return true;
}

// What the renderer found by walking the scene: live, active objects in the
// object list's order, each one's drawn components in its order.
Listed ByWalking(const Scene& scene) {
    Listed out;
    scene.ForEachObject([&out](const GameObject& object) {
        // There is no check for objects being destroyed here. The comparison with Drawable before
        // EndFrame therefore holds only if ForEachObject passes over them itself.
        if (!object.activeInHierarchy()) return;
        for (const auto& owned : object.components()) {
            if (Kind kind{}; KindOf(*owned, kind)) out.emplace_back(owned.get(), kind);
        }
    });
    return out;
}

// A component of each drawn kind, or one that is not drawn at all.
void AddSome(GameObject& object, std::mt19937& random) {
    // Values 0 to 4 add one drawn component, 5 adds a filter and renderer pair, and 6 falls to the
    // default, a plain Component that KindOf rejects. One call can therefore add two entries, one
    // or none.
    switch (random() % 7) {
        case 0:
            object.AddComponent<MeshFilter>();
            break;
        case 1:
            object.AddComponent<MeshRenderer>();
            break;
        case 2:
            object.AddComponent<LineRenderer>();
            break;
        case 3:
            object.AddComponent<ParticleSystem>().playOnAwake = false;
            break;
        case 4:
            object.AddComponent<Camera>();
            break;
        case 5:
            object.AddComponent<MeshFilter>();
            object.AddComponent<MeshRenderer>();
            break;
        default:
            object.AddComponent<Component>();
            break;
    }
}

// Random objects, woken in random order, changed between frames; the list must match the walk every time, and
// after each frame hold nothing that has gone.
TEST(RenderRegistryOrder, MatchesAWalkOfTheSceneThroughRandomChanges) {
    // Every seed gets an engine and scene of its own, and all choices come from the one generator.
    // The seed and round in a failure message are enough to replay it.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        test::TestEngine run;
        Scene& scene = run.scene();
        std::mt19937 random(seed);
        const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
        const auto pick = [&random](const std::vector<GameObject*>& from) { return from[random() % from.size()]; };
        for (int round = 0; round < 6; ++round) {
            for (int i = 0; i < 30; ++i) {
                // Taken anew on each pass, so an object made in the pass before can already become
                // a parent.
                const std::vector<GameObject*> all = scene.AllObjects();
                // The empty check comes first: pick takes a remainder by the size, which must not
                // be zero. Otherwise four in ten objects become roots.
                Transform* parent = all.empty() || chance(40) ? nullptr : &pick(all)->transform();
                GameObject& object = scene.CreateObject("O", parent);
                // Put to sleep before its components are added, so those have not woken yet and
                // may join the list later, after components of younger objects.
                if (chance(20)) object.SetActive(false);
                for (int n = static_cast<int>(random() % 4); n > 0; --n) AddSome(object, random);
            }
            for (int i = 0; i < 15; ++i) {
                const std::vector<GameObject*> all = scene.AllObjects();
                if (all.empty()) break;
                GameObject& object = *pick(all);
                const auto& components = object.components();
                // Null for an object without components; the destroy and enable cases below test
                // for it.
                Component* some = components.empty() ? nullptr : components[random() % components.size()].get();
                switch (random() % 6) {
                    case 0:
                        object.SetActive(!object.activeSelf());
                        break;
                    case 1:
                        AddSome(object, random);  // after its object's others, before later objects'
                        break;
                    case 2:
                        object.transform().SetParent(chance(30) ? nullptr : &pick(all)->transform());
                        break;
                    case 3:
                        if (some) scene.Destroy(*some);
                        break;
                    case 4:
                        if (some) some->SetEnabled(!some->enabled());
                        break;
                    default:
                        // One change in six lands here and four in ten of those destroy, so 15
                        // changes remove about one object a round, with its children.
                        if (chance(40)) scene.Destroy(object);
                        break;
                }
            }
            ASSERT_EQ(Drawable(scene), ByWalking(scene)) << "seed " << seed << ", round " << round;
            // The same comparison runs on both sides of EndFrame: before it with destroyed objects
            // still waiting to go, after it with them removed.
            scene.EndFrame();
            ASSERT_EQ(Drawable(scene), ByWalking(scene)) << "seed " << seed << ", round " << round << ", after";
            // Sleeping objects' components have not joined; everything listed is still on a live object.
            Listed live;
            // Unlike ByWalking this does not skip inactive objects, since an entry may rightly
            // stay while its object sleeps. It is used only to look listed entries up, so its
            // order does not matter.
            scene.ForEachObject([&live](const GameObject& object) {
                for (const auto& owned : object.components()) {
                    if (Kind kind{}; KindOf(*owned, kind)) live.emplace_back(owned.get(), kind);
                }
            });
            for (const auto& listed : AllListed(scene)) {
                // The search compares pointer and kind together, so an entry is also caught if its
                // address now belongs to a component of another kind.
                ASSERT_NE(std::find(live.begin(), live.end(), listed), live.end())
                    << "seed " << seed << ", round " << round << ": a gone component is still listed";
            }
        }
    }
}

// Wakes its object's later components out of order: the one it adds wakes at once, before those already there.
class AddsARendererWhenItWakes final : public Component {
public:
    // The new renderer goes to the end of the component list while the siblings in between are
    // still waiting for their own Awake.
    void Awake() override { gameObject().AddComponent<MeshRenderer>(); }
};

// A scene whose components wake in some order, and the order the list must give.
struct OrderCase {
    // Serves both as the test's name, through LabelName, and as its printed value.
    const char* label;
    // Fills the scene and returns the expected list in one go, because the expected entries are
    // pointers to the components it has just made.
    std::function<Listed(Scene&)> build;
};

// Each case makes the order of waking, or of adding, differ from the expected order, or mixes in
// something that must not be listed.
const OrderCase kOrderCases[] = {
    {"ASleeperWokenLateKeepsItsObjectsPlace",
     [](Scene& s) {
         GameObject& sleeper = s.CreateObject("Sleeper");
         sleeper.SetActive(false);
         MeshFilter& first = sleeper.AddComponent<MeshFilter>();
         Camera& second = s.CreateObject("Awake").AddComponent<Camera>();
         // The camera has joined by now, so the filter joins second. It must still come first,
         // because its object was created first.
         sleeper.SetActive(true);
         return Listed{{&first, Kind::MeshFilter}, {&second, Kind::Camera}};
     }},
    {"AComponentAddedLaterGoesAfterItsObjectsOthers",
     [](Scene& s) {
         GameObject& a = s.CreateObject("A");
         MeshRenderer& renderer = a.AddComponent<MeshRenderer>();
         LineRenderer& later = s.CreateObject("B").AddComponent<LineRenderer>();
         // Added last of the three but expected in the middle: its object A comes before B, and
         // within A it follows the renderer.
         MeshFilter& filter = a.AddComponent<MeshFilter>();
         return Listed{{&renderer, Kind::MeshRenderer}, {&filter, Kind::MeshFilter}, {&later, Kind::Line}};
     }},
    {"AComponentWokenBeforeItsEarlierSiblingsGoesAfterThem",
     [](Scene& s) {
         GameObject& a = s.CreateObject("A");
         a.SetActive(false);
         a.AddComponent<AddsARendererWhenItWakes>();
         MeshFilter& filter = a.AddComponent<MeshFilter>();
         a.SetActive(true);
         // The list follows component positions, not waking: the adder is first, the filter second
         // and the added renderer third, although that renderer woke before the filter.
         return Listed{{&filter, Kind::MeshFilter}, {a.GetComponent<MeshRenderer>(), Kind::MeshRenderer}};
     }},
    {"ChildrenComeInCreationOrderNotDepthFirst",
     [](Scene& s) {
         GameObject& root = s.CreateObject("Root");
         GameObject& other = s.CreateObject("Other");
         // Depth first would give Root, Child, Other. By creation Other comes before Child, so the
         // camera precedes the particles even though it was added after them.
         GameObject& child = s.CreateObject("Child", &root.transform());
         ParticleSystem& underRoot = child.AddComponent<ParticleSystem>();
         Camera& onOther = other.AddComponent<Camera>();
         return Listed{{&onOther, Kind::Camera}, {&underRoot, Kind::Particles}};
     }},
    {"ComponentsOfAnotherKindAreLeftOut",
     [](Scene& s) {
         GameObject& a = s.CreateObject("A");
         // Plain components stand on both sides of the filter, so an entry placed by its index
         // among all components is tried along with the filtering.
         a.AddComponent<Component>();
         MeshFilter& filter = a.AddComponent<MeshFilter>();
         a.AddComponent<Component>();
         return Listed{{&filter, Kind::MeshFilter}};
     }},
    {"ADestroyedComponentLeavesItsNeighboursInPlace",
     [](Scene& s) {
         GameObject& a = s.CreateObject("A");
         MeshFilter& gone = a.AddComponent<MeshFilter>();
         MeshFilter& kept = a.AddComponent<MeshFilter>();
         MeshRenderer& later = s.CreateObject("B").AddComponent<MeshRenderer>();
         s.Destroy(gone);
         // Carries out the removal before the next component is added, so the new entry has to
         // find its place in a list that has shrunk.
         s.EndFrame();
         MeshRenderer& added = a.AddComponent<MeshRenderer>();
         return Listed{{&kept, Kind::MeshFilter}, {&added, Kind::MeshRenderer}, {&later, Kind::MeshRenderer}};
     }},
    {"ADestroyedObjectLeavesTheList",
     [](Scene& s) {
         GameObject& gone = s.CreateObject("Gone");
         gone.AddComponent<MeshFilter>();
         s.CreateObject("Child", &gone.transform()).AddComponent<LineRenderer>();
         Camera& kept = s.CreateObject("Kept").AddComponent<Camera>();
         // Only the root is destroyed by name; the line on its child has to leave the list with
         // it.
         s.Destroy(gone);
         s.EndFrame();
         return Listed{{&kept, Kind::Camera}};
     }},
};

// GoogleTest finds this overload by argument lookup and prints the label for a parameter instead
// of its raw bytes.
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.label; }

class RenderRegistryOrderCaseTest : public testing::TestWithParam<OrderCase> {};

TEST_P(RenderRegistryOrderCaseTest, ListsInSceneOrder) {
    test::TestEngine run;
    // The build needs a statement of its own: as an argument of the comparison it could run after
    // AllListed, since C++ leaves that order open.
    const Listed expected = GetParam().build(run.scene());
    EXPECT_EQ(AllListed(run.scene()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderRegistryOrderCaseTest, testing::ValuesIn(kOrderCases), test::LabelName());

// A mesh with a child effect, as units and pooled hits are built.
struct Effect {
    // Builds the root with two drawn components and then a child with two more. ListedFor relies
    // on this order and on the child's name, so the two must change together.
    Template recipe{"Effect", [](Scene& s, Transform* parent) -> GameObject& {
                        GameObject& root = s.CreateObject("Effect", parent);
                        root.AddComponent<MeshFilter>();
                        root.AddComponent<MeshRenderer>();
                        GameObject& spark = s.CreateObject("Spark", &root.transform());
                        spark.AddComponent<ParticleSystem>().playOnAwake = false;
                        spark.AddComponent<LineRenderer>();
                        return root;
                    }};
};

Listed ListedFor(GameObject& root) {
    // Works only for trees built by the Effect recipe: the child is dereferenced without a check.
    // The four entries follow creation order, the root's components before the spark's.
    GameObject& spark = *root.FindChild("Spark");
    return {{root.GetComponent<MeshFilter>(), Kind::MeshFilter},
            {root.GetComponent<MeshRenderer>(), Kind::MeshRenderer},
            {spark.GetComponent<ParticleSystem>(), Kind::Particles},
            {spark.GetComponent<LineRenderer>(), Kind::Line}};
}

class RenderRegistryPoolTest : public testing::Test {
protected:
    Scene& scene() { return run.scene(); }

    test::TestEngine run;
    Effect effect;
};

TEST_F(RenderRegistryPoolTest, ARebuiltInstanceIsListedOnceAsItsNewSelfAfterOlderObjects) {
    GameObject& first = scene().Instantiate(effect.recipe);
    Camera& camera = scene().CreateObject("Camera").AddComponent<Camera>();
    scene().Destroy(first);
    scene().EndFrame();
    // Without a spare, Instantiate would build a new tree and the rest would pass without trying
    // any reuse.
    ASSERT_EQ(scene().SpareInstanceCount(effect.recipe), 1u) << "the tree must be recycled for this test";
    EXPECT_EQ(AllListed(scene()), (Listed{{&camera, Kind::Camera}}));

    GameObject& again = scene().Instantiate(effect.recipe);
    // The first instance was older than the camera, but its rebuilt tree must count as the newest
    // object, so its four entries go after the camera's.
    Listed expected{{&camera, Kind::Camera}};
    for (const auto& e : ListedFor(again)) expected.push_back(e);
    EXPECT_EQ(AllListed(scene()), expected);
}

TEST_F(RenderRegistryPoolTest, PrewarmedSparesNeverJoin) {
    // Three spares hold twelve drawn components between them and none may be listed. Taking one
    // instance then brings in just its own four.
    scene().Prewarm(effect.recipe, 3);
    EXPECT_TRUE(AllListed(scene()).empty());
    GameObject& taken = scene().Instantiate(effect.recipe);
    EXPECT_EQ(AllListed(scene()), ListedFor(taken));
}

TEST_F(RenderRegistryPoolTest, ASpareBuiltForLaterJoinsWhenItWakesAndStaysListedAsleep) {
    GameObject& idle = scene().CreateObject("Idle");
    idle.SetActive(false);
    // Under an inactive parent the tree is complete but has not woken, so nothing has joined yet.
    GameObject& spare = scene().InstantiateForLater(effect.recipe, &idle.transform());
    EXPECT_TRUE(AllListed(scene()).empty());

    spare.transform().SetParent(nullptr);  // taken from the pool
    EXPECT_EQ(Drawable(scene()), ListedFor(spare));

    spare.transform().SetParent(&idle.transform());  // put back
    // Once woken, the components keep their entries when the tree goes back under the sleeping
    // parent. The list still has all four, and only the filter on active objects hides them.
    EXPECT_TRUE(Drawable(scene()).empty());
    EXPECT_EQ(AllListed(scene()), ListedFor(spare));
}

TEST_F(RenderRegistryPoolTest, PrototypesNeverJoin) {
    // The prototypes live in a scene of their own, so it is that scene's list that must stay empty
    // after the recipe has built one there.
    Scene& store = run.engine.prototypeStore();
    effect.recipe.Prototype(store);
    EXPECT_TRUE(AllListed(store).empty());
}

}  // namespace
}  // namespace gw
