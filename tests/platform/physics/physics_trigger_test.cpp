// Trigger enters: once per contact start, on both objects, and safe to act on from the handler.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/backend_param.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_test_support.h"
#include "platform/scene/game_object.h"
#include "support/test_engine.h"

namespace gw {
namespace {

using test::AddSphere;
using Lines = std::vector<std::string>;

// Steps a small engine and checks who hears that a trigger contact has started, and in what order.
// Recorders on the objects append lines to one journal shared through the fixture, and taking the
// lines empties it, so an expectation covers just the steps since the last take. Tests can hang a
// function on a recorder to change the scene from inside a delivery or an update. Two table suites
// cover which pairs fire and which changes make a pair start touching.
struct Journal {
    Lines lines;
    // Returns the collected lines and leaves an empty list behind in one step.
    Lines Take() { return std::exchange(lines, {}); }
};

// Writes "label<-other object" for each enter it hears.
class Recorder : public Component {
public:
    // Keeps a reference to the journal, which therefore has to outlive the recorder.
    Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    void OnTriggerEnter(Collider& other) override {
        // Written before the hook runs, so the delivery is on record even if the hook destroys one
        // of the objects.
        journal_.lines.push_back(label_ + "<-" + other.gameObject().name());
        if (onEnter) onEnter(*this, other);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }

    // Both hooks start empty, and a recorder without them just writes its lines.
    std::function<void(Recorder&, Collider&)> onEnter;
    std::function<void(Recorder&)> onUpdate;

private:
    Journal& journal_;
    std::string label_;
};

template <class Param>
class TriggerEnterOn : public testing::TestWithParam<Param> {
protected:
    Scene& scene() { return run.scene(); }
    // A sphere of radius 1 with a Recorder labelled by the object's name.
    SphereCollider& Make(const std::string& name, glm::vec3 position, bool trigger) {
        SphereCollider& c = AddSphere(scene(), name, position);
        c.isTrigger = trigger;
        c.gameObject().AddComponent<Recorder>(journal, name);
        return c;
    }
    // The object must carry a recorder, as those from Make do; the result is dereferenced
    // directly.
    Recorder& RecorderOf(Collider& c) { return *c.gameObject().GetComponent<Recorder>(); }

