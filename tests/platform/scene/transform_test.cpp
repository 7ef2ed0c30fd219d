// Transform maths: world/local conversions, re-parenting, Euler angles and LookAt.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Checks the transform maths against poses worked out by hand, and the parent and sibling links
// that go with it. Most tests build a small tree through Make, set local values, and compare world
// values using Near for vectors and SameRotation for quaternions; the Euler round trip needs no
// scene and calls the static conversions directly. Angles are in degrees, yaw of 90 takes +z to
// +x, and a point is scaled, then rotated, then moved by its parent. Parameterised suites run one
// body over a table of labelled cases. This default tolerance is widened where several float steps
// add up.
constexpr float kEps = 1e-4f;

// The tolerance holds for each component, not for the distance. A NaN compares false and so fails
// as well. Angles do not wrap here: 359.9999 is not near 0.
testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected, float eps = kEps) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(eps))) &&
        !glm::any(glm::isnan(actual))) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// q and -q are the same rotation.
testing::AssertionResult SameRotation(glm::quat a, glm::quat b, float eps = kEps) {
    // For unit quaternions |dot| is the cosine of half the angle between the rotations, so the
    // default eps of 1e-4 accepts about 1.6 degrees and 1e-6 about 0.16. Normalising keeps a drift
    // in length out of the result.
    const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d > 1.0f - eps) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "|dot| = " << d << " for (" << a.w << ", " << a.x << ", " << a.y << ", "
                                       << a.z << ") vs (" << b.w << ", " << b.x << ", " << b.y << ", " << b.z << ")";
}

glm::quat Euler(float x, float y, float z) { return Transform::EulerToQuat({x, y, z}); }

class TransformTest : public testing::Test {
protected:
    // Without a parent the object sits at the top level, where local and world values are the
    // same.
    Transform& Make(const char* name, Transform* parent = nullptr) {
        return run.scene().CreateObject(name, parent).transform();
    }
    test::TestEngine run;
};

// --- world and local -------------------------------------------------------

class ParentedTransform : public TransformTest {
protected:
    // Parent at (10,0,0), turned 90° about y (its +x points along world -z), scaled 2.
    ParentedTransform() : parent(Make("Parent")), child(Make("Child", &parent)) {
        parent.SetLocalPosition({10, 0, 0});
        parent.SetLocalEulerAngles({0, 90, 0});
        parent.SetLocalScale(glm::vec3(2.0f));
        // Scaled to (2,0,0), turned to (0,0,-2), then moved by the parent to (10,0,-2). The
        // child's yaw adds up to 180 and its scale to 2 * 3 = 6.
        child.SetLocalPosition({1, 0, 0});
        child.SetLocalEulerAngles({0, 90, 0});
        child.SetLocalScale(glm::vec3(3.0f));
    }
    // Must stay declared before child: members are initialised in declaration order, and child is
    // made under parent.
    Transform& parent;
    Transform& child;
};

TEST_F(ParentedTransform, WorldValuesComposeThroughTheParent) {
    EXPECT_TRUE(Near(child.position(), {10, 0, -2}));
    EXPECT_TRUE(SameRotation(child.rotation(), Euler(0, 180, 0)));
    EXPECT_TRUE(Near(child.eulerAngles(), {0, 180, 0}, 1e-3f));
    EXPECT_TRUE(Near(child.lossyScale(), glm::vec3(6.0f)));
    EXPECT_TRUE(Near(child.forward(), {0, 0, -1}));
    EXPECT_TRUE(Near(child.right(), {-1, 0, 0}));
    EXPECT_TRUE(Near(child.up(), {0, 1, 0}));
}

