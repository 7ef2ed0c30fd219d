// Multiplier gears: the registry, the links they make and when the ring drops and rebuilds them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_controller.h"
#include "platform/inject/container.h"
#include "platform/scene/find_object.h"
#include "platform/scene/game_object.h"
#include "ring/gear.h"
#include "ring/multiplier_gears_controller.h"
#include "ring/playfield_controller.h"
#include "support/gear_table.h"
#include "support/test_engine.h"
#include "units/attack_base.h"
#include "units/game_unit.h"
#include "units/game_unit_model.h"
#include "units/multiplier.h"

namespace gw {
namespace {

// An attack kind that never hits anything: only its cooldown gain is watched.
class ChargeOnly : public AttackBase {
public:
    // The kind is the sole override, so the cooldown gain under test is the one AttackBase
    // computes.
    const char* kind() const override { return "chargeOnly"; }
};

// Boost factors of the two multiplier kinds; every gear gains 1 a step unboosted.
constexpr float kFactorA = 2.0f;
// Different from A on purpose: the sum is 5 and the product 6, so the gain of a gear with both
// links shows how the factors combine.
constexpr float kFactorB = 3.0f;
constexpr double kStep = 0.005;  // fine frames, so 0.30 s and 0.31 s fall on different frames

// A ring of main gear, two plain gears and two multipliers (A in slot 3, B in
// slot 4), with the multiplier registry bound as the game binds it. Nothing
// searches: each test says by hand what the multipliers see.
class MultiplierTest : public ::testing::Test {
protected:
    // Five templates give mainGear and gear1 to gear4, and Dress changes them before the scene
    // setup below copies the template list into the ring controller.
    MultiplierTest() : table(5, [](GameObject& root) { Dress(root); }) {
        run = std::make_unique<test::TestEngine>(
            [this](Scene& s) {
                auto& controller = s.CreateObject("Game").AddComponent<GameController>();
                auto& playfield = s.CreateObject("Playfield").AddComponent<PlayfieldController>();
                playfield.gears = table.templates;
                playfield.slotParent = Handle<GameObject>(s.CreateObject("Slots"));
                auto& multipliers = s.CreateObject("Multipliers").AddComponent<MultiplierGearsController>();
                s.container().BindInstance(controller);
                s.container().BindInstance(playfield);
                s.container().BindInstance(multipliers);
                // The same object is bound a second time under its interface, so whoever asks for
                // a MultiplierRegistry gets the controller the test inspects.
                s.container().BindInstance<MultiplierRegistry>(multipliers);
            },
            test::RecordingEvents());
        // The setup callback runs while the engine is being built, so the pointers are looked up
        // once run holds the finished engine.
        game = FindObjectOfType<GameController>(run->scene());
        ring = FindObjectOfType<PlayfieldController>(run->scene());
        registry = FindObjectOfType<MultiplierGearsController>(run->scene());
        run->Step();
    }

    // gear3 and gear4 are multipliers A and B; the others charge a cooldown.
    static void Dress(GameObject& root) {
        GameUnit& unit = *root.GetComponent<GameUnit>();
        // The unit holds its model as a pointer to const, so the values are changed in a copy and
        // the copy is put in its place. Other holders of the old model see no change.
        GameUnitModel model = *unit.charachterModel;
        model.attackSpeed = 1.0f;
        // Far above the largest gain expected from one step, 2 + 3 = 5, so a single rotation
        // cannot fill the cooldown and disturb the value being read.
        model.cooldown = 100.0f;
        if (model.title == "gear3" || model.title == "gear4") {
            // For a multiplier the attack value serves as its boost factor, which is why the
            // expected gains are written with these constants.
            model.attack = model.title == "gear3" ? kFactorA : kFactorB;
            root.AddComponent<Multiplier>();
        } else {
            root.AddComponent<ChargeOnly>();
        }
        unit.charachterModel = std::make_shared<const GameUnitModel>(model);
    }

