// Sphere overlaps and raycasts: shapes, transforms, layer masks, triggers and what queries ignore.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/backend_param.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_test_support.h"
#include "platform/scene/game_object.h"
#include "platform/scene/layers.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

using test::AddBox;
using test::AddSphere;
using test::NameOf;
using test::NearVec;
using Names = std::vector<std::string>;

// Runs sphere overlaps, raycasts and a ground-plane intersection against small scenes and compares
// what they find. The scene-based fixtures own a test engine, so a test fills that engine's scene,
// queries it through Physics and reduces the result to object names in the order the query gave
// them. Table suites carry a builder or a change as a function that runs on the fresh scene just
// before the query. No test here steps a frame, so the expectations also rely on queries picking
// up scene changes by themselves.
Names NamesOf(const std::vector<Collider*>& colliders) {
    Names out;
    for (const Collider* c : colliders) out.push_back(NameOf(c));
    return out;
}

// Keeps the order of the hits, so a comparison checks RaycastAll's sorting as well as which
// colliders it found.
Names NamesOf(const std::vector<RaycastHit>& hits) {
    Names out;
    for (const RaycastHit& h : hits) out.push_back(NameOf(h.collider));
    return out;
}

// Param is either a bare backend kind or a case paired with a backend; BackendOf takes the backend
// from both. The test framework builds a new fixture per test, so objects made in one test are not
// in the next one's scene.
template <class Param>
class PhysicsQueryOn : public testing::TestWithParam<Param> {
protected:
    Scene& scene() { return run.scene(); }
    // The defaults accept all layers but leave triggers out, so a test that wants a trigger found
    // must ask for it.
    Names Overlap(glm::vec3 center, float radius, LayerMask mask = Physics::kAllLayers, bool triggers = false) {
        return NamesOf(Physics::OverlapSphere(scene(), center, radius, mask, triggers));
    }
    std::string Hit(const Ray& ray, float maxDistance = 100.0f, LayerMask mask = Physics::kAllLayers,
                    bool triggers = false) {
        RaycastHit hit;
        // The collider is read only after Raycast reports a hit; on a miss the contents of hit are
        // not used.
        return Physics::Raycast(scene(), ray, maxDistance, mask, hit, triggers) ? NameOf(hit.collider) : "<none>";
    }
    // GetParam belongs to a base class that depends on Param, so it needs this-> to be found. The
    // parameter is already set when this initialiser runs, because the framework assigns it before
    // constructing the fixture.
    test::TestEngine run{[](Scene&) {}, test::OnPhysics(test::BackendOf(this->GetParam()))};
};

using PhysicsQuery = PhysicsQueryOn<PhysicsBackendKind>;
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsQuery, testing::ValuesIn(test::kPhysicsBackends), test::BackendLabelName{});

// The direction has length 1, so a sphere of radius 1 centred at z = 5 is met at distance 4.
const Ray kAlongZ{{0, 0, 0}, {0, 0, 1}};

// --- overlap: every shape kind, placed by its transform ----------------------

struct ShapeCase {
    std::string label;
    // Receives an object that has just been created, adds the collider and then, where the case
    // needs it, moves, turns or scales the object.
    std::function<void(GameObject&)> build;
    // Centre and radius describe the query sphere in world space, not the shape under test.
    glm::vec3 center;
    float radius;
    bool touches;
};

class OverlapShape : public PhysicsQueryOn<test::OnBackend<ShapeCase>> {};

TEST_P(OverlapShape, TouchesOnlyWhereTheShapeIs) {
    GameObject& object = scene().CreateObject("Target");
    GetParam().build(object);
    // Comparing whole lists also catches a collider that is reported twice, which a plain
    // found-or-not check would miss.
    EXPECT_EQ(Overlap(GetParam().center, GetParam().radius), GetParam().touches ? Names{"Target"} : Names{});
}

// The centre is an offset in the object's own space, so the transform's rotation carries it along.
void Sphere(GameObject& o, float radius, glm::vec3 center = {}) { o.AddComponent<SphereCollider>(radius, center); }
void Box(GameObject& o, glm::vec3 size) { o.AddComponent<BoxCollider>(size); }
void Capsule(GameObject& o, float radius, float height, Axis axis) {
    o.AddComponent<CapsuleCollider>(radius, height, axis);
}
void TurnY(GameObject& o, float degrees) { o.transform().SetEulerAngles({0, degrees, 0}); }