TEST_F(ParentedTransform, PointsCarryScaleAndDirectionsDoNot) {
    EXPECT_TRUE(Near(parent.TransformPoint({1, 0, 0}), {10, 0, -2}));
    // Scale gives (0,2,2), the yaw turns the z part onto +x for (2,2,0), and the position makes it
    // (12,2,0).
    EXPECT_TRUE(Near(parent.TransformPoint({0, 1, 1}), {12, 2, 0}));
    EXPECT_TRUE(Near(parent.InverseTransformPoint({10, 0, -2}), {1, 0, 0}));
    // Only the rotation applies, so the length stays 1 where the same vector as a point lands 2
    // away from the parent.
    EXPECT_TRUE(Near(parent.TransformDirection({1, 0, 0}), {0, 0, -1}));
    EXPECT_TRUE(Near(parent.InverseTransformDirection({0, 0, -1}), {1, 0, 0}));
    const glm::vec3 p{3.5f, -2.0f, 7.25f};
    EXPECT_TRUE(Near(child.InverseTransformPoint(child.TransformPoint(p)), p));
    const glm::mat4 id = child.localToWorldMatrix() * child.worldToLocalMatrix();
    // Compares the upper three rows of each column; column 3 is the translation, which must cancel
    // to zero.
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(Near(glm::vec3(glm::column(id, c)), glm::vec3(glm::mat4(1.0f)[c])));
}

TEST_F(ParentedTransform, WorldSettersSolveForTheLocalPose) {
    // The offset from the parent is (0,4,0); the yaw leaves y alone, and dividing by the scale of
    // 2 gives local (0,2,0).
    child.SetPosition({10, 4, 0});
    EXPECT_TRUE(Near(child.localPosition(), {0, 2, 0}));
    EXPECT_TRUE(Near(child.position(), {10, 4, 0}));
    // glm's constructor takes w first, so this is the identity. Under a parent turned by 90 it
    // needs a local yaw of -90.
    child.SetRotation(glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(SameRotation(child.localRotation(), Euler(0, -90, 0)));
    child.SetEulerAngles({20, 30, 40});
    EXPECT_TRUE(Near(child.eulerAngles(), {20, 30, 40}, 1e-3f));
}

TEST_F(TransformTest, NonUniformParentScaleAppliesBeforeItsRotation) {
    Transform& parent = Make("Parent");
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 1, 1});
    Transform& child = Make("Child", &parent);
    // Rotating before scaling would give (2,0,-1) instead, so this point tells the two orders
    // apart.
    child.SetLocalPosition({1, 0, 1});
    // Local x doubles, then turns onto -z; local z turns onto +x.
    EXPECT_TRUE(Near(child.position(), {1, 0, -2}));
    // The way back: undoing the yaw gives (4,1,5), and halving x gives (2,1,5). Dividing by the
    // scale first would go wrong on the x and z axes.
    child.SetPosition({5, 1, -4});
    EXPECT_TRUE(Near(child.localPosition(), {2, 1, 5}));
}

// --- re-parenting ------------------------------------------------------------

struct ParentCase {
    const char* label;
    glm::vec3 position;
    glm::vec3 euler;
    // One factor for the three axes: a turned child under a non-uniform scale can be sheared,
    // which position, rotation and scale cannot express.
    float scale;
};

// TransformTest is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SetParentKeepsTheWorldPose : public TransformTest, public testing::WithParamInterface<ParentCase> {};

