// Particle systems: play/stop lifecycle, bursts and rates, stop actions, seeding and the simulation.
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "support/param_name.h"
#include "support/test_engine.h"

namespace gw {
namespace {

// A power of two, so cycle times add up exactly.
constexpr double kDt = 1.0 / 64.0;

class ParticleTest : public testing::Test {
protected:
    // A fresh emitter; it has already played on awake, and the settings made
    // here still apply to that first play.
    ParticleSystem& Make(const std::function<void(ParticleSystem&)>& configure = {}) {
        ParticleSystem& ps = run.scene().CreateObject("Fx").AddComponent<ParticleSystem>();
        // A quiet baseline: no looping, no steady rate and a life of 10 s, so a short test counts
        // just the particles its own settings ask for and none die unexpectedly.
        ps.loop = false;
        ps.emissionRate = 0.0f;
        ps.startLifetime = 10.0f;
        // The default argument is an empty function, and calling one would throw.
        if (configure) configure(ps);
        return ps;
    }
    // Every step uses kDt and not the engine's default frame time; the frame counts in these tests
    // rely on it.
    void Frames(int n) { run.StepFrames(n, kDt); }
    // Rounds to whole frames: 0.25 s is 16 frames and 0.375 s is 24.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kDt))); }

    test::TestEngine run;
};

struct BurstCase {
    const char* label;
    int burst;
    int maxParticles;
    std::size_t expected;
};
// GoogleTest finds this by argument lookup and prints the label in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.label; }

class ParticleBurst : public ParticleTest, public testing::WithParamInterface<BurstCase> {};

TEST_P(ParticleBurst, EmitsItsBurstAtTheStartOfTheCycle) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.burstCount = GetParam().burst;
        p.maxParticles = GetParam().maxParticles;
    });
    EXPECT_EQ(ps.particleCount(), 0u);  // comes out at the next step
    Frames(1);
    EXPECT_EQ(ps.particleCount(), GetParam().expected);
    // These frames stay inside the first cycle, so the burst must come once per cycle and not once
    // per frame.
    Frames(10);
    EXPECT_EQ(ps.particleCount(), GetParam().expected);
}

// The expected count is the burst raised to at least 0 and then cut to maxParticles: 12 with a cap
// of 5 gives 5, and -3 gives 0.
INSTANTIATE_TEST_SUITE_P(Particles, ParticleBurst,
                         testing::Values(BurstCase{"Burst", 12, 1000, 12}, BurstCase{"CappedByMaxParticles", 12, 5, 5},
                                         BurstCase{"NoBurst", 0, 1000, 0}, BurstCase{"NegativeBurst", -3, 1000, 0},
                                         BurstCase{"NoRoom", 12, 0, 0}),
                         test::LabelName());

struct RoomCase {
    const char* label;
    bool loop;
    float duration;
    float rate;
    int burst;
    float lifetime;
    int maxParticles;
};
void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.label; }

void ApplyRoomCase(const RoomCase& c, ParticleSystem& p) {
    p.loop = c.loop;
    p.duration = c.duration;
    p.emissionRate = c.rate;
    p.burstCount = c.burst;
    // Lives vary between half and the full value, so particles die at different times and the live
    // count keeps changing while the list is watched.
    p.startLifetime = {c.lifetime * 0.5f, c.lifetime};
    p.maxParticles = c.maxParticles;
}

class ParticleRoom : public ParticleTest, public testing::WithParamInterface<RoomCase> {};

