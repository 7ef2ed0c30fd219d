// Navigation: the ground mesh, walking, stopping, crowding, facing, warps and leaving the crowd.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// Drives navigation agents through a simulated engine and checks where they end up, how fast they
// go and which way they face. Each fixture test spawns agents on the ground mesh, gives them
// destinations, then advances whole frames and reads back position, velocity and remaining
// distance. Calls checked with no step in between must take effect at once; the rest show only
// after stepping. The parameterised suites share the same fixture, while the last test builds two
// engines of its own and compares their results exactly. Frames are taken as 1/60 s long
// throughout, both in this constant and in the frame counts.
constexpr float kDt = 1.0f / 60.0f;

// Height is left out, so a point above the ground measures the same as the spot beneath it:
// offsets of 3 in x and 4 in z give 5 whatever y is.
float DistanceXZ(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// GoogleTest builds a new fixture for every test, so agents and a changed world configuration
// never carry over from one test to the next.
class Navigation : public testing::Test {
protected:
    Scene& scene() { return run.scene(); }
    NavigationWorld& world() { return NavigationWorld::Of(scene()); }

    // The object is placed before the agent component is added, so the agent first sees its final
    // position. PlacingARightAfterCreationStartsItThere covers the opposite order. The reference
    // returned is valid only until the object or component is destroyed.
    NavMeshAgent& Spawn(glm::vec3 at, float speed = 3.5f, Transform* parent = nullptr) {
        GameObject& object = scene().CreateObject("Enemy", parent);
        object.transform().SetPosition(at);
        NavMeshAgent& agent = object.AddComponent<NavMeshAgent>();
        agent.speed = speed;
        return agent;
    }
    // Returns a copy, so a position saved before stepping stays fixed and can be compared with a
    // later one.
    static glm::vec3 At(const NavMeshAgent& agent) { return agent.transform().position(); }

    // Rounds to the nearest frame rather than cutting off, so a product a hair under a whole
    // number loses no frame: 0.5 s is 30 frames and 12 s is 720.
    void Seconds(double seconds) { run.StepFrames(static_cast<int>(std::lround(seconds * 60.0))); }
    // Steps until `done` holds or `seconds` run out; says whether it held.
    template <class F>
    bool StepUntil(F done, double seconds) {
        // The condition is tested before each step, so one that already holds costs no frame. A
        // limit of 30 s allows at most 1800 steps.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
            if (done()) return true;
            run.Step();
        }
        // Looks once more, because the last step of the loop may be the one that made the
        // condition true.
        return done();
    }

    test::TestEngine run;
};

// --- the ground -----------------------------------------------------------

struct GroundCase {
    const char* label;
    // Half the side of the square, which is centred on the origin: 40 covers -40 to 40 in both x
    // and z.
    float halfSize;
};

class NavigationGround : public Navigation, public testing::WithParamInterface<GroundCase> {};

TEST_P(NavigationGround, IsTheFlatSquareWoundCounterClockwiseFromAbove) {
    const float h = GetParam().halfSize;
    // Only the size is named here; the other settings take their defaults.
    world().Configure({.halfSize = h});
    const std::vector<glm::vec3> corners = world().MeshTriangles();
    ASSERT_FALSE(corners.empty());
    // The loop below reads corners in threes, so a list of any other length would be read past its
    // end. That is why this stops the test instead of merely noting a failure.
    ASSERT_EQ(corners.size() % 3, 0u);
    float area = 0.0f;
    // Both bounds can start at the origin because the expected square surrounds it.
    glm::vec3 low(0.0f), high(0.0f);
    for (std::size_t i = 0; i < corners.size(); i += 3) {
        // The cross product points up when the corners run counter-clockwise seen from above, and
        // its length is twice the triangle's area. Corners (0,0,0), (0,0,1), (1,0,0) give (0,1,0),
        // hence an area of 0.5.
        const glm::vec3 normal = glm::cross(corners[i + 1] - corners[i], corners[i + 2] - corners[i]);
        EXPECT_GT(normal.y, 0.0f) << "triangle " << i / 3 << " winds clockwise seen from +y";
        area += 0.5f * normal.y;
        for (std::size_t k = i; k < i + 3; ++k) {
            EXPECT_EQ(corners[k].y, 0.0f);
            low = glm::min(low, corners[k]);
            high = glm::max(high, corners[k]);
        }
    }
    // A hole would lower the sum and a doubled triangle would raise it, which the extents alone
    // would not show. For a half size of 2.5 the area must be 25, give or take 0.00625.
    EXPECT_NEAR(area, 4.0f * h * h, 1e-3f * h * h);
    EXPECT_NEAR(low.x, -h, 1e-4f * h);
    EXPECT_NEAR(low.z, -h, 1e-4f * h);
    EXPECT_NEAR(high.x, h, 1e-4f * h);
    EXPECT_NEAR(high.z, h, 1e-4f * h);
}