    // Titles are added in order, so their position in the list is the slot number the helpers
    // take.
    void Build(const std::vector<std::string>& titles) {
        for (const std::string& title : titles) ring->AddNewGear(title, false);
        Settle();  // the multipliers start and the adds' own rebuilds have run
    }
    void BuildFullRing() { Build({"mainGear", "gear1", "gear2", "gear3", "gear4"}); }
    // One second is well past the 0.3 s ring move and the link rebuild that follows it, so no
    // earlier request is left to fire inside a later measurement.
    void Settle() { Advance(1.0); }
    // Counts from the current clock time, not from the start of the run. Advancing 0.305 and then
    // 0.01 therefore ends 0.315 s after the call being watched.
    void Advance(double seconds) { run->RunUntil(run->engine.clock().time + seconds, kStep); }

    // The checked at() throws for a slot the ring does not have, so a wrong slot number fails
    // loudly.
    GameUnit& Unit(int slot) { return *ring->currentGears.at(static_cast<std::size_t>(slot))->gameUnit; }
    // The slot must hold a multiplier gear. On a plain gear the component lookup gives null and
    // the dereference is invalid.
    Multiplier& MultiplierAt(int slot) { return *Unit(slot).gameObject().GetComponent<Multiplier>(); }
    // Looked up by slot on each call, so A and B mean gear3 and gear4 only while the full ring is
    // in its built order. Tests with another ring use MultiplierAt directly.
    Multiplier& A() { return MultiplierAt(3); }
    Multiplier& B() { return MultiplierAt(4); }

    // Replaces what the multiplier detects but makes no links. Those change when an assignment
    // runs, at once by direct call or later through a rebuild, and that gap is what several tests
    // measure.
    void Sees(Multiplier& multiplier, const std::vector<int>& slots) {
        GameUnit& own = *multiplier.gameUnit;
        own.detectedEnemies.clear();
        for (int slot : slots) own.detectedEnemies.emplace_back(&Unit(slot));
    }
    // A link whose multiplier has been destroyed comes out as null and keeps its place, so tests
    // can see stale entries as well as order.
    static std::vector<Multiplier*> LinksOf(const GameUnit& unit) {
        std::vector<Multiplier*> out;
        for (const Handle<Multiplier>& m : unit.multipliersList) out.push_back(m.Get());
        return out;
    }
    std::vector<Multiplier*> Links(int slot) { return LinksOf(Unit(slot)); }
    // Looks at gears on the ring alone. A unit outside currentGears may still hold links when this
    // returns true.
    bool RingHasNoLinks() {
        for (const Handle<Gear>& gear : ring->currentGears) {
            if (!gear->gameUnit->multipliersList.empty()) return false;
        }
        return true;
    }
    std::vector<Multiplier*> Registered() {
        std::vector<Multiplier*> out;
        for (const Handle<Multiplier>& m : registry->currentMultiplierGears) out.push_back(m.Get());
        return out;
    }
    // Counts over the whole run, so tests take a number beforehand and compare the difference.
    std::size_t LinkLines() { return run->EventsWith("\"multiplier_link\"").size(); }
    // A: gears 1 and 2; B: gear 2.
    void SeeTheUsualGears() {
        // After an assignment gear 1 holds {A}, gear 2 holds {A, B} and the other slots hold
        // nothing.
        Sees(A(), {1, 2});
        Sees(B(), {2});
    }
    // A unit beside the ring, boosted by hand.
    GameUnit& OffRingUnit() {
        GameObject& object = run->scene().CreateObject("Bystander");
        GameUnit& unit = object.AddComponent<GameUnit>();
        // Given the gear type so that its absence from currentGears is what sets it apart when
        // links are dropped.
        unit.unitType = UnitType::Gear;
        unit.multipliersList.emplace_back(&A());
        return unit;
    }