// The list is given its room at the first emission and never moves after, however the settings mix
// bursts and rates, and it never takes more room than the cap.
TEST_P(ParticleRoom, ListKeepsItsFirstRoomWhilePlaying) {
    const RoomCase& c = GetParam();
    ParticleSystem& ps = Make([&](ParticleSystem& p) { ApplyRoomCase(c, p); });
    // A rate alone may need more than one frame for its first particle: 40 per second is 0.625 of
    // a particle per 1/64 s frame. The loop waits up to 8 frames for it.
    for (int i = 0; i < 8 && ps.particleCount() == 0; ++i) Frames(1);
    ASSERT_GT(ps.particleCount(), 0u);
    const Particle* first = ps.particles().data();
    std::size_t most = 0;
    // 400 frames are 6.25 s, longer than the longest life in the cases (4 s), so the list goes
    // through filling up as well as particles dying.
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        most = std::max(most, ps.particleCount());
        // An unchanged data pointer shows that the vector has not reallocated, neither while
        // growing nor after it has emptied.
        ASSERT_EQ(ps.particles().data(), first) << "frame " << i;
    }
    EXPECT_LE(most, static_cast<std::size_t>(c.maxParticles));
    EXPECT_LE(ps.particles().capacity(), static_cast<std::size_t>(c.maxParticles));
}

// Reserved after its settings, an effect built ahead of play has its room before it first emits.
TEST_P(ParticleRoom, AReservedListIsReadyBeforeTheFirstEmission) {
    const RoomCase& c = GetParam();
    ParticleSystem& ps = Make([&](ParticleSystem& p) {
        // The settings come first because the room is worked out from them; reserving before them
        // would size the list for other values.
        ApplyRoomCase(c, p);
        p.Reserve();
    });
    const Particle* reserved = ps.particles().data();
    const std::size_t room = ps.particles().capacity();
    ASSERT_GT(room, 0u);
    EXPECT_LE(room, static_cast<std::size_t>(c.maxParticles));
    ps.Reserve();  // once only
    EXPECT_EQ(ps.particles().data(), reserved);
    // Unlike the test above, this watches from before the first emission, so the first burst must
    // fit into the reserved room too.
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        ASSERT_EQ(ps.particles().data(), reserved) << "frame " << i;
    }
    EXPECT_EQ(ps.particles().capacity(), room);
}

// The cases need very different room. RateOverAShortCycle emits about 0.5 * 100 + 3 = 53 particles
// in total, while BurstsFasterThanTheyDie starts a new burst every 0.25 s with lives of up to 2 s,
// so about eight bursts can overlap. AtItsCap asks for far more than its 64, so the cap has to
// decide.
INSTANTIATE_TEST_SUITE_P(Particles, ParticleRoom,
                         testing::Values(RoomCase{"OneBurst", false, 1.0f, 0.0f, 30, 2.0f, 1000},
                                         RoomCase{"SteadyRate", true, 1.0f, 40.0f, 0, 1.5f, 1000},
                                         RoomCase{"BurstsFasterThanTheyDie", true, 0.25f, 8.0f, 12, 2.0f, 1000},
                                         RoomCase{"RateOverAShortCycle", false, 0.5f, 100.0f, 3, 3.0f, 1000},
                                         RoomCase{"AtItsCap", true, 0.2f, 200.0f, 50, 4.0f, 64}),
                         test::LabelName());