TEST_P(SetParentKeepsTheWorldPose, IntoAndOutOfTheParent) {
    const ParentCase& c = GetParam();
    // The tilted grandparent makes the parent's world pose differ from its local one, so solving
    // against local values alone would fail.
    Transform& grandparent = Make("Grandparent");
    grandparent.SetLocalPosition({0, -3, 1});
    grandparent.SetLocalEulerAngles({0, 0, 30});
    Transform& parent = Make("Parent", &grandparent);
    parent.SetLocalPosition(c.position);
    parent.SetLocalEulerAngles(c.euler);
    parent.SetLocalScale(glm::vec3(c.scale));

    Transform& item = Make("Item");
    item.SetLocalPosition({4, 5, 6});
    item.SetLocalEulerAngles({10, 20, 30});
    item.SetLocalScale(glm::vec3(1.5f));
    const glm::vec3 pos = item.position();
    const glm::quat rot = item.rotation();
    const glm::vec3 scale = item.lossyScale();

    // Keeps the world pose by default, so the local values are solved anew; under a parent scale
    // of 0.25 the item's local scale becomes 1.5 / 0.25 = 6.
    item.SetParent(&parent);
    EXPECT_EQ(item.parent(), &parent);
    EXPECT_TRUE(Near(item.position(), pos, 1e-3f));
    EXPECT_TRUE(SameRotation(item.rotation(), rot));
    EXPECT_TRUE(Near(item.lossyScale(), scale));

    // Back at the top level local equals world, so the local values can be held against the
    // recorded world pose.
    item.SetParent(nullptr);
    EXPECT_TRUE(Near(item.localPosition(), pos, 1e-3f));
    EXPECT_TRUE(SameRotation(item.localRotation(), rot));
    EXPECT_TRUE(Near(item.localScale(), scale));
}

INSTANTIATE_TEST_SUITE_P(
    Transform, SetParentKeepsTheWorldPose,
    testing::Values(ParentCase{"Identity", {0, 0, 0}, {0, 0, 0}, 1.0f},
                    ParentCase{"Moved", {-7, 2, 3}, {0, 0, 0}, 1.0f},
                    ParentCase{"Turned", {1, 2, 3}, {0, 135, 0}, 1.0f},
                    ParentCase{"TiltedAndScaled", {1, 2, 3}, {40, 200, 10}, 2.5f},
                    ParentCase{"ShrunkAndTurned", {0, 0, 9}, {300, 10, 170}, 0.25f}),
    test::LabelName());

TEST_F(TransformTest, SetParentWithoutWorldPositionStaysKeepsTheLocalPose) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 90, 0});
    Transform& item = Make("Item");
    item.SetLocalPosition({1, 0, 0});
    // The local pose is taken as it is, so the item jumps: (1,0,0) turns to (0,0,-1) and the
    // parent's position makes it (10,0,-1).
    item.SetParent(&parent, false);
    EXPECT_TRUE(Near(item.localPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(item.position(), {10, 0, -1}));
}

TEST_F(TransformTest, MovingBetweenParentsKeepsTheWorldPoseAndSiblingLists) {
    Transform& a = Make("A");
    a.SetLocalPosition({5, 0, 0});
    Transform& b = Make("B");
    b.SetLocalEulerAngles({0, 0, 90});
    Transform& first = Make("First", &a);
    Transform& item = Make("Item", &a);
    Transform& last = Make("Last", &a);
    const glm::vec3 world = item.position();

    // Item leaves from the middle of A's list, so Last must close the gap and move from index 2 to
    // 1. Its local position under the turned B becomes (0,-5,0).
    item.SetParent(&b);
    EXPECT_TRUE(Near(item.position(), world));
    EXPECT_EQ(a.childCount(), 2u);
    EXPECT_EQ(&a.GetChild(0), &first);
    EXPECT_EQ(&a.GetChild(1), &last);
    EXPECT_EQ(last.GetSiblingIndex(), 1u);
    EXPECT_EQ(b.childCount(), 1u);
    EXPECT_TRUE(item.IsChildOf(b));
    EXPECT_FALSE(item.IsChildOf(a));
}

TEST_F(TransformTest, SetAsLastSiblingMovesItAfterTheOthersInOrder) {
    Transform& row = Make("Row");
    Transform& a = Make("A", &row);
    Transform& b = Make("B", &row);
    Transform& c = Make("C", &row);
    a.SetAsLastSibling();
    EXPECT_EQ(&row.GetChild(0), &b);
    EXPECT_EQ(&row.GetChild(1), &c);
    EXPECT_EQ(&row.GetChild(2), &a);
    a.SetAsLastSibling();  // already last
    EXPECT_EQ(a.GetSiblingIndex(), 2u);
    row.SetAsLastSibling();  // no parent: nothing to move
    EXPECT_EQ(row.parent(), nullptr);
}