// Many cases sit 0.1 on one side of the touching distance. For two spheres of radius 1 that
// distance is 2, so a query at 1.9 touches and one at 2.1 does not. For the upright capsule the
// tip is at y = 1.5, so a query of radius 0.5 touches from 1.9 and misses from 2.1.
INSTANTIATE_TEST_SUITE_P(
    Physics, OverlapShape,
    testing::ValuesIn(test::OnEveryBackend<ShapeCase>({
        ShapeCase{"SphereNear", [](GameObject& o) { Sphere(o, 1); }, {1.9f, 0, 0}, 1, true},
        ShapeCase{"SphereFar", [](GameObject& o) { Sphere(o, 1); }, {2.1f, 0, 0}, 1, false},
        ShapeCase{"SphereInsideQuery", [](GameObject& o) { Sphere(o, 0.1f); }, {0.2f, 0, 0}, 3, true},
        ShapeCase{"SphereMovedByTransform",
                  [](GameObject& o) {
                      Sphere(o, 1);
                      // The query centre is 1.5 above the moved sphere, within the summed radii of
                      // 2, but far from the origin where the sphere would be without its
                      // transform.
                      o.transform().SetPosition({10, 0, 0});
                  },
                  {10, 1.5f, 0},
                  1,
                  true},
        // Radius follows the largest scale axis.
        ShapeCase{"SphereScaledUp",
                  [](GameObject& o) {
                      Sphere(o, 1);
                      // The radius becomes 3, so the reach is 3 + 1 = 4 and 3.9 touches. The query
                      // lies along x, whose own scale is 1, so scaling per axis would reach just 2
                      // and fail.
                      o.transform().SetLocalScale({1, 3, 1});
                  },
                  {3.9f, 0, 0},
                  1,
                  true},
        ShapeCase{"SphereScaledDown",
                  [](GameObject& o) {
                      Sphere(o, 1);
                      // The radius shrinks to 0.5, giving a reach of 1.5, just short of 1.6. The
                      // unscaled sphere would have touched.
                      o.transform().SetLocalScale(glm::vec3(0.5f));
                  },
                  {1.6f, 0, 0},
                  1,
                  false},
        // The centre offset is local: turned 90° about y, local +z is world +x.
        ShapeCase{"SphereCentreTurned",
                  [](GameObject& o) {
                      Sphere(o, 0.5f, {0, 0, 5});
                      TurnY(o, 90);
                  },
                  {5, 0, 0},
                  0.1f,
                  true},
        ShapeCase{"SphereCentreTurnedNotUnturned",
                  [](GameObject& o) {
                      Sphere(o, 0.5f, {0, 0, 5});
                      // Same set-up as the case before, but queried where the centre would be if
                      // the turn were ignored.
                      TurnY(o, 90);
                  },
                  {0, 0, 5},
                  0.1f,
                  false},
        ShapeCase{"BoxFace",
                  [](GameObject& o) {
                      // Half the size is 1, so the face is at x = 1 and the query centre is 0.9
                      // from it, less than its radius of 1.
                      Box(o, {2, 2, 2});
                  },
                  {1.9f, 0, 0},
                  1,
                  true},
        ShapeCase{"BoxBeyondFace",
                  [](GameObject& o) {
                      Box(o, {2, 2, 2});
                  },
                  {2.1f, 0, 0},
                  1,
                  false},
        // Inside the box's bounds diagonally but clear of its corner.
        ShapeCase{"BoxClearOfCorner",
                  [](GameObject& o) {
                      Box(o, {2, 2, 2});
                  },
                  {1.6f, 1.6f, 0},
                  0.5f,
                  false},
        ShapeCase{"BoxContainsQuery",
                  [](GameObject& o) {
                      // The query sphere lies wholly inside and reaches no face, so the box has to
                      // count as solid rather than as a surface.
                      Box(o, {4, 4, 4});
                  },
                  {0.5f, 0, 0},
                  0.1f,
                  true},
        // A 4-long bar turned 45° about y runs from the origin towards (+x, -z).
        ShapeCase{"BoxTurnedAlongItsBar",
                  [](GameObject& o) {
                      Box(o, {4, 1, 1});
                      // The query centre is about 1.7 from the origin along the turned bar, inside
                      // its half length of 2.
                      TurnY(o, 45);
                  },
                  {1.2f, 0, -1.2f},
                  0.2f,
                  true},
        ShapeCase{"BoxTurnedNotWhereUnturned",
                  [](GameObject& o) {
                      Box(o, {4, 1, 1});
                      // The unturned bar would reach x = 2 and contain this point. Once turned,
                      // the point is about 1.13 to the side of the bar's axis, well beyond the
                      // half width of 0.5 plus the query radius of 0.2.
                      TurnY(o, 45);
                  },
                  {1.6f, 0, 0},
                  0.2f,
                  false},
        ShapeCase{"BoxScaled",
                  [](GameObject& o) {
                      Box(o, {1, 1, 1});
                      // The scaled half length is 3, leaving a gap of 0.4 to the query centre at
                      // 3.4.
                      o.transform().SetLocalScale({6, 1, 1});
                  },
                  {3.4f, 0, 0},
                  0.5f,
                  true},
        // Radius 0.5, height 3: cap centres at y = ±1.
        ShapeCase{"CapsuleNearCap", [](GameObject& o) { Capsule(o, 0.5f, 3, Axis::Y); }, {0, 1.9f, 0}, 0.5f, true},
        ShapeCase{"CapsuleBeyondCap", [](GameObject& o) { Capsule(o, 0.5f, 3, Axis::Y); }, {0, 2.1f, 0}, 0.5f, false},
        ShapeCase{"CapsuleSide", [](GameObject& o) { Capsule(o, 0.5f, 3, Axis::Y); }, {0.9f, 0.8f, 0}, 0.5f, true},
        ShapeCase{
            "CapsuleClearOfCapEdge", [](GameObject& o) { Capsule(o, 0.5f, 3, Axis::Y); }, {0.6f, 1.6f, 0}, 0.2f, false},
        ShapeCase{"CapsuleAlongX", [](GameObject& o) { Capsule(o, 0.5f, 3, Axis::X); }, {1.9f, 0, 0}, 0.5f, true},
        ShapeCase{"CapsuleAlongXNotY", [](GameObject& o) { Capsule(o, 0.5f, 3, Axis::X); }, {0, 1.9f, 0}, 0.5f, false},
        // Height scales with its own axis, radius with the widest other one.
        ShapeCase{"CapsuleScaled",
                  [](GameObject& o) {
                      Capsule(o, 0.5f, 3, Axis::Y);
                      // The height becomes 6 and the radius 1, the latter from x because z stays
                      // at 1. The tip is then at y = 3, which is 0.4 from the query centre.
                      o.transform().SetLocalScale({2, 2, 1});
                  },
                  {0, 3.4f, 0},
                  0.5f,
                  true},
        ShapeCase{"CapsuleTurnedOnItsSide",
                  [](GameObject& o) {
                      Capsule(o, 0.5f, 3, Axis::Y);
                      // A quarter turn about z lays the long axis along x, so the tip is at x =
                      // 1.5 and the query at 1.9 is 0.4 away.
                      o.transform().SetEulerAngles({0, 0, 90});
                  },
                  {1.9f, 0, 0},
                  0.5f,
                  true}})),
    test::BackendLabelName{});