TEST_F(ParticleTest, PlaysUntilTheLastParticleDies) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.burstCount = 5;
        p.duration = 0.25f;
        p.startLifetime = 0.5f;
    });
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_TRUE(ps.isEmitting());
    Seconds(0.25);
    // After 16 frames the cycle is over, but the system counts as playing while particles live.
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 5u);
    // Made at the end of the first frame, so they live 32 frames after it.
    Frames(16);
    EXPECT_EQ(ps.particleCount(), 5u);
    // Frame 33: the particles were made in frame 1 and their 32 frames are used up, which also
    // ends the play.
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, StopEndsEmissionButLetsLiveParticlesFinish) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.loop = true;
        p.emissionRate = 32.0f;
        p.startLifetime = 1.0f;
    });
    Seconds(0.5);
    const std::size_t live = ps.particleCount();
    // At 32 per second each frame is worth half a particle, so 32 frames give 16. With lives of 1
    // s none has died yet.
    EXPECT_EQ(live, 16u);
    ps.Stop();
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    Frames(1);
    EXPECT_EQ(ps.particleCount(), live);
    // This brings the clock to about 1.27 s. Particles born before about 0.27 s have used up their
    // life, while those born between then and the stop at 0.5 s are still alive.
    Seconds(0.75);
    EXPECT_LT(ps.particleCount(), live);
    EXPECT_GT(ps.particleCount(), 0u);
    // Now about 1.77 s in, past the 1.5 s at which the last particle dies.
    Seconds(0.5);
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, ClearRemovesParticlesAndEmissionCarriesOn) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.loop = true;
        p.burstCount = 10;
    });
    Frames(1);
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0u);
    // Emission is still running, so an empty list does not end the play.
    EXPECT_TRUE(ps.isPlaying());
    ps.Stop();
    ps.Clear();
    // With emission stopped and nothing alive, Clear itself ends the play; no further step is
    // needed.
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, RateEmissionSpreadsOverTheCycle) {
    // The duration keeps its default of one second, and the 10 s life from Make keeps every
    // emitted particle in the count.
    ParticleSystem& ps = Make([](ParticleSystem& p) { p.emissionRate = 32.0f; });
    Seconds(0.5);
    EXPECT_EQ(ps.particleCount(), 16u);
    Seconds(0.5);
    EXPECT_EQ(ps.particleCount(), 32u);
    Seconds(1.0);
    EXPECT_EQ(ps.particleCount(), 32u);  // one cycle, no loop
}

TEST_F(ParticleTest, LoopingBurstsAtEveryCycle) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.loop = true;
        p.duration = 0.25f;
        p.burstCount = 4;
    });
    // A cycle of 0.25 s is 16 frames, so this stops one frame before the wrap.
    Frames(15);
    EXPECT_EQ(ps.particleCount(), 4u);
    Frames(1);  // the second cycle starts
    // The frame that completes a cycle also releases the next cycle's burst.
    EXPECT_EQ(ps.particleCount(), 8u);
    // Exact equality works because 16 steps of 1/64 add up to 0.25 without rounding.
    EXPECT_EQ(ps.playbackTime(), 0.0f);
    Seconds(1.0);
    // 64 more frames are four more cycles, so 8 + 4 * 4 = 24; none of the earlier particles has
    // reached its 10 s.
    EXPECT_EQ(ps.particleCount(), 24u);
    EXPECT_TRUE(ps.isEmitting());
}

TEST_F(ParticleTest, PlayRestartsTheCycle) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.burstCount = 3;
        p.duration = 0.5f;
        p.startLifetime = 0.25f;
    });
    // 24 frames in, the burst has died but the 0.5 s cycle is still running, so the first Play
    // below restarts a system in mid-cycle.
    Seconds(0.375);
    EXPECT_EQ(ps.particleCount(), 0u);
    ps.Play();
    // Play resets the time at once, but the burst waits for the next step.
    EXPECT_EQ(ps.playbackTime(), 0.0f);
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 3u);
    Seconds(1.0);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();  // and again once finished
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 3u);
}

TEST_F(ParticleTest, WithoutPlayOnAwakeNothingHappensUntilPlay) {
    GameObject& o = run.scene().CreateObject("Fx");
    // Deactivated before the component is added, so playOnAwake can be cleared before the system
    // wakes. Make would be too late for this, since its emitter has already played.
    o.SetActive(false);
    ParticleSystem& ps = o.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.burstCount = 2;
    o.SetActive(true);
    Frames(10);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0u);
    ps.Emit(3);  // emitting by hand works anyway
    // Three and not five: Emit adds its particles at once and does not set off the configured
    // burst of 2.
    EXPECT_EQ(ps.particleCount(), 3u);
    EXPECT_TRUE(ps.isPlaying());
    // The system plays in order to simulate the hand-made particles, without starting its own
    // emission.
    EXPECT_FALSE(ps.isEmitting());
}

struct StopActionCase {
    const char* label;
    ParticleSystem::StopAction action;
    bool activeAfter;
    bool aliveAfter;
};
void PrintTo(const StopActionCase& c, std::ostream* os) { *os << c.label; }

class ParticleStopAction : public ParticleTest, public testing::WithParamInterface<StopActionCase> {};