    // Declared before the engine on purpose: members are destroyed in reverse order, so the
    // recorders in the scene go before the journal they refer to.
    Journal journal;
    test::TestEngine run{[](Scene&) {}, test::OnPhysics(test::BackendOf(this->GetParam()))};
};

using TriggerEnter = TriggerEnterOn<PhysicsBackendKind>;
INSTANTIATE_TEST_SUITE_P(Physics, TriggerEnter, testing::ValuesIn(test::kPhysicsBackends), test::BackendLabelName{});

TEST_P(TriggerEnter, OncePerContactStartAndAgainAfterSeparating) {
    Make("T", {0, 0, 0}, true);
    SphereCollider& s = Make("S", {10, 0, 0}, false);
    run.Step();
    EXPECT_EQ(journal.Take(), Lines{});

    // The radii add up to 2, so a distance of 1.5 touches.
    s.transform().SetPosition({1.5f, 0, 0});
    run.Step();
    // T was created first, so its line comes first.
    EXPECT_EQ(journal.Take(), (Lines{"T<-S", "S<-T"}));
    s.transform().SetPosition({1.2f, 0, 0});  // still touching
    // Several steps with the contact still held must add nothing; the enter belongs to the start,
    // not to each frame.
    run.StepFrames(3);
    EXPECT_EQ(journal.Take(), Lines{});

    s.transform().SetPosition({10, 0, 0});
    run.Step();
    // Separating is silent but has to be noticed, or the approach below would count as the old
    // contact.
    EXPECT_EQ(journal.Take(), Lines{});
    // Comes back from the other side, and the full pair of lines is expected again.
    s.transform().SetPosition({-1.5f, 0, 0});
    run.Step();
    EXPECT_EQ(journal.Take(), (Lines{"T<-S", "S<-T"}));
}

TEST_P(TriggerEnter, EveryComponentOfBothObjectsHearsIt) {
    SphereCollider& t = Make("T", {0, 0, 0}, true);
    // A second recorder on the same object, to show that delivery does not stop at the first
    // component.
    t.gameObject().AddComponent<Recorder>(journal, "T.second");
    SphereCollider& s = Make("S", {1, 0, 0}, false);
    s.gameObject().AddComponent<Recorder>(journal, "S.second").SetEnabled(false);  // disabled ones hear it too
    run.Step();
    // T's components hear it in the order they were added, and then S's do.
    EXPECT_EQ(journal.Take(), (Lines{"T<-S", "T.second<-S", "S<-T", "S.second<-T"}));
}

TEST_P(TriggerEnter, ContactsAreFoundBeforeUpdate) {
    Make("T", {0, 0, 0}, true);
    SphereCollider& s = Make("S", {10, 0, 0}, false);
    // S moves itself into reach during Update, after that frame's contacts have been looked for.
    RecorderOf(s).onUpdate = [&](Recorder& r) {
        journal.lines.push_back("S:Update");
        r.transform().SetPosition({1.5f, 0, 0});
    };
    run.Step();
    // The first step finds S still at x = 10, so the move made in its update shows up one step
    // later.
    EXPECT_EQ(journal.Take(), Lines{"S:Update"});
    run.Step();
    // The enter lines stand before S:Update, which fixes the order of the two phases within a
    // frame.
    EXPECT_EQ(journal.Take(), (Lines{"T<-S", "S<-T", "S:Update"}));
}

TEST_P(TriggerEnter, SeveralStartsInOneFrameComeInCreationOrder) {
    // Placed so that neither distance nor position matches creation order.
    Make("T", {0, 0, 0}, true);
    // The three solids are each 1.5 from T, so distance cannot rank them, and their names are not
    // alphabetical, so sorting by name would fail as well.
    Make("C", {0, 0, -1.5f}, false);
    Make("A", {0, 1.5f, 0}, false);
    Make("B", {-1.5f, 0, 0}, false);
    run.Step();
    EXPECT_EQ(journal.Take(), (Lines{"T<-C", "C<-T", "T<-A", "A<-T", "T<-B", "B<-T"}));
}

// --- which pairs raise enters ----------------------------------------------------

struct PairCase {
    std::string label;
    // Gets the journal as a parameter because the table is built before there is a fixture that
    // could supply one.
    std::function<void(Scene&, Journal&)> build;  // objects named A and B, each with a Recorder
    Lines expected;
};

class TriggerPairs : public TriggerEnterOn<test::OnBackend<PairCase>> {};

TEST_P(TriggerPairs, FireOnlyForTouchingPairsWithATrigger) {
    GetParam().build(scene(), journal);
    run.Step();
    EXPECT_EQ(journal.Take(), GetParam().expected);
    // A second step with nothing moved must stay silent for touching and non-touching pairs alike.
    run.Step();
    EXPECT_EQ(journal.Take(), Lines{});
}

// Adds the recorder but no collider, so a case can give the object whichever shape it needs, or
// two of them.
GameObject& Named(Scene& s, Journal& j, const std::string& name, glm::vec3 position) {
    GameObject& o = s.CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<Recorder>(j, name);
    return o;
}

// Forwards the remaining arguments to the collider's constructor and then sets the flag.
template <class C, class... Args>
C& With(GameObject& o, bool trigger, Args&&... args) {
    C& c = o.AddComponent<C>(std::forward<Args>(args)...);
    c.isTrigger = trigger;
    return c;
}

// A is created before B in these cases, so A's line comes first whichever of the two is the
// trigger.
const Lines kBoth{"A<-B", "B<-A"};

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerPairs,
    testing::ValuesIn(test::OnEveryBackend<PairCase>({PairCase{"TriggerAndSolid",
                             [](Scene& s, Journal& j) {
                                 With<SphereCollider>(Named(s, j, "A", {0, 0, 0}), true, 1.0f);
                                 // The distance of 1.5 is below the summed radii of 2. Several
                                 // cases below reuse this placement, so what differs is the
                                 // trigger flags or the layers.
                                 With<SphereCollider>(Named(s, j, "B", {1.5f, 0, 0}), false, 1.0f);
                             },
                             kBoth},
                    PairCase{"SolidAndTrigger",
                             [](Scene& s, Journal& j) {
                                 With<SphereCollider>(Named(s, j, "A", {0, 0, 0}), false, 1.0f);
                                 // The trigger is now the later object, yet A still hears first:
                                 // the order follows creation, not the role.
                                 With<SphereCollider>(Named(s, j, "B", {1.5f, 0, 0}), true, 1.0f);
                             },
                             kBoth},
                    PairCase{"TwoTriggers",
                             [](Scene& s, Journal& j) {
                                 With<SphereCollider>(Named(s, j, "A", {0, 0, 0}), true, 1.0f);
                                 // Two triggers give one line per object, not one for each trigger
                                 // in the pair.
                                 With<SphereCollider>(Named(s, j, "B", {1.5f, 0, 0}), true, 1.0f);
                             },
                             kBoth},
                    PairCase{"TwoSolids",
                             [](Scene& s, Journal& j) {
                                 With<SphereCollider>(Named(s, j, "A", {0, 0, 0}), false, 1.0f);
                                 // These overlap just as the cases above do; what is missing is a
                                 // trigger.
                                 With<SphereCollider>(Named(s, j, "B", {1.5f, 0, 0}), false, 1.0f);
                             },
                             {}},
                    PairCase{"Apart",
                             [](Scene& s, Journal& j) {
                                 With<SphereCollider>(Named(s, j, "A", {0, 0, 0}), true, 1.0f);
                                 // At 2.1 the spheres are 0.1 apart, so a trigger alone is not
                                 // enough.
                                 With<SphereCollider>(Named(s, j, "B", {2.1f, 0, 0}), false, 1.0f);
                             },
                             {}},
                    // Layers select queries only; contacts ignore them.
                    PairCase{"OtherLayers",
                             [](Scene& s, Journal& j) {
                                 GameObject& a = Named(s, j, "A", {0, 0, 0});
                                 a.SetLayer(8);
                                 With<SphereCollider>(a, true, 1.0f);
                                 GameObject& b = Named(s, j, "B", {1.5f, 0, 0});
                                 b.SetLayer(9);
                                 With<SphereCollider>(b, false, 1.0f);
                             },
                             kBoth},
                    PairCase{"SameObject",
                             [](Scene& s, Journal& j) {
                                 GameObject& a = Named(s, j, "A", {0, 0, 0});
                                 With<SphereCollider>(a, true, 1.0f);
                                 // The box shares its centre with the trigger sphere, so the
                                 // shapes overlap, but colliders of one object must not report
                                 // each other.
                                 With<BoxCollider>(a, false);
                             },
                             {}},
                    PairCase{"BoxTriggerAndCapsule",
                             [](Scene& s, Journal& j) {
                                 With<BoxCollider>(Named(s, j, "A", {0, 0, 0}), true, glm::vec3(2, 2, 2));
                                 // The capsule's axis is at x = 1.4, which is 0.4 from the box
                                 // face at x = 1 and within its radius of 0.5. The axis runs from
                                 // y = 0.2 to 2.2, so its lower part is level with the box.
                                 With<CapsuleCollider>(Named(s, j, "B", {1.4f, 1.2f, 0}), false, 0.5f, 3.0f, Axis::Y);
                             },
                             kBoth},
                    // Bounds overlap, shapes do not.
                    PairCase{"BoxCornerClear",
                             [](Scene& s, Journal& j) {
                                 With<BoxCollider>(Named(s, j, "A", {0, 0, 0}), true, glm::vec3(2, 2, 2));
                                 With<SphereCollider>(Named(s, j, "B", {1.6f, 1.6f, 0}), false, 0.5f);
                             },
                             {}},
                    PairCase{"TurnedBoxes",
                             [](Scene& s, Journal& j) {
                                 With<BoxCollider>(Named(s, j, "A", {0, 0, 0}), true, glm::vec3(4, 1, 1));
                                 // B's centre is about 2.12 along the turned bar of A, whose half
                                 // length is 2. B's own half length of 0.5 brings its near face to
                                 // about 1.62, so they overlap.
                                 GameObject& b = Named(s, j, "B", {1.5f, 0, -1.5f});
                                 b.transform().SetEulerAngles({0, 45, 0});
                                 With<BoxCollider>(b, false, glm::vec3(1, 1, 1));
                                 // This turn is what makes the pair touch. Unturned, A ends at z =
                                 // -0.5 while B's nearest corner is at about -0.79.
                                 s.Find("A")->transform().SetEulerAngles({0, 45, 0});
                             },
                             kBoth},
                    PairCase{"CapsuleCapsClear",
                             [](Scene& s, Journal& j) {
                                 With<CapsuleCollider>(Named(s, j, "A", {0, 0, 0}), true, 0.5f, 3.0f, Axis::Y);
                                 // A's upper cap centre is at y = 1 and B's lower one at y = 1.8,
                                 // with 0.8 between them in x. That is about 1.13 apart, more than
                                 // the summed radii of 1, although their bounding boxes overlap.
                                 With<CapsuleCollider>(Named(s, j, "B", {0.8f, 2.8f, 0}), false, 0.5f, 3.0f, Axis::Y);
                             },
                             {}}})),
    test::BackendLabelName{});

// --- what makes a pair start touching ----------------------------------------------

struct StartCase {
    std::string label;
    // May be null when the starting positions already fit the case.
    std::function<void(SphereCollider& t, SphereCollider& s)> before;  // T trigger at 0, S solid at x = 3
    std::function<void(SphereCollider& t, SphereCollider& s)> change;
    // What the settling steps should write. It stays empty unless the pair already touches before
    // the change.
    Lines firedBefore = {};
};

class TriggerStarts : public TriggerEnterOn<test::OnBackend<StartCase>> {};

TEST_P(TriggerStarts, NextPassSeesTheChange) {
    SphereCollider& t = Make("T", {0, 0, 0}, true);
    SphereCollider& s = Make("S", {3, 0, 0}, false);
    if (GetParam().before) GetParam().before(t, s);
    // Lets the starting state settle, so that what is heard later can come only from the change.
    run.StepFrames(2);
    EXPECT_EQ(journal.Take(), GetParam().firedBefore);
    GetParam().change(t, s);
    // A single step must be enough to notice the change.
    run.Step();
    EXPECT_EQ(journal.Take(), (Lines{"T<-S", "S<-T"}));
}

// T and S start 3 apart with a reach of 2. Growing or scaling the trigger to radius 2.5 raises the
// reach to 3.5, and the other cases shorten the distance or let an existing overlap start to
// count.
INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerStarts,
    testing::ValuesIn(test::OnEveryBackend<StartCase>(
        {StartCase{"Moved", nullptr,
                   [](SphereCollider&, SphereCollider& solid) {
                       solid.transform().SetPosition({1.9f, 0, 0});
                   }},
         StartCase{"Grown", nullptr, [](SphereCollider& trigger, SphereCollider&) { trigger.SetRadius(2.5f); }},
         StartCase{"CentreShifted", nullptr,
                   [](SphereCollider& trigger, SphereCollider&) {
                       // Moves the shape and not the object, bringing the centres to 1.5 apart.
                       trigger.SetCenter({1.5f, 0, 0});
                   }},
         StartCase{
             "Scaled", nullptr,
             [](SphereCollider& trigger, SphereCollider&) { trigger.transform().SetLocalScale(glm::vec3(2.5f)); }},
         StartCase{"ParentMoved",
                   [](SphereCollider&, SphereCollider& solid) {
                       GameObject& parent = solid.scene().CreateObject("Parent");
                       // The new parent is at the origin, so S stays at x = 3 and the settling
                       // steps find no contact.
                       solid.transform().SetParent(&parent.transform());
                   },
                   [](SphereCollider&, SphereCollider& solid) {
                       // S's own local position is not changed. It goes from 3 to 1.5 through its
                       // parent alone.
                       solid.transform().parent()->SetPosition({-1.5f, 0, 0});
                   }},
         StartCase{"Enabled",
                   [](SphereCollider& trigger, SphereCollider& solid) {
                       // Disabled before S moves in, so the overlap exists but is not reported
                       // during the settling steps.
                       trigger.SetEnabled(false);
                       solid.transform().SetPosition({1.5f, 0, 0});
                   },
                   [](SphereCollider& trigger, SphereCollider&) { trigger.SetEnabled(true); }},
         StartCase{"Activated",
                   [](SphereCollider&, SphereCollider& solid) {
                       // The same idea through an inactive object, and on the solid's side this
                       // time.
                       solid.gameObject().SetActive(false);
                       solid.transform().SetPosition({1.5f, 0, 0});
                   },
                   [](SphereCollider&, SphereCollider& solid) { solid.gameObject().SetActive(true); }},
         StartCase{"BecameTrigger",
                   [](SphereCollider& trigger, SphereCollider& solid) {
                       // Without the flag this is a pair of solids, so they overlap in silence
                       // until the flag returns.
                       trigger.isTrigger = false;
                       solid.transform().SetPosition({1.5f, 0, 0});
                   },
                   [](SphereCollider& trigger, SphereCollider&) { trigger.isTrigger = true; }},
         // Off and on again while touching counts as a new start.
         StartCase{"ReEnabledWhileTouching",
                   [](SphereCollider&, SphereCollider& solid) {
                       solid.transform().SetPosition({1.5f, 0, 0});
                   },
                   [](SphereCollider& trigger, SphereCollider&) {
                       // Both calls happen between two steps, so no pass sees the collider off.
                       // The start is expected all the same, so comparing touching pairs from one
                       // pass to the next would not be enough.
                       trigger.SetEnabled(false);
                       trigger.SetEnabled(true);
                   },
                   {"T<-S", "S<-T"}}})),
    test::BackendLabelName{});