// --- overlap: layers, triggers, order ----------------------------------------

struct MaskCase {
    std::string label;
    // A plain function pointer, so the lambdas in the table cannot capture. The test body calls it
    // after SetUp has run.
    LayerMask (*mask)();  // layer names are only set up by the fixture
    bool includeTriggers;
    // Listed in creation order, the order in which SetUp adds the objects, because the comparison
    // is order sensitive.
    Names expected;
};

class OverlapMask : public PhysicsQueryOn<test::OnBackend<MaskCase>> {
protected:
    // The four spheres lie within 0.5 of the origin and the query has radius 1, so position
    // rejects none of them and just the mask and the trigger flag decide.
    void SetUp() override {
        Layers::SetName(8, "PhysicsEnemy");
        Layers::SetName(9, "PhysicsGear");
        // Left on the layer a new object starts with, which the DefaultOnly case selects through
        // bit 0.
        AddSphere(scene(), "Plain", {0, 0, 0});
        AddSphere(scene(), "Enemy", {0.5f, 0, 0}).gameObject().SetLayer(8);
        AddSphere(scene(), "Gear", {-0.5f, 0, 0}).gameObject().SetLayer(9);
        SphereCollider& trigger = AddSphere(scene(), "EnemyTrigger", {0, 0.5f, 0});
        trigger.gameObject().SetLayer(8);
        // Shares layer 8 with Enemy, so a matching layer is not enough: ByName finds Enemy alone,
        // and ByNameWithTriggers finds both.
        trigger.isTrigger = true;
    }
};

TEST_P(OverlapMask, SelectsByObjectLayer) {
    EXPECT_EQ(Overlap({0, 0, 0}, 1, GetParam().mask(), GetParam().includeTriggers), GetParam().expected);
}