TEST_P(ParticleStopAction, RunsWhenTheSystemFinishes) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.burstCount = 2;
        p.duration = 0.25f;
        p.startLifetime = 0.5f;
        p.stopAction = GetParam().action;
    });
    // The handle turns false when the object is destroyed; ps would dangle in the Destroy case, so
    // it is not touched after the steps.
    Handle<GameObject> object(ps.gameObject());
    Seconds(0.25);
    ASSERT_TRUE(object->activeSelf());  // still has live particles
    // 48 frames in all, past frame 33 in which the last particles die.
    Seconds(0.5);
    ASSERT_EQ(static_cast<bool>(object), GetParam().aliveAfter);
    // activeAfter is read only for an object that survived, so its value in the Destroy case has
    // no effect.
    if (object) {
        EXPECT_EQ(object->activeSelf(), GetParam().activeAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Particles, ParticleStopAction,
                         testing::Values(StopActionCase{"None", ParticleSystem::StopAction::None, true, true},
                                         StopActionCase{"Disable", ParticleSystem::StopAction::Disable, false, true},
                                         StopActionCase{"Destroy", ParticleSystem::StopAction::Destroy, false, false}),
                         test::LabelName());

TEST_F(ParticleTest, APooledEffectPlaysAgainEachTimeItIsActivated) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.burstCount = 6;
        p.duration = 0.25f;
        p.startLifetime = 0.25f;
        p.stopAction = ParticleSystem::StopAction::Disable;
    });
    GameObject& o = ps.gameObject();
    for (int use = 0; use < 3; ++use) {
        Frames(1);
        // Exactly six on each use: every activation gives one fresh burst with nothing left from
        // the use before.
        EXPECT_EQ(ps.particleCount(), 6u) << "use " << use;
        Seconds(0.5);
        EXPECT_FALSE(o.activeSelf()) << "use " << use;
        // Activation starts the play by itself, because playOnAwake keeps its default; no Play
        // call is made.
        o.SetActive(true);
    }
}

TEST_F(ParticleTest, StopActionWaitsForStopAndNeverRunsForAHiddenSystem) {
    ParticleSystem& looping = Make([](ParticleSystem& p) {
        p.loop = true;
        p.emissionRate = 20.0f;
        // At 20 per second the first particle takes about 0.05 s to appear. An empty list in that
        // time must not count as finished while the system is emitting.
        p.startLifetime = 0.1f;
        p.stopAction = ParticleSystem::StopAction::Disable;
    });
    ParticleSystem& hidden = Make([](ParticleSystem& p) {
        p.burstCount = 4;
        p.stopAction = ParticleSystem::StopAction::Destroy;
    });
    Handle<GameObject> hiddenObject(hidden.gameObject());
    // By now the hidden system's cycle is over, but its particles live 10 s, so its Destroy action
    // is still pending when it is hidden.
    Seconds(3.0);
    EXPECT_TRUE(looping.gameObject().activeSelf());

    // Hiding drops the particles without finishing: shown again (and not
    // replayed) it has nothing to finish either.
    hidden.gameObject().SetActive(false);
    EXPECT_EQ(hidden.particleCount(), 0u);
    EXPECT_FALSE(hidden.isPlaying());
    hidden.playOnAwake = false;
    hidden.gameObject().SetActive(true);
    looping.Stop();
    // 0.25 s is more than the 0.1 s life, so the stopped system runs empty and its Disable action
    // follows.
    Seconds(0.25);
    EXPECT_FALSE(looping.gameObject().activeSelf());
    EXPECT_TRUE(hiddenObject);
}

// Positions and velocities of the live particles, for comparing runs.
std::vector<float> Snapshot(const ParticleSystem& ps) {
    std::vector<float> out;
    for (const Particle& p : ps.particles()) {
        // Eight floats per particle in list order, so two snapshots are equal only if the
        // particles also come in the same order.
        out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y, p.velocity.z,
                               p.lifetime, p.startSize});
    }
    return out;
}