// --- acting from inside the handler --------------------------------------------------

TEST_P(TriggerEnter, HandlerDestroyingTheOtherSkipsEveryLaterDelivery) {
    SphereCollider& t = Make("T", {0, 0, 0}, true);
    Make("S", {1.5f, 0, 0}, false);
    // It is 1 from S but 2.5 from T, so it adds a second contact due in the same step as T's.
    Make("T2", {2.5f, 0, 0}, true);  // touches S only
    RecorderOf(t).onEnter = [](Recorder& r, Collider& other) { r.scene().Destroy(other.gameObject()); };
    run.Step();
    // S's own line and both lines of the contact with T2 are missing, because S is gone by the
    // time their turn comes.
    EXPECT_EQ(journal.Take(), Lines{"T<-S"});
    run.StepFrames(2);
    EXPECT_EQ(journal.Take(), Lines{});
    EXPECT_EQ(scene().Find("S"), nullptr);
}

TEST_P(TriggerEnter, HandlerDestroyingItsOwnObject) {
    SphereCollider& t = Make("T", {0, 0, 0}, true);
    t.gameObject().AddComponent<Recorder>(journal, "T.second");
    Make("S", {1.5f, 0, 0}, false);
    RecorderOf(t).onEnter = [](Recorder& r, Collider&) { r.scene().Destroy(r.gameObject()); };
    run.Step();
    // Neither T.second nor S hears anything: the rest of this contact's deliveries are dropped
    // with T.
    EXPECT_EQ(journal.Take(), Lines{"T<-S"});
    run.Step();
    EXPECT_EQ(journal.Take(), Lines{});
}