// The None and UnknownName cases include triggers, so their empty result can come from nothing but
// the mask. A name that was not registered must select no layer instead of falling back to all of
// them.
INSTANTIATE_TEST_SUITE_P(
    Physics, OverlapMask,
    testing::ValuesIn(test::OnEveryBackend<MaskCase>(
        {MaskCase{"All", [] { return Physics::kAllLayers; }, false, {"Plain", "Enemy", "Gear"}},
         MaskCase{
             "AllWithTriggers", [] { return Physics::kAllLayers; }, true, {"Plain", "Enemy", "Gear", "EnemyTrigger"}},
         MaskCase{"None", [] { return LayerMask{0}; }, true, {}},
         MaskCase{"DefaultOnly", [] { return Layers::Bit(0); }, false, {"Plain"}},
         MaskCase{"ByName", [] { return Layers::GetMask("PhysicsEnemy"); }, false, {"Enemy"}},
         MaskCase{
             "ByNameWithTriggers", [] { return Layers::GetMask("PhysicsEnemy"); }, true, {"Enemy", "EnemyTrigger"}},
         MaskCase{"TwoLayers", [] { return Layers::Bit(8) | Layers::Bit(9); }, false, {"Enemy", "Gear"}},
         MaskCase{"UnknownName", [] { return Layers::GetMask("NoSuchLayer"); }, true, {}}})),
    test::BackendLabelName{});

TEST_P(PhysicsQuery, OverlapListsInCreationOrderWhateverTheSlots) {
    // Re-enabling puts a collider in a different slot; the order must not follow it.
    std::vector<SphereCollider*> made;
    // Positions run from x = 0.4 for S0 down to 0 for S4, so sorting by distance would reverse the
    // expected list.
    for (int i = 0; i < 5; ++i) {
        made.push_back(&AddSphere(scene(), "S" + std::to_string(i), {static_cast<float>(4 - i) * 0.1f, 0, 0}));
    }
    // One collider leaves by being disabled and the other through its inactive object, so both
    // ways out and back are covered.
    made[1]->SetEnabled(false);
    made[3]->gameObject().SetActive(false);
    // Created while two colliders are out, so it can take over a place one of them had.
    AddSphere(scene(), "S5", {0, 0, 0});
    // S3 comes back before S1, so the order of return differs from creation order as well.
    made[3]->gameObject().SetActive(true);
    made[1]->SetEnabled(true);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(Overlap({0, 0, 0}, 1), (Names{"S0", "S1", "S2", "S3", "S4", "S5"}));
}

TEST_P(PhysicsQuery, LayerChangeCountsAtTheNextQuery) {
    SphereCollider& s = AddSphere(scene(), "S", {0, 0, 0});
    // The empty result first shows that the sphere was not on layer 5 to begin with, so the later
    // find is due to SetLayer.
    EXPECT_EQ(Overlap({0, 0, 0}, 1, Layers::Bit(5)), Names{});
    s.gameObject().SetLayer(5);
    EXPECT_EQ(Overlap({0, 0, 0}, 1, Layers::Bit(5)), Names{"S"});
}

// --- shapes follow changes without waiting for a frame -----------------------

TEST_P(PhysicsQuery, QueriesSeeTransformAndSizeChangesAtOnce) {
    SphereCollider& s = AddSphere(scene(), "S", {0, 0, 0});
    EXPECT_EQ(Overlap({0, 0, 0}, 0.1f), Names{"S"});

    s.transform().SetPosition({20, 0, 0});
    // Old and new place are both checked: a stale shape fails here, and a shape that did not
    // arrive fails on the next line.
    EXPECT_EQ(Overlap({0, 0, 0}, 0.1f), Names{});
    EXPECT_EQ(Overlap({20, 0, 0}, 0.1f), Names{"S"});

    s.SetRadius(3);
    // With radius 3 the sphere reaches x = 23. The old radius of 1 would end at 21 and miss this
    // point.
    EXPECT_EQ(Overlap({22.5f, 0, 0}, 0.1f), Names{"S"});
    // The offset adds to the position at x = 20, so the world centre becomes (20, 10, 0). Its
    // lowest point is then y = 7, which clears the old place.
    s.SetCenter({0, 10, 0});
    EXPECT_EQ(Overlap({20, 10, 0}, 0.1f), Names{"S"});
    EXPECT_EQ(Overlap({20, 0, 0}, 0.1f), Names{});
}