INSTANTIATE_TEST_SUITE_P(Navigation, NavigationGround,
                         testing::Values(GroundCase{"Default", 40.0f}, GroundCase{"Small", 2.5f},
                                         GroundCase{"Large", 120.0f}),
                         test::LabelName());

struct SnapCase {
    const char* label;
    glm::vec3 point;
    glm::vec3 snapped;
};

class NavigationSnap : public Navigation, public testing::WithParamInterface<SnapCase> {};

TEST_P(NavigationSnap, PutsPointsOnTheNearestGroundPoint) {
    // The world keeps its default size here, so the edges lie at 40. Each axis is limited
    // separately: (-50, 3, -60) lands on the corner (-40, 0, -40), and height is always dropped to
    // 0.
    const glm::vec3 snapped = world().ClosestPoint(GetParam().point);
    EXPECT_NEAR(snapped.x, GetParam().snapped.x, 1e-3f);
    EXPECT_EQ(snapped.y, 0.0f);
    EXPECT_NEAR(snapped.z, GetParam().snapped.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Navigation, NavigationSnap,
                         testing::Values(SnapCase{"Inside", {3.0f, 0.0f, -7.0f}, {3.0f, 0.0f, -7.0f}},
                                         SnapCase{"AboveTheGround", {1.0f, 1.5f, 2.0f}, {1.0f, 0.0f, 2.0f}},
                                         SnapCase{"PastAnEdge", {100.0f, 0.0f, 5.0f}, {40.0f, 0.0f, 5.0f}},
                                         SnapCase{"PastACorner", {-50.0f, 3.0f, -60.0f}, {-40.0f, 0.0f, -40.0f}},
                                         SnapCase{"OnTheDiagonal", {-12.0f, 0.0f, -12.0f}, {-12.0f, 0.0f, -12.0f}}),
                         test::LabelName());

// --- walking to a destination ----------------------------------------------

struct WalkCase {
    const char* label;
    glm::vec3 start;
    glm::vec3 destination;
    float stoppingDistance;
    glm::vec3 end;  // where the destination lies on the ground
};

class NavigationWalk : public Navigation, public testing::WithParamInterface<WalkCase> {};

TEST_P(NavigationWalk, ArrivesWithinStoppingDistanceAndStays) {
    const WalkCase& c = GetParam();
    NavMeshAgent& agent = Spawn(c.start);
    agent.stoppingDistance = c.stoppingDistance;
    agent.SetDestination(c.destination);
    // Read before any frame has run: the destination must already be on the ground when
    // SetDestination returns, so a request for x = 100 reads back as 40.
    EXPECT_NEAR(DistanceXZ(agent.destination(), c.end), 0.0f, 1e-3f);

    ASSERT_TRUE(StepUntil([&] { return agent.remainingDistance() <= c.stoppingDistance + 0.05f; }, 30.0));
    // Gives braking time to finish, since the wait above ends as soon as the agent is within 0.05
    // of its stopping distance.
    Seconds(1.0);
    const glm::vec3 rest = At(agent);
    // With a stopping distance of 3 the agent must rest between 2.5 and 3.1 from the end. With 0
    // the lower bound below is negative, so only this upper one counts.
    EXPECT_LE(DistanceXZ(rest, c.end), c.stoppingDistance + 0.1f);
    // It stops near the stopping distance rather than walking on to the point (braking overshoot aside).
    EXPECT_GE(DistanceXZ(rest, c.end), c.stoppingDistance - 0.5f);
    EXPECT_LT(glm::length(agent.velocity()), 0.05f);
    // A second pause catches slow creeping that a single velocity reading could let through.
    Seconds(1.0);
    EXPECT_LT(DistanceXZ(At(agent), rest), 1e-3f);
    EXPECT_EQ(At(agent).y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, NavigationWalk,
    testing::Values(WalkCase{"FromTheEast", {12.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},
                    WalkCase{"StopsShortOfTheRing", {0.0f, 0.0f, -15.0f}, {0.0f, 0.0f, 0.0f}, 3.0f, {0.0f, 0.0f, 0.0f}},
                    WalkCase{"AcrossTheDiagonal", {9.0f, 0.0f, -9.0f}, {-4.0f, 0.0f, 6.0f}, 0.5f, {-4.0f, 0.0f, 6.0f}},
                    WalkCase{"FromOffTheGround", {70.0f, 2.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, 1.0f, {0.0f, 0.0f, 0.0f}},
                    WalkCase{"ToOffTheGround", {0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}, 0.0f, {40.0f, 0.0f, 0.0f}}),
    test::LabelName());

struct SpeedCase {
    const char* label;
    float speed;
    bool underRotatedParent;  // world positions must round-trip without counting as moves
};

class NavigationSpeed : public Navigation, public testing::WithParamInterface<SpeedCase> {};

TEST_P(NavigationSpeed, CoversSpeedMetresEachSecondAndNeverMore) {
    Transform* parent = nullptr;
    // Under a shifted and turned parent, a world position written and read back can differ by
    // rounding. If that counted as a move by game code, it could disturb the steady pace measured
    // below.
    if (GetParam().underRotatedParent) {
        parent = &scene().CreateObject("Wave").transform();
        parent->SetPosition({3.0f, 0.0f, -2.0f});
        parent->SetEulerAngles({0.0f, 37.0f, 0.0f});
    }
    const float speed = GetParam().speed;
    NavMeshAgent& agent = Spawn({-35.0f, 0.0f, 0.0f}, speed, parent);
    // The 70 m run is long enough that braking never enters the measurement: even at 7 m/s the
    // three seconds cover at most 21 m.
    agent.SetDestination({35.0f, 0.0f, 0.0f});
    Seconds(1.0);  // up to speed
    const glm::vec3 from = At(agent);
    glm::vec3 previous = from;
    for (int frame = 0; frame < 120; ++frame) {
        run.Step();
        // Checked on each frame, as a jump followed by a pause could still give the right average.
        // At 3.5 m/s one frame allows about 0.059 m, including the 1% slack.
        EXPECT_LE(DistanceXZ(At(agent), previous), speed * kDt * 1.01f) << "frame " << frame;
        previous = At(agent);
    }
    // The 120 frames are two seconds, hence twice the speed.
    EXPECT_NEAR(DistanceXZ(At(agent), from), 2.0f * speed, 0.02f * speed);
    EXPECT_NEAR(glm::length(agent.velocity()), speed, 0.01f * speed);
    EXPECT_NEAR(At(agent).z, 0.0f, 1e-3f);  // alone, it walks straight
}

INSTANTIATE_TEST_SUITE_P(Navigation, NavigationSpeed,
                         testing::Values(SpeedCase{"Slow", 1.0f, false}, SpeedCase{"Default", 3.5f, false},
                                         SpeedCase{"Fast", 7.0f, false}, SpeedCase{"UnderARotatedParent", 3.5f, true}),
                         test::LabelName());

TEST_F(Navigation, StoppingHaltsAtOnceAndResumingCarriesOn) {
    NavMeshAgent& agent = Spawn({15.0f, 0.0f, 0.0f});
    agent.SetDestination({0.0f, 0.0f, 0.0f});
    Seconds(1.0);
    // Makes sure the agent is really walking, or the halt below would prove nothing.
    ASSERT_GT(glm::length(agent.velocity()), 3.0f);

    agent.SetStopped(true);
    EXPECT_TRUE(agent.isStopped());
    // No step has run since SetStopped, so the velocity must be cleared by the call itself and not
    // by later braking.
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
    const glm::vec3 held = At(agent);
    const float remaining = agent.remainingDistance();
    Seconds(0.5);
    EXPECT_LT(DistanceXZ(At(agent), held), 1e-4f);
    EXPECT_EQ(agent.velocity(), glm::vec3(0.0f));
    // Stopping keeps the destination, unlike ResetPath, so the distance still to go is unchanged.
    EXPECT_NEAR(agent.remainingDistance(), remaining, 1e-3f);

    agent.SetStopped(false);
    Seconds(0.5);
    // Half a second at full speed would cover 1.75 m; asking for 1 m leaves room to speed up
    // again.
    EXPECT_LT(At(agent).x, held.x - 1.0f);
    ASSERT_TRUE(StepUntil([&] { return agent.remainingDistance() <= 0.05f; }, 10.0));
    EXPECT_LT(DistanceXZ(At(agent), {0.0f, 0.0f, 0.0f}), 0.1f);
}

TEST_F(Navigation, ResetPathForgetsTheDestinationAndComesToRest) {
    NavMeshAgent& agent = Spawn({15.0f, 0.0f, 0.0f});
    agent.SetDestination({0.0f, 0.0f, 0.0f});
    Seconds(1.0);
    agent.ResetPath();
    EXPECT_FALSE(agent.hasDestination());
    // Without a destination the remaining distance reads 0, the same as on arrival. Code that
    // waits for arrival needs hasDestination to tell the two apart.
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    Seconds(1.0);
    const glm::vec3 rest = At(agent);
    // One second at 3.5 m/s brings the agent no nearer than x = 11.5, so this leaves at least 1.5
    // m for slowing down. It fails if the agent keeps walking to the old destination.
    EXPECT_GT(rest.x, 10.0f);
    Seconds(1.0);
    EXPECT_LT(DistanceXZ(At(agent), rest), 1e-4f);
    EXPECT_LT(glm::length(agent.velocity()), 1e-3f);
}

// --- crowding ----------------------------------------------------------------

struct CrowdCase {
    const char* label;
    int count;
    bool walking;        // to the origin, or standing where they were dropped
    float gatherRadius;  // walking: how close to the origin they all get (a loose pack)
};

class NavigationCrowd : public Navigation, public testing::WithParamInterface<CrowdCase> {};

TEST_P(NavigationCrowd, AgentsStartingOnTopOfEachOtherEndApart) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < GetParam().count; ++i) {
        // A few centimetres apart: close enough to overlap almost entirely.
        const float a = 2.399f * static_cast<float>(i);
        // The radius grows with the index, so no two agents share a point, which would leave no
        // direction between them to part along. The first sits 0.02 from the centre, the 24th
        // about 0.098.
        const float r = 0.02f * std::sqrt(static_cast<float>(i + 1));
        agents.push_back(&Spawn({10.0f + r * std::cos(a), 0.0f, r * std::sin(a)}));
        // Standing agents get no destination, so only the crowd's own separation can move them
        // apart.
        if (GetParam().walking) agents.back()->SetDestination({0.0f, 0.0f, 0.0f});
    }
    // The 10 m walk takes about 3 s at the default speed; the rest is time for the pack to settle.
    Seconds(12.0);
    const float tolerance = 0.1f;
    for (std::size_t i = 0; i < agents.size(); ++i) {
        for (std::size_t j = i + 1; j < agents.size(); ++j) {
            EXPECT_GE(DistanceXZ(At(*agents[i]), At(*agents[j])), agents[i]->radius + agents[j]->radius - tolerance)
                << "agents " << i << " and " << j;
        }
        if (GetParam().walking) {
            // Agents hold each other off and cannot all stand on the origin, so the bound is the
            // size of the pack, not an arrival distance.
            EXPECT_LT(DistanceXZ(At(*agents[i]), {0.0f, 0.0f, 0.0f}), GetParam().gatherRadius)
                << "agent " << i << " did not get there";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Navigation, NavigationCrowd,
                         testing::Values(CrowdCase{"PairStanding", 2, false, 0.0f}, CrowdCase{"FewStanding", 5, false, 0.0f},
                                         CrowdCase{"PackWalking", 8, true, 3.5f},
                                         CrowdCase{"HordeWalking", 24, true, 5.0f}),
                         test::LabelName());

// --- facing ------------------------------------------------------------------

struct FacingCase {
    const char* label;
    glm::vec3 start;
    glm::vec3 destination;
};

class NavigationFacing : public Navigation, public testing::WithParamInterface<FacingCase> {};

TEST_P(NavigationFacing, TurnsToTheWalkAndKeepsItWhenStanding) {
    const FacingCase& c = GetParam();
    NavMeshAgent& agent = Spawn(c.start);
    // Every walk in the cases runs along a multiple of 45 degrees, so starting at 123 forces a
    // real turn each time.
    agent.transform().SetEulerAngles({0.0f, 123.0f, 0.0f});
    agent.SetDestination(c.destination);
    // Start and destination must differ, as normalizing a zero vector gives no usable direction.
    const glm::vec3 way = glm::normalize(c.destination - c.start);
    Seconds(0.5);
    // A dot product of 0.999 allows about 2.6 degrees off the walking direction; the 0.99 after
    // arrival allows about 8.
    EXPECT_GT(glm::dot(agent.transform().forward(), way), 0.999f);
    EXPECT_NEAR(agent.transform().up().y, 1.0f, 1e-5f);

    ASSERT_TRUE(StepUntil([&] { return agent.remainingDistance() <= 0.05f; }, 20.0));
    Seconds(1.0);
    EXPECT_GT(glm::dot(agent.transform().forward(), way), 0.99f);
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, NavigationFacing,
    testing::Values(FacingCase{"East", {-8.0f, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}},
                    FacingCase{"West", {8.0f, 0.0f, 1.0f}, {-8.0f, 0.0f, 1.0f}},
                    FacingCase{"North", {0.0f, 0.0f, -8.0f}, {0.0f, 0.0f, 8.0f}},
                    FacingCase{"South", {2.0f, 0.0f, 8.0f}, {2.0f, 0.0f, -8.0f}},
                    FacingCase{"SouthWest", {6.0f, 0.0f, 6.0f}, {-6.0f, 0.0f, -6.0f}}),
    test::LabelName());

// --- transforms moved by game code -----------------------------------------

struct WarpCase {
    const char* label;
    glm::vec3 to;
    glm::vec3 landing;  // on the ground
};

class NavigationWarp : public Navigation, public testing::WithParamInterface<WarpCase> {};

TEST_P(NavigationWarp, MovingTheTransformTeleportsTheAgentWhichWalksOnFromThere) {
    NavMeshAgent& agent = Spawn({10.0f, 0.0f, 0.0f});
    agent.SetDestination({0.0f, 0.0f, 0.0f});
    Seconds(0.5);
    agent.transform().SetPosition(GetParam().to);
    // The new position is picked up during this step, which may also walk the agent one frame
    // onward. The check below therefore allows a frame's travel, about 0.058 m, around the landing
    // point.
    run.Step();
    EXPECT_LT(DistanceXZ(At(agent), GetParam().landing), agent.speed * kDt + 1e-3f);
    EXPECT_EQ(At(agent).y, 0.0f);
    Seconds(0.5);
    // The destination must survive the teleport: within half a second the agent has to be over 1 m
    // nearer to the origin than its landing point.
    EXPECT_LT(DistanceXZ(At(agent), {0.0f, 0.0f, 0.0f}), DistanceXZ(GetParam().landing, {0.0f, 0.0f, 0.0f}) - 1.0f);
    ASSERT_TRUE(StepUntil([&] { return agent.remainingDistance() <= 0.05f; }, 20.0));
}

INSTANTIATE_TEST_SUITE_P(Navigation, NavigationWarp,
                         testing::Values(WarpCase{"OntoTheGround", {0.0f, 0.0f, -20.0f}, {0.0f, 0.0f, -20.0f}},
                                         WarpCase{"UpInTheAir", {-6.0f, 5.0f, 6.0f}, {-6.0f, 0.0f, 6.0f}},
                                         WarpCase{"OffTheGround", {0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, -40.0f}}),
                         test::LabelName());

TEST_F(Navigation, PlacingARightAfterCreationStartsItThere) {
    // How a wave spawner uses it: create, add the agent, then move it to the spawn point.
    GameObject& object = scene().CreateObject("Enemy");
    NavMeshAgent& agent = object.AddComponent<NavMeshAgent>();
    // The component already exists when the object moves, so the agent has to start from this
    // later position and not from where the object was created.
    object.transform().SetPosition({-18.0f, 0.0f, 25.0f});
    agent.SetDestination({0.0f, 0.0f, 0.0f});
    run.Step();
    EXPECT_LT(DistanceXZ(At(agent), {-18.0f, 0.0f, 25.0f}), agent.speed * kDt + 1e-3f);
    const glm::vec3 way = glm::normalize(glm::vec3(18.0f, 0.0f, -25.0f));
    Seconds(1.0);
    // Compares the direction actually travelled from the spawn point, so being dragged in from
    // elsewhere or drifting sideways would show.
    EXPECT_GT(glm::dot(glm::normalize(At(agent) - glm::vec3(-18.0f, 0.0f, 25.0f)), way), 0.999f);
}

// --- joining and leaving the crowd ---------------------------------------------

TEST_F(Navigation, DisabledInactiveAndDestroyedAgentsLeaveTheCrowd) {
    NavMeshAgent& disabled = Spawn({10.0f, 0.0f, 0.0f});
    NavMeshAgent& hidden = Spawn({-10.0f, 0.0f, 0.0f});
    NavMeshAgent& doomed = Spawn({0.0f, 0.0f, 10.0f});
    NavMeshAgent& survivor = Spawn({0.0f, 0.0f, -10.0f});
    // Each to a place of its own, so that none stands in another's way.
    for (NavMeshAgent* a : {&disabled, &hidden, &doomed, &survivor}) a->SetDestination(At(*a) * 0.3f);
    EXPECT_EQ(world().agentCount(), 4u);
    Seconds(0.5);

    disabled.SetEnabled(false);
    // Counted without a step in between: disabling a component or deactivating its object must
    // leave the crowd immediately, whereas Destroy takes a frame.
    EXPECT_EQ(world().agentCount(), 3u);
    EXPECT_FALSE(disabled.isOnNavMesh());
    EXPECT_EQ(disabled.velocity(), glm::vec3(0.0f));
    hidden.gameObject().SetActive(false);
    EXPECT_EQ(world().agentCount(), 2u);
    scene().Destroy(doomed.gameObject());
    run.Step();  // destruction happens at the end of the frame
    EXPECT_EQ(world().agentCount(), 1u);

    const glm::vec3 parked = At(disabled);
    Seconds(0.5);
    // Exact equality holds because nothing may write the transform of an agent outside the crowd.
    EXPECT_EQ(At(disabled), parked);

    // Coming back: it rejoins where it stands and carries on to its destination.
    disabled.SetEnabled(true);
    // The two are this agent and the survivor; the hidden one is still inactive and the doomed one
    // is gone.
    EXPECT_EQ(world().agentCount(), 2u);
    ASSERT_TRUE(StepUntil([&] { return disabled.remainingDistance() <= 0.05f; }, 10.0));
    scene().Destroy(survivor);  // the component alone
    scene().Destroy(disabled.gameObject());
    run.Step();
    EXPECT_EQ(world().agentCount(), 0u);
    // Keeps stepping after the last agent has left, to exercise an empty crowd.
    Seconds(0.5);
}

TEST_F(Navigation, AgentsBeyondTheLimitWaitForAPlace) {
    // The limit is set before anything spawns, so places go in order of creation and the third
    // agent finds none.
    world().Configure({.maxAgents = 2});
    NavMeshAgent& first = Spawn({10.0f, 0.0f, 0.0f});
    Spawn({-10.0f, 0.0f, 0.0f}).SetDestination({0.0f, 0.0f, 0.0f});
    NavMeshAgent& waiting = Spawn({0.0f, 0.0f, 10.0f});
    waiting.SetDestination({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(world().agentCount(), 2u);
    EXPECT_FALSE(waiting.isOnNavMesh());
    Seconds(0.5);
    // A waiting agent accepts a destination, but its transform must stay untouched until it gets a
    // place.
    EXPECT_EQ(At(waiting), glm::vec3(0.0f, 0.0f, 10.0f));

    scene().Destroy(first.gameObject());
    Seconds(0.5);
    EXPECT_TRUE(waiting.isOnNavMesh());
    EXPECT_EQ(world().agentCount(), 2u);
    // Needs no second SetDestination: the one given while waiting takes effect once a place is
    // free. At most 1.75 m can be walked in the half second, and 1 m is required.
    EXPECT_LT(At(waiting).z, 9.0f);
}

TEST_F(Navigation, ReconfiguringKeepsAgentsAndTheirDestinations) {
    NavMeshAgent& agent = Spawn({30.0f, 0.0f, 0.0f});
    agent.SetDestination({-30.0f, 0.0f, 0.0f});
    Seconds(0.5);
    world().Configure({.halfSize = 10.0f});
    EXPECT_EQ(world().agentCount(), 1u);
    // After half a second the agent is still beyond x = 28, off the shrunken ground, so Configure
    // itself must put it on the new edge at 10 without a step.
    EXPECT_NEAR(At(agent).x, 10.0f, 1e-3f);
    ASSERT_TRUE(StepUntil([&] { return agent.remainingDistance() <= 0.05f; }, 10.0));
    // The stored destination is brought onto the new ground as well, from -30 to -10. The 20 m
    // between take about 6 s, inside the 10 s limit.
    EXPECT_NEAR(At(agent).x, -10.0f, 0.1f);
}

// --- determinism -------------------------------------------------------------

std::vector<glm::vec3> RunWave() {
    // Each run has its own engine, so nothing left over from the first can influence the second.
    test::TestEngine run;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 40; ++i) {
        // Spreads the 40 agents evenly round a circle, 9 degrees apart.
        const float a = 6.2831853f * static_cast<float>(i) / 40.0f;
        GameObject& object = run.scene().CreateObject("Enemy");
        object.transform().SetPosition({12.0f * std::cos(a), 0.0f, 12.0f * std::sin(a)});
        NavMeshAgent& agent = object.AddComponent<NavMeshAgent>();
        // Neighbours get different speeds, from 2 to 4 m/s in steps of 0.5, so agents arrive at
        // different times and have to deal with each other.
        agent.speed = 2.0f + static_cast<float>(i % 5) * 0.5f;
        agent.stoppingDistance = 2.0f;
        agent.SetDestination({0.0f, 0.0f, 0.0f});
        agents.push_back(&agent);
    }
    // Six seconds: even the slowest agent needs about 5 s for the 10 m to its stopping distance,
    // so the whole ring has time to crowd together.
    run.StepFrames(360);
    std::vector<glm::vec3> out;
    // Read in creation order, so the same index means the same agent in both runs.
    for (NavMeshAgent* agent : agents) out.push_back(agent->transform().position());
    return out;
}

TEST(NavigationDeterminism, TheSameWaveEndsInTheSamePlaces) {
    const std::vector<glm::vec3> first = RunWave();
    const std::vector<glm::vec3> second = RunWave();
    ASSERT_EQ(first.size(), second.size());
    // Compared without tolerance: a change in update order or rounding between the runs should
    // fail here.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "agent " << i;
}

}  // namespace
}  // namespace gw