// Uses ranges and a sphere shape so that each particle depends on random draws; fixed values would
// look alike under different seeds. Lives of at least 5 s keep the whole burst alive while it is
// compared.
void Varied(ParticleSystem& p) {
    p.burstCount = 8;
    p.shape = ParticleSystem::Shape::Sphere;
    p.shapeRadius = 0.5f;
    p.startSpeed = {1.0f, 3.0f};
    p.startSize = {0.1f, 0.3f};
    p.startLifetime = {5.0f, 6.0f};
}

TEST_F(ParticleTest, AFixedSeedGivesTheSameParticlesOnEveryPlay) {
    ParticleSystem& a = Make([](ParticleSystem& p) {
        Varied(p);
        p.randomSeed = 42;
    });
    ParticleSystem& b = Make([](ParticleSystem& p) {
        Varied(p);
        p.randomSeed = 42;
    });
    ParticleSystem& c = Make([](ParticleSystem& p) {
        Varied(p);
        p.randomSeed = 43;
    });
    Frames(1);
    const std::vector<float> first = Snapshot(a);
    EXPECT_EQ(first.size(), 8u * 8u);
    EXPECT_EQ(Snapshot(b), first);
    EXPECT_NE(Snapshot(c), first);
    // The first particles would live for at least 5 s, so they are removed to leave just the new
    // play's burst for the comparison.
    a.Clear();
    a.Play();
    Frames(1);
    // A fixed seed restarts the random sequence on each Play instead of carrying on from where the
    // last one ended.
    EXPECT_EQ(Snapshot(a), first);
}

TEST_F(ParticleTest, WithoutASeedEachPlayDiffersButTheRunRepeats) {
    const auto plays = [](std::uint64_t engineSeed) {
        test::TestEngineOptions options;
        options.seed = engineSeed;
        // A separate engine for each call, so the engine seed is the only thing that differs
        // between runs. The fixture's own run is not used here, and randomSeed is left unset.
        test::TestEngine other([](Scene&) {}, options);
        ParticleSystem& ps = other.scene().CreateObject("Fx").AddComponent<ParticleSystem>();
        ps.loop = false;
        Varied(ps);
        std::vector<std::vector<float>> out;
        for (int i = 0; i < 2; ++i) {
            other.Step(kDt);
            out.push_back(Snapshot(ps));
            ps.Clear();
            ps.Play();
        }
        return out;
    };
    const auto run1 = plays(5);
    EXPECT_NE(run1[0], run1[1]);
    EXPECT_EQ(plays(5), run1);
    EXPECT_NE(plays(6), run1);
}

TEST_F(ParticleTest, ParticlesFlyAlongTheEmitterAndFallWithGravity) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.burstCount = 3;
        // A zero angle removes the spread, so all three particles fly straight along the emitter's
        // forward axis.
        p.shapeAngle = 0.0f;
        p.startSpeed = 2.0f;
        p.gravityModifier = 1.0f;
    });
    ps.transform().SetPosition({0.0f, 5.0f, 0.0f});
    ps.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // forward is +x
    // Emits at the first position; the move that follows must not drag the particles along.
    Frames(1);
    ps.transform().SetPosition({100.0f, 0.0f, 0.0f});  // world-space particles stay behind
    Seconds(0.5);
    for (const Particle& p : ps.particles()) {
        // 2 units per second for 0.5 s along +x gives 1, measured from the first position.
        EXPECT_NEAR(p.position.x, 1.0f, 1e-3f);
        EXPECT_NEAR(p.position.z, 0.0f, 1e-3f);
        EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
        // Free fall over 0.5 s is 0.5 * 9.81 * 0.25, about 1.23. Asking for more than 1 leaves
        // room for the error of stepping in frames.
        EXPECT_LT(p.position.y, 5.0f - 1.0f);
    }
}