TEST_P(PhysicsQuery, ChildColliderFollowsItsParent) {
    GameObject& ring = scene().CreateObject("Ring");
    // The ring is still at the origin and unturned, so world and local position are both (5, 0,
    // 0).
    AddSphere(scene(), "Gear", {5, 0, 0}, 0.5f, &ring.transform());
    EXPECT_EQ(Overlap({5, 0, 0}, 0.1f), Names{"Gear"});

    ring.transform().SetEulerAngles({0, 90, 0});  // local +x turns to world -z
    EXPECT_EQ(Overlap({5, 0, 0}, 0.1f), Names{});
    EXPECT_EQ(Overlap({0, 0, -5}, 0.1f), Names{"Gear"});

    ring.transform().SetLocalScale(glm::vec3(2));  // the gear now sits at 10 with radius 1
    // The scaled gear spans 9 to 11 along -z. If just its position had scaled, it would end at
    // 10.5 and this query would miss.
    EXPECT_EQ(Overlap({0, 0, -10.9f}, 0.1f), Names{"Gear"});
}

TEST_P(PhysicsQuery, ReparentedColliderFollowsItsNewParent) {
    GameObject& left = scene().CreateObject("Left");
    GameObject& right = scene().CreateObject("Right");
    left.transform().SetPosition({-10, 0, 0});
    right.transform().SetPosition({10, 0, 0});
    SphereCollider& s = AddSphere(scene(), "S", {0, 0, 0}, 0.5f, &left.transform());
    // AddSphere placed S at the world origin, which is local x = 10 under Left. This resets it to
    // local 1, so world x is -10 + 1 = -9.
    s.transform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(Overlap({-9, 0, 0}, 0.1f), Names{"S"});
    // Passing false keeps the local position, so S lands at 10 + 1 = 11. Keeping the world
    // position would leave it at -9.
    s.transform().SetParent(&right.transform(), false);
    EXPECT_EQ(Overlap({11, 0, 0}, 0.1f), Names{"S"});
}

// --- raycast -------------------------------------------------------------------