TEST_F(TransformTest, SetParentRefusesToMakeACycle) {
    Transform& root = Make("Root");
    Transform& mid = Make("Mid", &root);
    Transform& leaf = Make("Leaf", &mid);
    // Root under its own grandchild would close a loop that walks up to the root or down the tree
    // could never leave. The call changes nothing, and neither does parenting to itself below.
    root.SetParent(&leaf);
    EXPECT_EQ(root.parent(), nullptr);
    mid.SetParent(&mid);
    EXPECT_EQ(mid.parent(), &root);
    EXPECT_EQ(&leaf.root(), &root);
    EXPECT_TRUE(leaf.IsChildOf(root));
    // A transform counts as a child of itself here, which callers testing for true descendants
    // have to allow for.
    EXPECT_TRUE(leaf.IsChildOf(leaf));
    // Leaf sits two levels down, so the search goes deeper than the direct children.
    EXPECT_EQ(root.gameObject().FindChild("Leaf"), &leaf.gameObject());
}

// --- Euler angles ------------------------------------------------------------

struct EulerCase {
    const char* label;
    glm::vec3 in;
    glm::vec3 out;  // what QuatToEuler gives back
};

// Only static functions are called, so this suite does without the engine fixture.
class EulerRoundTrip : public testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, GivesBackTheCanonicalAnglesOfTheSameRotation) {
    const EulerCase& c = GetParam();
    const glm::quat q = Transform::EulerToQuat(c.in);
    const glm::vec3 back = Transform::QuatToEuler(q);
    EXPECT_TRUE(Near(back, c.out, 2e-3f));
    // Several angle triples describe one rotation, so the result is also converted back and
    // compared as a rotation.
    EXPECT_TRUE(SameRotation(Transform::EulerToQuat(back), q));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        // The range is half open: a full turn has to come back as 0, not 360.
        EXPECT_LT(back[i], 360.0f);
    }
}

// Pitch comes back within 90 degrees of level, so 120 becomes 60 with yaw and roll turned by 180.
// At exactly vertical, yaw and roll turn about the same axis and only their combination is left:
// looking down it is 30 - 40 = -10, given as 350, and looking up 30 + 40 = 70, with roll reported
// as 0.
INSTANTIATE_TEST_SUITE_P(
    Transform, EulerRoundTrip,
    testing::Values(EulerCase{"Zero", {0, 0, 0}, {0, 0, 0}}, EulerCase{"YawOnly", {0, 90, 0}, {0, 90, 0}},
                    EulerCase{"PitchOnly", {45, 0, 0}, {45, 0, 0}}, EulerCase{"RollOnly", {0, 0, 200}, {0, 0, 200}},
                    EulerCase{"AllThree", {30, 45, 60}, {30, 45, 60}},
                    EulerCase{"NearlyFullTurns", {10, 350, 359}, {10, 350, 359}},
                    EulerCase{"PitchUpAndTurned", {300, 200, 100}, {300, 200, 100}},
                    EulerCase{"SteepPitch", {85, 10, 20}, {85, 10, 20}},
                    EulerCase{"NegativeWraps", {-30, -45, -60}, {330, 315, 300}},
                    EulerCase{"OverTurnWraps", {30, 405, 380}, {30, 45, 20}},
                    EulerCase{"PitchPastVerticalFlips", {120, 0, 0}, {60, 180, 180}},
                    EulerCase{"StraightDownFoldsRollIntoYaw", {90, 30, 40}, {90, 350, 0}},
                    EulerCase{"StraightUpFoldsRollIntoYaw", {270, 30, 40}, {270, 70, 0}}),
    test::LabelName());

struct AxesCase {
    const char* label;
    glm::vec3 euler;
    glm::vec3 forward;
    glm::vec3 right;
    glm::vec3 up;
};

class EulerAxes : public TransformTest, public testing::WithParamInterface<AxesCase> {};