TEST_F(ParticleTest, LocalSpaceParticlesMoveWithTheEmitter) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.burstCount = 1;
        p.shapeAngle = 0.0f;
        p.startSpeed = 1.0f;
        p.simulateInWorldSpace = false;
    });
    ps.transform().SetPosition({3.0f, 0.0f, 0.0f});
    Frames(1);
    ps.transform().SetPosition({-7.0f, 0.0f, 0.0f});
    Seconds(1.0);
    ASSERT_EQ(ps.particleCount(), 1u);
    const Particle& p = ps.particles()[0];
    // The stored position is local: 1 s at speed 1 along the emitter's +z, with neither of its
    // positions in it.
    EXPECT_NEAR(glm::distance(p.position, glm::vec3(0.0f, 0.0f, 1.0f)), 0.0f, 1e-3f);
    // The emitter's transform has to be applied to get the world place, which uses its present
    // position and not the one at emission.
    EXPECT_NEAR(glm::distance(ps.transform().TransformPoint(p.position), glm::vec3(-7.0f, 0.0f, 1.0f)), 0.0f, 1e-3f);
}

TEST_F(ParticleTest, ColourAndSizeChangeOverEachParticlesLife) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.burstCount = 1;
        p.startLifetime = 1.0f;
        p.startSize = 0.4f;
        p.endSizeScale = 0.0f;
        p.startColor = Color::White();
        p.endColor = Color::Clear();
    });
    Frames(1);
    // The first frame only creates the particle, so these 32 frames are exactly half of its
    // one-second life.
    Seconds(0.5);
    ASSERT_EQ(ps.particleCount(), 1u);
    const Particle& p = ps.particles()[0];
    // The size runs from 0.4 to 0.4 * 0 = 0, so half way it is 0.2. Red fades along with alpha,
    // from 1 to 0.
    EXPECT_NEAR(p.size, 0.2f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-4f);
}

struct ShapeCase {
    const char* label;
    ParticleSystem::Shape shape;
    float angle;
    // A lower bound on the cosine: 1 allows just +z itself, 0 allows up to 90 degrees from it, and
    // -1 allows every direction.
    float minCos;  // of every direction's angle to +z
    bool spreads;  // some directions point backwards
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.label; }

class ParticleShape : public ParticleTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(ParticleShape, DirectionsAndRangesStayInsideTheShape) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.burstCount = 200;
        p.shape = GetParam().shape;
        p.shapeAngle = GetParam().angle;
        p.startSpeed = {2.0f, 4.0f};
        p.startLifetime = {3.0f, 4.0f};
        p.startSize = {0.5f, 1.0f};
        // A fixed seed makes the 200 samples the same on every run, so the check for backward
        // directions cannot pass or fail by chance.
        p.randomSeed = 9;
    });
    Frames(1);
    bool backwards = false;
    for (const Particle& p : ps.particles()) {
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 4.0f + 1e-4f);
        EXPECT_GE(p.lifetime, 3.0f);
        EXPECT_LE(p.lifetime, 4.0f);
        EXPECT_GE(p.startSize, 0.5f);
        EXPECT_LE(p.startSize, 1.0f);
        // The emitter is not turned, so its forward is +z and z divided by speed is the cosine of
        // the angle to it. Speeds start at 2, so the division is well defined.
        EXPECT_GE(p.velocity.z / speed, GetParam().minCos - 1e-4f);
        backwards = backwards || p.velocity.z < 0.0f;
    }
    // Checked both ways: the sphere must send some particles backwards, and the other shapes none.
    EXPECT_EQ(backwards, GetParam().spreads);
}

INSTANTIATE_TEST_SUITE_P(Particles, ParticleShape,
                         testing::Values(ShapeCase{"Sphere", ParticleSystem::Shape::Sphere, 0.0f, -1.0f, true},
                                         ShapeCase{"Hemisphere", ParticleSystem::Shape::Hemisphere, 0.0f, 0.0f, false},
                                         ShapeCase{"Cone30", ParticleSystem::Shape::Cone, 30.0f,
                                                   std::cos(30.0f * std::numbers::pi_v<float> / 180.0f), false},
                                         ShapeCase{"ConeStraight", ParticleSystem::Shape::Cone, 0.0f, 1.0f, false}),
                         test::LabelName());

}  // namespace
}  // namespace gw