    // Declared before run, so it is built first and destroyed last: the templates outlive the
    // scene that was handed them.
    test::GearTable table;
    std::unique_ptr<test::TestEngine> run;
    GameController* game = nullptr;
    PlayfieldController* ring = nullptr;
    MultiplierGearsController* registry = nullptr;
};

// One assignment must give three links and three log lines, and a second one over the same
// detections must add neither.
TEST_F(MultiplierTest, AssignmentLinksEveryDetectedGearOnceAndOnlyThose) {
    BuildFullRing();
    SeeTheUsualGears();
    const std::size_t before = LinkLines();
    registry->AssignMultipliersInCircle();
    EXPECT_EQ(Links(1), (std::vector<Multiplier*>{&A()})) << "A sees gears 1 and 2";
    EXPECT_EQ(Links(2), (std::vector<Multiplier*>{&A(), &B()})) << "seen by both";
    for (int slot : {0, 3, 4}) EXPECT_TRUE(Links(slot).empty()) << "slot " << slot << " is seen by none";
    const auto lines = run->EventsWith("\"multiplier_link\"");
    // Fatal on purpose: the loop below indexes three lines past the old count and would run off
    // the end if fewer had been logged.
    ASSERT_EQ(lines.size(), before + 3);
    const std::string idA = std::to_string(A().gameUnit->id);
    const std::string idB = std::to_string(B().gameUnit->id);
    const std::string gear1 = std::to_string(Unit(1).id);
    const std::string gear2 = std::to_string(Unit(2).id);
    // The order matters too: multipliers go in registration order, and within one multiplier its
    // gears go in the order it detected them.
    const std::string expected[] = {"\"multiplier\":" + idA + ",\"gear\":" + gear1,
                                    "\"multiplier\":" + idA + ",\"gear\":" + gear2,
                                    "\"multiplier\":" + idB + ",\"gear\":" + gear2};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(lines[before + i].find(expected[i]), std::string::npos) << lines[before + i];
    }