// Pins the axis convention and the z, x, y order of application.
TEST_P(EulerAxes, TurnTheBasisVectors) {
    const AxesCase& c = GetParam();
    Transform& t = Make("T");
    t.SetEulerAngles(c.euler);
    EXPECT_TRUE(Near(t.forward(), c.forward));
    EXPECT_TRUE(Near(t.right(), c.right));
    EXPECT_TRUE(Near(t.up(), c.up));
}

// The combined cases fix the order. With pitch and yaw of 90, forward first tips to -y and the yaw
// leaves it there; yaw first would end at +x. With roll and yaw, right rolls to +y and stays; yaw
// first would end at -z.
INSTANTIATE_TEST_SUITE_P(
    Transform, EulerAxes,
    testing::Values(AxesCase{"Identity", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                    AxesCase{"YawTurnsRight", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                    AxesCase{"PitchTiltsDown", {90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                    AxesCase{"Roll", {0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
                    AxesCase{"PitchThenYaw", {90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
                    AxesCase{"RollThenYaw", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}),
    test::LabelName());

// --- LookAt ------------------------------------------------------------------

struct LookCase {
    const char* label;
    glm::vec3 target;
};

class LookAt : public TransformTest, public testing::WithParamInterface<LookCase> {};

TEST_P(LookAt, PointsForwardAtTheTargetAndKeepsUpUp) {
    const glm::vec3 from{1, 2, 3};
    Transform& parent = Make("Parent");
    // A turned and scaled parent, so the world rotation LookAt finds has to be converted into the
    // parent's space before it is stored.
    parent.SetLocalEulerAngles({15, 70, 5});
    parent.SetLocalScale(glm::vec3(2.0f));
    Transform& t = Make("Looker", &parent);
    t.SetPosition(from);
    t.LookAt(GetParam().target);
    EXPECT_TRUE(Near(t.forward(), glm::normalize(GetParam().target - from)));
    // A level right axis means no roll; the check on up below rules out the upside-down pose,
    // which has a level right axis too.
    EXPECT_NEAR(t.right().y, 0.0f, kEps);
    EXPECT_GT(t.up().y, 0.0f);
    EXPECT_TRUE(Near(t.position(), from, 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(Transform, LookAt,
                         testing::Values(LookCase{"Ahead", {1, 2, 10}}, LookCase{"Behind", {1, 2, -4}},
                                         LookCase{"Right", {10, 2, 3}}, LookCase{"Left", {-5, 2, 3}},
                                         LookCase{"UpAndAcross", {4, 6, -1}}, LookCase{"DownAndAcross", {-3, -8, 7}}),
                         test::LabelName());

// Looking along the world's up axis leaves no sideways direction: the cross product of the two is
// zero, and normalising it would give NaN. That is why the quaternion is checked before the
// direction.
TEST_F(TransformTest, LookAtStraightUpOrDownStillFacesTheTarget) {
    for (const glm::vec3 target : {glm::vec3(0, 10, 0), glm::vec3(0, -10, 0)}) {
        Transform& t = Make("Turret");
        t.SetEulerAngles({0, 30, 0});
        t.LookAt(target);
        const glm::quat q = t.rotation();
        EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
        // The turret stands at the origin, so the target itself is the direction.
        EXPECT_TRUE(Near(t.forward(), glm::normalize(target)));
    }
}

TEST_F(TransformTest, LookAtItsOwnPositionLeavesTheRotation) {
    Transform& t = Make("T");
    t.SetLocalPosition({1, 1, 1});
    t.SetEulerAngles({10, 20, 30});
    const glm::quat before = t.rotation();
    // The direction to the target has zero length and cannot be normalised, so the rotation must
    // stay as it was; the tight tolerance catches even a small turn.
    t.LookAt({1, 1, 1});
    EXPECT_TRUE(SameRotation(t.rotation(), before, 1e-6f));
}

}  // namespace
}  // namespace gw