TEST_P(TriggerEnter, HandlerDestroyingOnlyTheCollider) {
    SphereCollider& t = Make("T", {0, 0, 0}, true);
    Make("S", {1.5f, 0, 0}, false);
    // Destroys the collider and leaves its object and recorder in place.
    RecorderOf(t).onEnter = [](Recorder& r, Collider& other) { r.scene().Destroy(other); };
    run.Step();
    // S's recorder still exists, but its line is dropped because the collider in the contact is
    // gone.
    EXPECT_EQ(journal.Take(), Lines{"T<-S"});
    run.Step();
    EXPECT_EQ(journal.Take(), Lines{});
    // Confirms that the object itself survived, so the silence above is not due to a missing
    // listener.
    EXPECT_NE(scene().Find("S"), nullptr);
}

TEST_P(TriggerEnter, HandlerDisablingTheOtherColliderAndItComingBack) {
    SphereCollider& t = Make("T", {0, 0, 0}, true);
    SphereCollider& s = Make("S", {1.5f, 0, 0}, false);
    // Disabling counts like destroying for deliveries still waiting, so S does not hear this
    // contact.
    RecorderOf(t).onEnter = [](Recorder&, Collider& other) { other.SetEnabled(false); };
    run.Step();
    EXPECT_EQ(journal.Take(), Lines{"T<-S"});
    // Removed so that the next contact can run to its end instead of disabling S again.
    RecorderOf(t).onEnter = nullptr;
    s.SetEnabled(true);
    run.Step();
    // Coming back while still in reach is a new start, and now both sides hear it.
    EXPECT_EQ(journal.Take(), (Lines{"T<-S", "S<-T"}));
}