TEST_P(PhysicsQuery, RaycastFindsTheNearestOfSeveral) {
    // Made far to near, so neither creation order nor slot order is the answer.
    AddSphere(scene(), "Far", {0, 0, 15});
    AddSphere(scene(), "Middle", {0, 0, 10});
    AddSphere(scene(), "Near", {0, 0, 5});
    // Has the lowest z of the four but sits 5 to the side of the ray, so a search that ranks by
    // depth alone would pick it wrongly.
    AddSphere(scene(), "Aside", {5, 0, 3});

    RaycastHit hit;
    // An assertion that ends the test on a miss, since the lines below read the fields of hit.
    ASSERT_TRUE(Physics::Raycast(scene(), kAlongZ, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(NameOf(hit.collider), "Near");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_TRUE(NearVec(hit.point, {0, 0, 4}, 1e-3f));
    // The normal points out of the surface, back towards the ray's origin.
    EXPECT_TRUE(NearVec(hit.normal, {0, 0, -1}, 1e-3f));

    EXPECT_EQ(NamesOf(Physics::RaycastAll(scene(), kAlongZ, 100, Physics::kAllLayers)),
              (Names{"Near", "Middle", "Far"}));
}

TEST_P(PhysicsQuery, RaycastNormalAndPointOffCentre) {
    AddSphere(scene(), "S", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene(), Ray{{0.6f, 0, 0}, {0, 0, 1}}, 100, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 4.2f, 1e-3f);  // 5 - sqrt(1 - 0.36)
    EXPECT_TRUE(NearVec(hit.point, {0.6f, 0, 4.2f}, 1e-3f));
    // On a unit sphere the normal is the hit point minus the centre: (0.6, 0, 4.2 - 5).
    EXPECT_TRUE(NearVec(hit.normal, {0.6f, 0, -0.8f}, 1e-3f));
}

// Both lookups are dereferenced directly, so the named object must exist and carry a collider.
// Asking for the base type makes it work for whatever shape the object has.
Collider& ColliderOf(Scene& s, const char* name) { return *s.Find(name)->GetComponent<Collider>(); }

struct RayCase {
    std::string label;
    // May be null, which leaves the three spheres as SetUp made them.
    std::function<void(Scene&)> change;  // applied to Near (z=5), Middle (z=10) on layer 3, Far (z=15)
    float maxDistance;
    LayerMask mask;
    bool includeTriggers;
    std::string expected;
};

class RaycastFilter : public PhysicsQueryOn<test::OnBackend<RayCase>> {
protected:
    void SetUp() override {
        AddSphere(scene(), "Near", {0, 0, 5});
        // With Middle alone on layer 3, bit 3 selects it and bit 0 selects the other two.
        AddSphere(scene(), "Middle", {0, 0, 10}).gameObject().SetLayer(3);
        AddSphere(scene(), "Far", {0, 0, 15});
    }
};

TEST_P(RaycastFilter, SkipsWhatItShould) {
    // Calling an empty std::function throws, so cases with a null change must be skipped here.
    if (GetParam().change) GetParam().change(scene());
    EXPECT_EQ(Hit(kAlongZ, GetParam().maxDistance, GetParam().mask, GetParam().includeTriggers), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RaycastFilter,
    testing::ValuesIn(test::OnEveryBackend<RayCase>({RayCase{"Plain", nullptr, 100, Physics::kAllLayers, false, "Near"},
                    RayCase{"ShortOfNear", nullptr, 3.9f, Physics::kAllLayers, false, "<none>"},
                    RayCase{"JustReachesNear", nullptr, 4.1f, Physics::kAllLayers, false, "Near"},
                    RayCase{"MaskSkipsNear", nullptr, 100, Layers::Bit(3), false, "Middle"},
                    RayCase{"MaskSkipsMiddle", [](Scene& s) { ColliderOf(s, "Near").SetEnabled(false); }, 100,
                            Layers::Bit(0), false, "Far"},
                    RayCase{"DisabledCollider", [](Scene& s) { ColliderOf(s, "Near").SetEnabled(false); }, 100,
                            Physics::kAllLayers, false, "Middle"},
                    RayCase{"InactiveObject", [](Scene& s) { s.Find("Near")->SetActive(false); }, 100,
                            Physics::kAllLayers, false, "Middle"},
                    RayCase{"InactiveParent",
                            [](Scene& s) {
                                GameObject& parent = s.CreateObject("Parent");
                                s.Find("Near")->transform().SetParent(&parent.transform());
                                // Near's own active flag is not touched, so the ray has to respect
                                // the state inherited from the parent.
                                parent.SetActive(false);
                            },
                            100, Physics::kAllLayers, false, "Middle"},
                    RayCase{"ReEnabled",
                            [](Scene& s) {
                                Collider& c = ColliderOf(s, "Near");
                                c.SetEnabled(false);
                                // No frame passes between the two calls, and the collider must be
                                // back for the very next ray.
                                c.SetEnabled(true);
                            },
                            100, Physics::kAllLayers, false, "Near"},
                    RayCase{"DestroyedObject", [](Scene& s) { s.Destroy(*s.Find("Near")); }, 100, Physics::kAllLayers,
                            false, "Middle"},
                    RayCase{"DestroyedCollider", [](Scene& s) { s.Destroy(ColliderOf(s, "Near")); }, 100,
                            Physics::kAllLayers, false, "Middle"},
                    RayCase{"TriggerSkipped", [](Scene& s) { ColliderOf(s, "Near").isTrigger = true; }, 100,
                            Physics::kAllLayers, false, "Middle"},
                    RayCase{"TriggerIncluded", [](Scene& s) { ColliderOf(s, "Near").isTrigger = true; }, 100,
                            Physics::kAllLayers, true, "Near"},
                    // A ray from inside a collider does not hit it: a gear's fan starts at its own centre.
                    RayCase{"OriginInside",
                            [](Scene& s) {
                                // The ray leaves this sphere at z = 2, before it meets Near at 4.
                                // Expecting Near means the exit surface is not reported either.
                                AddSphere(s, "Around", {0, 0, 0}, 2);
                            },
                            100, Physics::kAllLayers, false, "Near"},
                    RayCase{"OriginInsideBox",
                            [](Scene& s) {
                                // Spans z from -0.5 to 2.5 and so contains the ray's origin.
                                AddBox(s, "Around", {0, 0, 1}, {2, 2, 3});
                            },
                            100, Physics::kAllLayers, false, "Near"},
                    RayCase{
                        "OriginInsideCapsule",
                        [](Scene& s) { s.CreateObject("Around").AddComponent<CapsuleCollider>(0.5f, 4.0f, Axis::Z); },
                        100, Physics::kAllLayers, false, "Near"},
                    RayCase{"Moved",
                            [](Scene& s) {
                                // Lifted 3 above the ray with a radius of 1, so the ray passes 2
                                // below it.
                                s.Find("Near")->transform().SetPosition({0, 3, 5});
                            },
                            100, Physics::kAllLayers, false, "Middle"},
                    RayCase{"Behind",
                            [](Scene& s) {
                                // Its surface crosses the ray's line at z = -4 and -2, so an
                                // intersection with negative distance must not win as the
                                // smallest.
                                AddSphere(s, "Behind", {0, 0, -3});
                            },
                            100, Physics::kAllLayers, false, "Near"}})),
    test::BackendLabelName{});

TEST_P(PhysicsQuery, RaycastInactiveObjectComesBackWhenReactivated) {
    SphereCollider& s = AddSphere(scene(), "S", {0, 0, 5});
    s.gameObject().SetActive(false);
    // Shows the object is really out while inactive, so the hit below proves it was put back.
    EXPECT_EQ(Hit(kAlongZ), "<none>");
    s.gameObject().SetActive(true);
    EXPECT_EQ(Hit(kAlongZ), "S");
}

TEST_P(PhysicsQuery, RaycastTieGoesToTheEarlierCollider) {
    SphereCollider& first = AddSphere(scene(), "First", {0, 0, 5});
    // Same centre and radius, so both are hit at distance 4 and just the tie rule separates them.
    AddSphere(scene(), "Second", {0, 0, 5});
    EXPECT_EQ(Hit(kAlongZ), "First");
    // Re-enabled after another collider took its old slot, it is now stored after Second.
    first.SetEnabled(false);
    // Far off the ray, so it affects where colliders are stored but not what is hit.
    AddSphere(scene(), "Elsewhere", {50, 0, 0});
    first.SetEnabled(true);
    EXPECT_EQ(Hit(kAlongZ), "First");
    // RaycastAll must settle equal distances the same way as the single raycast.
    EXPECT_EQ(NamesOf(Physics::RaycastAll(scene(), kAlongZ, 100, Physics::kAllLayers)), (Names{"First", "Second"}));
}

TEST_P(PhysicsQuery, RaycastDistanceIsInWorldUnitsForAnyDirectionLength) {
    AddSphere(scene(), "S", {0, 0, 5});
    RaycastHit hit;
    // The direction has length 3, so an unnormalised result would be 4 / 3 instead of 4.
    ASSERT_TRUE(Physics::Raycast(scene(), Ray{{0, 0, 0}, {0, 0, 3}}, 100, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    // A zero direction points nowhere and cannot be normalised; the query has to answer with a
    // miss.
    EXPECT_FALSE(Physics::Raycast(scene(), Ray{{0, 0, 0}, {0, 0, 0}}, 100, Physics::kAllLayers, hit));
}

struct BoxRayCase {
    std::string label;
    glm::vec3 scale;
    glm::vec3 euler;
    Ray ray;
    float distance;
    // Expected in world space, so it includes the box's turn.
    glm::vec3 normal;
};

class RaycastBox : public PhysicsQueryOn<test::OnBackend<BoxRayCase>> {};

// A unit box at (0, 0, 10), scaled and turned.
TEST_P(RaycastBox, HitsTheTransformedFaces) {
    BoxCollider& box = AddBox(scene(), "Box", {0, 0, 10}, {1, 1, 1});
    // Scale works along the box's own axes and the turn comes on top: a local x scale of 4 with a
    // 90° turn makes the box 4 long in world z.
    box.transform().SetLocalScale(GetParam().scale);
    box.transform().SetEulerAngles(GetParam().euler);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene(), GetParam().ray, 100, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.distance, GetParam().distance, 2e-3f);
    EXPECT_TRUE(NearVec(hit.normal, GetParam().normal, 2e-3f));
    // Derives the expected point from the expected distance, which works because the directions in
    // the table have length 1.
    EXPECT_TRUE(NearVec(hit.point, GetParam().ray.GetPoint(GetParam().distance), 2e-3f));
}

// The unit box has its near face at 10 - 0.5 = 9.5, and at scale 4 it is at 10 - 2 = 8. For
// Turned45 the ray passes 0.5 beside the centre, so the face is at x = -(1.414 - 0.5), about
// -0.914, and the distance from x = -10 is about 9.086.
INSTANTIATE_TEST_SUITE_P(
    Physics, RaycastBox,
    testing::ValuesIn(test::OnEveryBackend<BoxRayCase>(
        {BoxRayCase{"Unit", {1, 1, 1}, {0, 0, 0}, {{0, 0, 0}, {0, 0, 1}}, 9.5f, {0, 0, -1}},
         BoxRayCase{"ScaledAlongRay", {1, 1, 4}, {0, 0, 0}, {{0, 0, 0}, {0, 0, 1}}, 8.0f, {0, 0, -1}},
         // Long along local x; turned 90° about y that is world z.
         BoxRayCase{"ScaledThenTurned", {4, 1, 1}, {0, 90, 0}, {{0, 0, 0}, {0, 0, 1}}, 8.0f, {0, 0, -1}},
         BoxRayCase{
             "ScaledThenTurnedFromTheSide", {4, 1, 1}, {0, 90, 0}, {{-10, 0, 11.5f}, {1, 0, 0}}, 9.5f, {-1, 0, 0}},
         // Turned 45° it is a diamond with half-diagonal √2; the ray meets its upper-left face.
         BoxRayCase{"Turned45",
                    {2, 2, 2},
                    {0, 45, 0},
                    {{-10, 0, 10.5f}, {1, 0, 0}},
                    10.0f - 1.41421f + 0.5f,
                    {-0.70711f, 0, 0.70711f}},
         BoxRayCase{"FromAbove", {2, 2, 2}, {0, 0, 0}, {{0.5f, 10, 10.5f}, {0, -1, 0}}, 9.0f, {0, 1, 0}}})),
    test::BackendLabelName{});

TEST_P(PhysicsQuery, RaycastCapsuleCapAndSide) {
    GameObject& o = scene().CreateObject("Capsule");
    o.transform().SetPosition({0, 0, 10});
    o.AddComponent<CapsuleCollider>(0.5f, 3.0f, Axis::Y);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(scene(), Ray{{0, 10, 10}, {0, -1, 0}}, 100, Physics::kAllLayers, hit));
    // The upper tip is at y = 1.5, so the ray from y = 10 travels 8.5.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    EXPECT_TRUE(NearVec(hit.normal, {0, 1, 0}, 1e-3f));
    // At y = 0.9 the ray is just below the cap centre at y = 1, so it meets the straight side at
    // 10 - 0.5 = 9.5.
    ASSERT_TRUE(Physics::Raycast(scene(), Ray{{0, 0.9f, 0}, {0, 0, 1}}, 100, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_P(PhysicsQuery, RaycastAllKeepsEveryFilterAndSortsByDistance) {
    AddSphere(scene(), "Far", {0, 0, 15});
    // Near is a trigger and Middle is on another layer, so the calls below can drop either one
    // separately.
    AddSphere(scene(), "Near", {0, 0, 5}).isTrigger = true;
    AddSphere(scene(), "Middle", {0, 0, 10}).gameObject().SetLayer(4);
    EXPECT_EQ(NamesOf(Physics::RaycastAll(scene(), kAlongZ, 100, Physics::kAllLayers)), (Names{"Middle", "Far"}));
    EXPECT_EQ(NamesOf(Physics::RaycastAll(scene(), kAlongZ, 100, Physics::kAllLayers, true)),
              (Names{"Near", "Middle", "Far"}));
    EXPECT_EQ(NamesOf(Physics::RaycastAll(scene(), kAlongZ, 100, ~Layers::Bit(4), true)), (Names{"Near", "Far"}));
    // The limit of 12 lies between Middle's surface at 9 and Far's at 14, and Near stays out as a
    // trigger.
    EXPECT_EQ(NamesOf(Physics::RaycastAll(scene(), kAlongZ, 12, Physics::kAllLayers)), (Names{"Middle"}));
}

// --- ground plane ----------------------------------------------------------------

struct GroundCase {
    std::string label;
    Ray ray;
    float height;
    bool hits;
    // Compared only when hits is true, so the miss cases leave it empty.
    glm::vec3 point;
};

// The intersection needs neither a scene nor a physics backend, so these cases run once, without
// an engine.
class GroundPlane : public testing::TestWithParam<GroundCase> {};

TEST_P(GroundPlane, MeetsThePlaneInFrontOnly) {
    // Sets all three components to -99, which matches no expected point, so a hit that fails to
    // write its result is caught.
    glm::vec3 point{-99};
    EXPECT_EQ(Physics::RaycastGroundPlane(GetParam().ray, GetParam().height, point), GetParam().hits);
    if (GetParam().hits) {
        EXPECT_TRUE(NearVec(point, GetParam().point, 1e-4f));
    }
}

// Slanted drops 10 at 0.8 per unit, so it travels 12.5 and ends at x = 0.6 * 12.5 = 7.5. Raising
// the plane to 2 shortens the path to 10 and x to 6. FromBelow shows that the plane is met from
// its underside too.
INSTANTIATE_TEST_SUITE_P(Physics, GroundPlane,
                         testing::Values(GroundCase{"StraightDown", {{3, 10, 4}, {0, -1, 0}}, 0, true, {3, 0, 4}},
                                         GroundCase{"Slanted", {{0, 10, 0}, {0.6f, -0.8f, 0}}, 0, true, {7.5f, 0, 0}},
                                         GroundCase{"RaisedPlane", {{0, 10, 0}, {0.6f, -0.8f, 0}}, 2, true, {6, 2, 0}},
                                         GroundCase{"FromBelow", {{1, -5, 1}, {0, 1, 0}}, 0, true, {1, 0, 1}},
                                         GroundCase{"PointingAway", {{0, 10, 0}, {0, 1, 0}}, 0, false, {}},
                                         GroundCase{"Parallel", {{0, 10, 0}, {1, 0, 0}}, 0, false, {}}),
                         test::LabelName{});

}  // namespace
}  // namespace gw