    registry->AssignMultipliersInCircle();  // nothing new is seen: nothing is added
    EXPECT_EQ(Links(1), (std::vector<Multiplier*>{&A()}));
    EXPECT_EQ(Links(2), (std::vector<Multiplier*>{&A(), &B()}));
    EXPECT_EQ(LinkLines(), before + 3);
}

TEST_F(MultiplierTest, MultipliersRegisterAsTheyStartAndLinkInRegistrationOrder) {
    Build({"mainGear", "gear1", "gear2"});
    EXPECT_TRUE(registry->currentMultiplierGears.empty());
    ring->AddNewGear("gear3", false);
    // One frame is enough for A to start and register. B is added after it, so the next check
    // catches the registry with A alone.
    run->Step(kStep);
    ring->AddNewGear("gear4", false);
    EXPECT_EQ(Registered(), (std::vector<Multiplier*>{&A()})) << "B has not started yet";
    Settle();
    EXPECT_EQ(Registered(), (std::vector<Multiplier*>{&A(), &B()}));

    // Listed again, A goes last: the order of the links follows the registry, not the ring.
    registry->RemoveMultiplier(A());
    registry->AddMultiplier(A());
    EXPECT_EQ(Registered(), (std::vector<Multiplier*>{&B(), &A()}));
    SeeTheUsualGears();
    // Assignment only adds, so a link left from before would keep its old place. Clearing first
    // makes the order depend on the registry alone.
    registry->ClearMultipliersOnGears();
    registry->AssignMultipliersInCircle();
    EXPECT_EQ(Links(2), (std::vector<Multiplier*>{&B(), &A()}));
}

TEST_F(MultiplierTest, ACircleUpdateDropsEveryRingLinkAtOnceAndRebuildsJustAfterTheRingsMove) {
    BuildFullRing();
    SeeTheUsualGears();
    registry->AssignMultipliersInCircle();
    GameUnit& bystander = OffRingUnit();
    // Moves B from gear 2 to gear 1 after the links were made. The rebuild must then give gear 2
    // just A, which shows the old links were dropped and not merged with the new.
    Sees(B(), {1});  // what B sees by the time the ring has moved

    ring->UpdateCircle();
    EXPECT_TRUE(RingHasNoLinks());
    EXPECT_EQ(LinksOf(bystander), (std::vector<Multiplier*>{&A()})) << "not a ring gear: kept";
    // The rebuild falls between 0.305 s and 0.315 s after the update. Checking both sides catches
    // one that comes too early as well as one that comes too late.
    Advance(0.305);
    EXPECT_TRUE(RingHasNoLinks()) << "the ring's 0.3 s move is not over";
    Advance(0.01);
    EXPECT_EQ(Links(1), (std::vector<Multiplier*>{&A(), &B()}));
    EXPECT_EQ(Links(2), (std::vector<Multiplier*>{&A()}));
    EXPECT_EQ(LinksOf(bystander), (std::vector<Multiplier*>{&A()}));
}

TEST_F(MultiplierTest, AGearAddedToTheRingIsLinkedOnceTheRebuildRuns) {
    Build({"mainGear", "gear1", "gear3"});
    // The add brings its own circle update, so the test calls neither UpdateCircle nor the
    // registry. The multiplier is in slot 2 here, which is why A() is not used.
    ring->AddNewGear("gear2", false);  // slot 3
    Sees(MultiplierAt(2), {1, 3});
    Advance(0.305);
    EXPECT_TRUE(RingHasNoLinks());
    Advance(0.01);
    EXPECT_EQ(Links(1), (std::vector<Multiplier*>{&MultiplierAt(2)}));
    EXPECT_EQ(Links(3), (std::vector<Multiplier*>{&MultiplierAt(2)}));
}

TEST_F(MultiplierTest, ADragStartDropsTheLinksAndRebuildsNothingUntilTheDragEnds) {
    BuildFullRing();
    SeeTheUsualGears();
    registry->AssignMultipliersInCircle();
    GameUnit& bystander = OffRingUnit();
    const std::size_t lines = LinkLines();

    // Raised directly, with no pointer or moving gear, so the registry's answer to the event is
    // tested by itself.
    game->OnStartDragEventHandler.Raise();
    EXPECT_TRUE(RingHasNoLinks());
    EXPECT_EQ(LinksOf(bystander), (std::vector<Multiplier*>{&A()}));
    // Many times the 0.3 s delay, so a rebuild wrongly requested by the drag start would have run
    // by now.
    Advance(2.0);
    EXPECT_TRUE(RingHasNoLinks()) << "held for as long as the player likes";
    EXPECT_EQ(LinkLines(), lines);

    // Slot 4 is multiplier B, so this also shows that a multiplier's own gear can be boosted. B
    // still sees gear 2, which therefore comes back with B alone.
    Sees(A(), {4});  // dropped somewhere new
    game->OnEndDragEventHandler.Raise();
    Advance(0.305);
    EXPECT_TRUE(RingHasNoLinks());
    Advance(0.01);
    EXPECT_EQ(Links(4), (std::vector<Multiplier*>{&A()}));
    EXPECT_EQ(Links(2), (std::vector<Multiplier*>{&B()}));
    EXPECT_TRUE(Links(1).empty()) << "A no longer sees it";
}

TEST_F(MultiplierTest, ADragEndKeepsTheLinksItFindsAndAddsWhatIsNewlySeen) {
    BuildFullRing();
    Sees(A(), {1});
    Sees(B(), {});
    registry->AssignMultipliersInCircle();
    // Gear 1 already has A's link when the drag ends. The rebuild has to append B after it without
    // listing A a second time.
    Sees(B(), {1});
    game->OnEndDragEventHandler.Raise();
    EXPECT_EQ(Links(1), (std::vector<Multiplier*>{&A()})) << "a drag end clears nothing";
    Advance(0.315);
    EXPECT_EQ(Links(1), (std::vector<Multiplier*>{&A(), &B()}));
}

TEST_F(MultiplierTest, RequestsAreNotMergedAndRepeatedRebuildsLeaveTheSameLinks) {
    BuildFullRing();
    SeeTheUsualGears();
    ring->UpdateCircle();
    Advance(0.1);
    // The requests are 0.1 s apart, so their rebuilds fall due shortly after 0.3 s and 0.4 s. The
    // checks come at 0.315 s and 0.415 s. A restarted timer would leave the first check without
    // links, and a merged request would leave gear 1 without B at the second.
    game->OnEndDragEventHandler.Raise();
    Advance(0.215);  // the first request has run, the second not yet
    EXPECT_EQ(Links(1), (std::vector<Multiplier*>{&A()}));
    EXPECT_EQ(Links(2), (std::vector<Multiplier*>{&A(), &B()}));
    Sees(B(), {1, 2});
    Advance(0.1);
    EXPECT_EQ(Links(1), (std::vector<Multiplier*>{&A(), &B()})) << "the second request ran on its own";
    EXPECT_EQ(Links(2), (std::vector<Multiplier*>{&A(), &B()})) << "never twice";
}

TEST_F(MultiplierTest, WithNoMultipliersClearingAndRebuildingChangeNothing) {
    Build({"mainGear", "gear1", "gear2"});
    // Each plain gear detects the next one round: 0 sees 1, 1 sees 2 and 2 sees 0. Detection by a
    // gear that is not a multiplier must make no link.
    for (int slot = 0; slot < 3; ++slot) Unit(slot).detectedEnemies.emplace_back(&Unit((slot + 1) % 3));
    const std::size_t lines = LinkLines();
    registry->AssignMultipliersInCircle();
    registry->ClearMultipliersOnGears();
    ring->UpdateCircle();
    game->OnStartDragEventHandler.Raise();
    game->OnEndDragEventHandler.Raise();
    // Lets the delayed rebuilds from the circle update and the drag end run, so the checks cover
    // them as well as the direct calls.
    Settle();
    EXPECT_TRUE(RingHasNoLinks());
    EXPECT_EQ(LinkLines(), lines);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(Unit(slot).detectedEnemies.size(), 1u) << "what it sees is kept";
}

TEST_F(MultiplierTest, RemovingAMultiplierThatIsNotListedDoesNothing) {
    BuildFullRing();
    registry->RemoveMultiplier(A());
    // The first call took A off the list, so this one finds nothing to remove and must leave B in
    // place.
    registry->RemoveMultiplier(A());
    EXPECT_EQ(Registered(), (std::vector<Multiplier*>{&B()}));
    Multiplier& stranger = run->scene().CreateObject("Stranger").AddComponent<Multiplier>();
    registry->RemoveMultiplier(stranger);  // not started, so never listed
    EXPECT_EQ(Registered(), (std::vector<Multiplier*>{&B()}));
}

TEST_F(MultiplierTest, EachLiveLinkMultipliesTheStepGain) {
    BuildFullRing();
    SeeTheUsualGears();
    registry->AssignMultipliersInCircle();
    struct Case {
        int slot;
        // Link factors are added, not multiplied: slot 2 is seen by both and gains 2 + 3 = 5 in
        // one step. With no link the gain is the plain 1.
        float gain;
    } cases[] = {{0, 1.0f}, {1, kFactorA}, {2, kFactorA + kFactorB}};
    // Raising the event gives one step of charge without turning any gear. It is the first in the
    // test, so the cooldown read below is that one gain.
    game->OnGearsRotationEventHandler.Raise();
    for (const Case& c : cases) {
        const AttackBase& attack = *Unit(c.slot).gameObject().GetComponent<AttackBase>();
        EXPECT_FLOAT_EQ(attack.currentCooldown, c.gain) << "slot " << c.slot;
    }
}

TEST_F(MultiplierTest, ADestroyedMultiplierLeavesTheRegistryAndItsLinksBoostNothing) {
    BuildFullRing();
    SeeTheUsualGears();
    registry->AssignMultipliersInCircle();
    run->scene().Destroy(A().gameObject());  // off the ring only at the next circle update
    // Destruction takes effect as the frame runs. After it the handles to A read null and the
    // registry has dropped it.
    run->Step(kStep);
    ASSERT_EQ(Links(1).size(), 1u) << "the stale link stays until the next reset";
    EXPECT_EQ(Links(1)[0], nullptr);
    EXPECT_EQ(Registered(), (std::vector<Multiplier*>{&B()}));

    game->OnGearsRotationEventHandler.Raise();
    const float gear1 = Unit(1).gameObject().GetComponent<AttackBase>()->currentCooldown;
    const float gear2 = Unit(2).gameObject().GetComponent<AttackBase>()->currentCooldown;
    EXPECT_FLOAT_EQ(gear1, 1.0f) << "only a dead link: the plain gain";
    EXPECT_FLOAT_EQ(gear2, kFactorB) << "B alone";

    registry->AssignMultipliersInCircle();  // the dead multiplier is skipped
    // Assignment neither removes the dead entry nor adds B again, so the null stays in front until
    // the links are cleared.
    EXPECT_EQ(Links(2), (std::vector<Multiplier*>{nullptr, &B()}));
}

}  // namespace
}  // namespace gw