TEST_P(TriggerEnter, HandlerSpawningATriggerThatTouchesWaitsForTheNextPass) {
    SphereCollider& t = Make("T", {0, 0, 0}, true);
    Make("S", {1.5f, 0, 0}, false);
    bool spawned = false;
    RecorderOf(t).onEnter = [&](Recorder&, Collider&) {
        // The handler runs again when T meets the spawned object, and the flag keeps it from
        // spawning another one each time.
        if (!std::exchange(spawned, true)) Make("Spawned", {1.5f, 0.5f, 0}, true);
    };
    run.Step();
    // The new trigger already overlaps T and S, but the pass in progress must not pick it up.
    EXPECT_EQ(journal.Take(), (Lines{"T<-S", "S<-T"}));
    run.Step();
    // Contacts come in creation order of their objects, first T with Spawned and then S with
    // Spawned, and the earlier object of each pair hears first.
    EXPECT_EQ(journal.Take(), (Lines{"T<-Spawned", "Spawned<-T", "S<-Spawned", "Spawned<-S"}));
}

TEST_P(TriggerEnter, HandlerQueriesSeeTheWorldAsItIs) {
    SphereCollider& t = Make("T", {0, 0, 0}, true);
    Make("S", {1.5f, 0, 0}, false);
    std::vector<std::string> seen;
    RecorderOf(t).onEnter = [&](Recorder& r, Collider& other) {
        other.transform().SetPosition({30, 0, 0});
        // Asks at the new place from inside the same delivery, with no step after the move.
        for (Collider* c : Physics::OverlapSphere(r.scene(), {30, 0, 0}, 0.5f, Physics::kAllLayers)) {
            seen.push_back(test::NameOf(c));
        }
    };
    run.Step();
    // One entry means that the query found S at x = 30 and that the handler ran once.
    EXPECT_EQ(seen, Lines{"S"});
}

}  // namespace
}  // namespace gw
