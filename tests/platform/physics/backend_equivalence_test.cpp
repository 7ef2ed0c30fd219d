// The game's physics backend against Bullet on thousands of seeded random scenes: same nearest hits, overlaps and
// contacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics_backend.h"

namespace gw {
namespace {

// Bullet finds ray entries by an iterative convex cast; this is how far
// apart the two backends' distances may be for a hit both agree on.
constexpr float kDistanceEps = 2.0e-3f;
// A collider this close to the edge of a query is one either side may count.
constexpr float kBoundaryEps = 2.0e-3f;
// Bullet rounds box edges and corners by the box's collision margin (0.04)
// wherever GJK is used: for rays and for boxes against capsules.
constexpr float kBoxRounding = 0.04f + kBoundaryEps;

struct Field {
    std::vector<WorldShape> shapes;
    std::vector<std::uint32_t> layers;
    std::vector<bool> isTrigger;
    std::vector<bool> isLive;
};

class MaskFilter final : public SlotFilter {
public:
    MaskFilter(const Field& field, std::uint32_t mask, const glm::vec3* rayOrigin, bool isGrouped = false)
        : field_(field), mask_(mask), rayOrigin_(rayOrigin), isGrouped_(isGrouped) {}
    // As the world filters: by layer, and rays skip shapes holding their origin.
    bool Accepts(std::uint32_t slot) const override {
        if (!field_.isLive[slot] || (field_.layers[slot] & mask_) == 0) return false;
        return !rayOrigin_ || !field_.shapes[slot].Contains(*rayOrigin_);
    }
    // Once the backend has been told each slot's layer, as the world tells it.
    std::uint32_t Groups() const override { return isGrouped_ ? mask_ : kAllGroups; }

private:
    const Field& field_;
    std::uint32_t mask_;
    const glm::vec3* rayOrigin_;
    bool isGrouped_;
};

class TriggerPairFilter final : public PairFilter {
public:
    explicit TriggerPairFilter(const Field& field) : field_(field) {}
    bool Accepts(std::uint32_t a, std::uint32_t b) const override {
        return a != b && field_.isLive[a] && field_.isLive[b] && (field_.isTrigger[a] || field_.isTrigger[b]);
    }

private:
    const Field& field_;
};

class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine_); }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }
    glm::vec3 Direction() {
        glm::vec3 d;
        do {
            d = {Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
        } while (glm::dot(d, d) < 0.01f || glm::dot(d, d) > 1.0f);
        return glm::normalize(d);
    }
    glm::quat Rotation() {
        switch (Int(0, 2)) {
            case 0:
                return glm::quat(1, 0, 0, 0);
            case 1:  // turned about the vertical only, as units are
                return glm::angleAxis(Uniform(0, 6.2832f), glm::vec3(0, 1, 0));
            default:
                return glm::angleAxis(Uniform(0, 6.2832f), Direction());
        }
    }

private:
    std::mt19937 engine_;
};

WorldShape RandomShape(Dice& dice) {
    WorldShape s;
    s.center = {dice.Uniform(-6, 6), dice.Uniform(-1, 1.5f), dice.Uniform(-6, 6)};
    switch (dice.Int(0, 2)) {
        case 0:
            s.kind = ShapeKind::Sphere;
            s.radius = dice.Uniform(0.1f, 1.2f);
            break;
        case 1:
            s.kind = ShapeKind::Capsule;
            s.radius = dice.Uniform(0.1f, 0.7f);
            s.halfSegment = dice.Chance(0.1f) ? 0.0f : dice.Uniform(0.05f, 1.2f);
            s.axis = static_cast<Axis>(dice.Int(0, 2));
            s.rotation = dice.Rotation();
            break;
        default:
            s.kind = ShapeKind::Box;
            s.halfExtents = {dice.Uniform(0.1f, 1.2f), dice.Uniform(0.1f, 1.2f), dice.Uniform(0.1f, 1.2f)};
            s.rotation = dice.Rotation();
            break;
    }
    // Some sit with a side a hair from a whole coordinate: on a cell edge for any cell size.
    if (dice.Chance(0.3f)) {
        const float reach = s.kind == ShapeKind::Box ? 0.0f : s.radius;
        if (s.kind != ShapeKind::Box) s.rotation = glm::quat(1, 0, 0, 0);
        const float hair = dice.Uniform(-1.0e-3f, 1.0e-3f);
        s.center.x = std::round(s.center.x) + reach + hair;
        if (dice.Chance(0.5f)) s.center.z = std::round(s.center.z) - reach - hair;
        if (s.kind == ShapeKind::Box) {
            s.rotation = glm::quat(1, 0, 0, 0);
            s.center.x += s.halfExtents.x;
        }
    }
    return s;
}

// Built in both backends, then partly moved and partly removed, so updates and
// erasing are compared too.
struct Scene {
    Field field;
    std::unique_ptr<PhysicsBackend> perception = MakePerceptionBackend();
    std::unique_ptr<PhysicsBackend> bullet = MakeBulletBackend();

    explicit Scene(Dice& dice) {
        const int count = dice.Int(3, 40);
        for (int i = 0; i < count; ++i) {
            field.shapes.push_back(RandomShape(dice));
            field.layers.push_back(1u << dice.Int(0, 3));
            field.isTrigger.push_back(dice.Chance(0.2f));
            field.isLive.push_back(true);
            for (auto* backend : {perception.get(), bullet.get()}) backend->Insert(Slot(i), field.shapes.back());
        }
        for (int i = 0; i < count; ++i) {
            if (dice.Chance(0.3f)) {
                field.shapes[Index(i)] = RandomShape(dice);
                for (auto* backend : {perception.get(), bullet.get()}) backend->Update(Slot(i), field.shapes[Index(i)]);
            } else if (dice.Chance(0.1f)) {
                field.isLive[Index(i)] = false;
                for (auto* backend : {perception.get(), bullet.get()}) backend->Erase(Slot(i));
            }
        }
    }

    static std::uint32_t Slot(int i) { return static_cast<std::uint32_t>(i); }
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
};

std::string Describe(const WorldShape& s) {
    std::ostringstream out;
    out << (s.kind == ShapeKind::Sphere ? "sphere"
            : s.kind == ShapeKind::Box  ? "box"
                                        : "capsule")
        << " at (" << s.center.x << ", " << s.center.y << ", " << s.center.z << ") r " << s.radius << " half-seg "
        << s.halfSegment << " half (" << s.halfExtents.x << ", " << s.halfExtents.y << ", " << s.halfExtents.z
        << ") turned (" << s.rotation.w << ", " << s.rotation.x << ", " << s.rotation.y << ", " << s.rotation.z
        << ") axis " << static_cast<int>(s.axis);
    return out.str();
}

// --- rays ------------------------------------------------------------------------

struct RayQuery {
    glm::vec3 origin;
    glm::vec3 direction;
    float length;
    std::uint32_t mask;
};

RayQuery RandomRay(Dice& dice, const Field& field) {
    RayQuery q{{dice.Uniform(-8, 8), dice.Uniform(-1, 1.5f), dice.Uniform(-8, 8)},
               dice.Direction(),
               dice.Uniform(0.5f, 20),
               dice.Chance(0.3f) ? 0xFu : static_cast<std::uint32_t>(dice.Int(1, 15))};
    if (dice.Chance(0.5f)) {  // flat, as the searches cast
        q.direction.y = 0.0f;
        if (glm::length(q.direction) < 0.1f) q.direction = {1, 0, 0};
        q.direction = glm::normalize(q.direction);
    }
    const WorldShape& target =
        field.shapes[static_cast<std::size_t>(dice.Int(0, static_cast<int>(field.shapes.size()) - 1))];
    switch (dice.Int(0, 9)) {
        case 0:  // from inside a shape
            q.origin = target.center;
            break;
        case 1: {  // grazing a sphere or a capsule's middle
            if (target.kind == ShapeKind::Box) break;
            glm::vec3 side = glm::cross(q.direction, glm::vec3(0, 1, 0));
            if (glm::length(side) < 0.1f) side = glm::cross(q.direction, glm::vec3(1, 0, 0));
            side = glm::normalize(side);
            q.origin = target.center + side * target.radius - q.direction * dice.Uniform(2, 6);
            break;
        }
        case 2:  // along a cell edge
            q.origin.x = std::round(q.origin.x);
            q.direction = glm::vec3(0, 0, dice.Chance(0.5f) ? 1.0f : -1.0f);
            break;
        case 3:  // very long
            q.length = 1.0e4f;
            break;
        case 4:  // very short
            q.length = dice.Uniform(1.0e-4f, 1.0e-2f);
            break;
        case 5:
        case 6:  // aimed at a shape
            q.direction = glm::normalize(target.center - q.origin + glm::vec3(1e-3f));
            break;
        default:
            break;
    }
    return q;
}

struct Nearest {
    bool found = false;
    BackendHit hit;
};

Nearest NearestOf(PhysicsBackend& backend, const Field& field, const RayQuery& q) {
    std::vector<BackendHit> hits;
    backend.RaycastNearest(q.origin, q.direction, q.length, MaskFilter(field, q.mask, &q.origin), hits);
    Nearest n;
    for (const BackendHit& h : hits) {
        if (!n.found || h.slot < n.hit.slot) n.hit = h;  // ties go to the lower slot, as the world's go by creation
        n.found = true;
    }
    return n;
}

const BackendHit* HitOn(const std::vector<BackendHit>& hits, std::uint32_t slot) {
    for (const BackendHit& h : hits) {
        if (h.slot == slot) return &h;
    }
    return nullptr;
}

// How far apart the two backends' surfaces may be. A ray meeting a surface at
// a slant turns that into a larger error along the ray, 1 / cos of the angle.
constexpr float kSurfaceEps = 1.0e-3f;
float Slant(const BackendHit& hit, glm::vec3 direction) { return std::abs(glm::dot(hit.normal, direction)); }
// A ray this close to tangent passes within kSurfaceEps of the surface of
// shapes as small as the scenes make them: either side may miss it.
bool Skims(const BackendHit& hit, glm::vec3 direction) { return Slant(hit, direction) < 0.15f; }

// Within Bullet's rounding of a box's edge: close to two of its faces at once.
bool NearBoxEdge(const WorldShape& box, glm::vec3 point) {
    if (box.kind != ShapeKind::Box) return false;
    const glm::vec3 local = glm::inverse(box.rotation) * (point - box.center);
    int near = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(local[i]) > box.halfExtents[i] - kBoxRounding) ++near;
    }
    return near >= 2;
}

struct Tally {
    int rays = 0, hits = 0, tolerated = 0;
    int overlaps = 0, overlapHits = 0, overlapTolerated = 0;
    int contactScenes = 0, contacts = 0, contactsTolerated = 0;
};

// Where the two disagree, colliders that either side hits skimming, or on
// a box edge that Bullet rounds, are set aside; without them both must
// agree: the same nearest collider, or a tie within kDistanceEps.
testing::AssertionResult SameNearest(Scene& scene, const RayQuery& q, Tally& tally) {
    const Nearest p = NearestOf(*scene.perception, scene.field, q);
    const Nearest b = NearestOf(*scene.bullet, scene.field, q);
    ++tally.rays;
    if (p.found) ++tally.hits;
    if (p.found == b.found &&
        (!p.found || (p.hit.slot == b.hit.slot && std::abs(p.hit.distance - b.hit.distance) <= kDistanceEps))) {
        return testing::AssertionSuccess();
    }
    std::vector<BackendHit> allP;
    std::vector<BackendHit> allB;
    const MaskFilter filter(scene.field, q.mask, &q.origin);
    scene.perception->Raycast(q.origin, q.direction, q.length, filter, allP);
    scene.bullet->Raycast(q.origin, q.direction, q.length, filter, allB);
    std::set<std::uint32_t> unsure;
    for (const auto* hits : {&allP, &allB}) {
        for (const BackendHit& h : *hits) {
            if (Skims(h, q.direction) || NearBoxEdge(scene.field.shapes[h.slot], h.point)) unsure.insert(h.slot);
        }
    }
    const auto nearestSure = [&](const std::vector<BackendHit>& hits) {
        Nearest n;
        for (const BackendHit& h : hits) {
            if (unsure.count(h.slot)) continue;
            if (!n.found || h.distance < n.hit.distance || (h.distance == n.hit.distance && h.slot < n.hit.slot)) {
                n.hit = h;
            }
            n.found = true;
        }
        return n;
    };
    const Nearest sureP = nearestSure(allP);
    const Nearest sureB = nearestSure(allB);
    bool agree = sureP.found == sureB.found;
    if (agree && sureP.found) {
        const float gap = std::abs(sureP.hit.distance - sureB.hit.distance);
        if (sureP.hit.slot == sureB.hit.slot) {
            agree = gap <= std::max(kDistanceEps, kSurfaceEps / std::max(Slant(sureP.hit, q.direction), 1e-3f));
        } else {
            const BackendHit* bOnP = HitOn(allP, sureB.hit.slot);
            const BackendHit* pOnB = HitOn(allB, sureP.hit.slot);
            agree = gap <= 2 * kDistanceEps && bOnP && pOnB &&
                    std::abs(bOnP->distance - sureB.hit.distance) <= kDistanceEps &&
                    std::abs(pOnB->distance - sureP.hit.distance) <= kDistanceEps;
        }
    }
    if (agree) {
        ++tally.tolerated;
        return testing::AssertionSuccess();
    }
    auto out = testing::AssertionFailure();
    out << "ray from (" << q.origin.x << ", " << q.origin.y << ", " << q.origin.z << ") dir (" << q.direction.x << ", "
        << q.direction.y << ", " << q.direction.z << ") length " << q.length << " mask " << q.mask << ": ";
    for (const auto& [name, n] : {std::pair{"perception", p}, std::pair{"bullet", b}}) {
        out << name << " ";
        if (n.found) {
            out << "slot " << n.hit.slot << " at " << n.hit.distance << " normal (" << n.hit.normal.x << ", "
                << n.hit.normal.y << ", " << n.hit.normal.z << ") on " << Describe(scene.field.shapes[n.hit.slot]);
        } else {
            out << "nothing";
        }
        out << "; ";
    }
    return out;
}

// --- sphere overlaps -----------------------------------------------------------------

std::set<std::uint32_t> OverlapOf(PhysicsBackend& backend, const Field& field, glm::vec3 center, float radius,
                                  std::uint32_t mask) {
    std::vector<std::uint32_t> slots;
    backend.OverlapSphere(center, radius, MaskFilter(field, mask, nullptr), slots);
    const std::set<std::uint32_t> set(slots.begin(), slots.end());
    EXPECT_EQ(set.size(), slots.size()) << "a collider came twice";
    return set;
}

testing::AssertionResult SameOverlap(Scene& scene, glm::vec3 center, float radius, std::uint32_t mask, Tally& tally) {
    const auto p = OverlapOf(*scene.perception, scene.field, center, radius, mask);
    const auto b = OverlapOf(*scene.bullet, scene.field, center, radius, mask);
    ++tally.overlaps;
    tally.overlapHits += static_cast<int>(p.size());
    if (p == b) return testing::AssertionSuccess();
    // A collider counted by one side only must lie within kBoundaryEps of
    // the sphere's surface for both of them (a box, within its rounding).
    const auto pIn = OverlapOf(*scene.perception, scene.field, center, radius - kBoundaryEps, mask);
    const auto bIn = OverlapOf(*scene.bullet, scene.field, center, radius - kBoundaryEps, mask);
    const auto pInBox = OverlapOf(*scene.perception, scene.field, center, radius - kBoxRounding, mask);
    const auto bInBox = OverlapOf(*scene.bullet, scene.field, center, radius - kBoxRounding, mask);
    const auto pOut = OverlapOf(*scene.perception, scene.field, center, radius + kBoundaryEps, mask);
    const auto bOut = OverlapOf(*scene.bullet, scene.field, center, radius + kBoundaryEps, mask);
    const auto pOutBox = OverlapOf(*scene.perception, scene.field, center, radius + kBoxRounding, mask);
    const auto bOutBox = OverlapOf(*scene.bullet, scene.field, center, radius + kBoxRounding, mask);
    std::vector<std::uint32_t> differ;
    std::set_symmetric_difference(p.begin(), p.end(), b.begin(), b.end(), std::back_inserter(differ));
    for (const std::uint32_t slot : differ) {
        const bool box = scene.field.shapes[slot].kind == ShapeKind::Box;
        const bool inside = box ? pInBox.count(slot) || bInBox.count(slot) : pIn.count(slot) || bIn.count(slot);
        const bool outside =
            box ? !pOutBox.count(slot) || !bOutBox.count(slot) : !pOut.count(slot) || !bOut.count(slot);
        if (inside || outside) {
            return testing::AssertionFailure()
                   << "sphere at (" << center.x << ", " << center.y << ", " << center.z << ") r " << radius << ": slot "
                   << slot << " (" << Describe(scene.field.shapes[slot]) << ") found by "
                   << (p.count(slot) ? "perception" : "bullet") << " only (shrunk: " << pInBox.count(slot)
                   << bInBox.count(slot) << pIn.count(slot) << bIn.count(slot) << ", grown: " << pOut.count(slot)
                   << bOut.count(slot) << ")";
        }
    }
    ++tally.overlapTolerated;
    return testing::AssertionSuccess();
}

// --- trigger contacts ------------------------------------------------------------------

using PairSet = std::set<std::pair<std::uint32_t, std::uint32_t>>;

PairSet ContactsOf(PhysicsBackend& backend, const Field& field) {
    std::vector<std::uint32_t> triggers;
    for (std::uint32_t slot = 0; slot < field.shapes.size(); ++slot) {
        if (field.isLive[slot] && field.isTrigger[slot]) triggers.push_back(slot);
    }
    std::vector<SlotPair> pairs;
    backend.TriggerContacts(triggers, TriggerPairFilter(field), pairs);
    PairSet set;
    for (auto [a, b] : pairs) set.insert({std::min(a, b), std::max(a, b)});
    return set;
}

WorldShape Grown(WorldShape s, float by) {
    s.radius = std::max(s.radius + by, 0.0f);
    s.halfExtents = glm::max(s.halfExtents + glm::vec3(by), glm::vec3(0.0f));
    return s;
}

testing::AssertionResult SameContacts(Scene& scene, Tally& tally) {
    const PairSet p = ContactsOf(*scene.perception, scene.field);
    const PairSet b = ContactsOf(*scene.bullet, scene.field);
    ++tally.contactScenes;
    tally.contacts += static_cast<int>(p.size());
    if (p == b) return testing::AssertionSuccess();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> differ;
    std::set_symmetric_difference(p.begin(), p.end(), b.begin(), b.end(), std::back_inserter(differ));
    for (const auto& [x, y] : differ) {
        // Tolerated only for a pair that both sides see touch when grown a
        // hair and both see apart when shrunk a hair.
        const bool box = scene.field.shapes[x].kind == ShapeKind::Box || scene.field.shapes[y].kind == ShapeKind::Box;
        bool nearTouching = true;
        for (const float by : {box ? kBoxRounding : kBoundaryEps, box ? -kBoxRounding : -kBoundaryEps}) {
            for (auto* make : {&MakePerceptionBackend, &MakeBulletBackend}) {
                auto backend = make();
                backend->Insert(0, Grown(scene.field.shapes[x], by));
                backend->Insert(1, Grown(scene.field.shapes[y], by));
                const std::uint32_t trigger = 0;
                std::vector<SlotPair> pairs;
                Field two{{scene.field.shapes[x], scene.field.shapes[y]}, {1, 1}, {true, false}, {true, true}};
                backend->TriggerContacts(std::span(&trigger, 1), TriggerPairFilter(two), pairs);
                if (pairs.empty() == (by > 0)) nearTouching = false;
            }
        }
        if (!nearTouching) {
            return testing::AssertionFailure() << "pair " << x << " (" << Describe(scene.field.shapes[x]) << ") and "
                                               << y << " (" << Describe(scene.field.shapes[y]) << ") found by "
                                               << (p.count({x, y}) ? "perception" : "bullet") << " only";
        }
    }
    ++tally.contactsTolerated;
    return testing::AssertionSuccess();
}

// --- fans ------------------------------------------------------------------------------

// A fan is only a faster way to cast its rays: each ray's answer must be
// exactly what the single ray gives on the same backend.
testing::AssertionResult FanMatchesRays(PhysicsBackend& backend, const Field& field, glm::vec3 origin,
                                        const std::vector<glm::vec3>& directions, float length, std::uint32_t mask,
                                        bool isGrouped = false) {
    const MaskFilter filter(field, mask, &origin, isGrouped);
    std::vector<BackendHit> fan;
    std::vector<std::uint32_t> perRay;
    backend.RaycastFan(origin, directions, length, filter, fan, perRay);
    if (perRay.size() != directions.size()) return testing::AssertionFailure() << perRay.size() << " counts";
    std::size_t next = 0;
    for (std::size_t i = 0; i < directions.size(); ++i) {
        std::vector<BackendHit> single;
        backend.RaycastNearest(origin, directions[i], length, filter, single);
        std::set<std::pair<std::uint32_t, float>> a;
        std::set<std::pair<std::uint32_t, float>> b;
        for (const BackendHit& h : single) a.insert({h.slot, h.distance});
        for (std::uint32_t k = 0; k < perRay[i]; ++k, ++next) b.insert({fan[next].slot, fan[next].distance});
        if (a != b) {
            return testing::AssertionFailure()
                   << "ray " << i << ": " << a.size() << " hits alone, " << b.size() << " in the fan";
        }
    }
    if (next != fan.size()) return testing::AssertionFailure() << "counts do not add up to the hits";
    return testing::AssertionSuccess();
}

std::vector<glm::vec3> RandomFan(Dice& dice) {
    const glm::vec3 forward = dice.Direction();
    const float width = dice.Uniform(0.0f, 6.2832f);  // up to all the way round
    const int count = dice.Int(1, 30);
    const glm::vec3 up = dice.Chance(0.7f) ? glm::vec3(0, 1, 0) : dice.Direction();
    std::vector<glm::vec3> out;
    for (int k = 0; k < count; ++k) {
        const float t = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.5f;
        out.push_back(glm::normalize(glm::angleAxis(width * (t - 0.5f), up) * forward));
    }
    return out;
}

// --- the runs ----------------------------------------------------------------------------

constexpr int kScenes = 2000;

TEST(PhysicsBackendEquivalence, RandomScenesGiveTheSameAnswers) {
    Tally tally;
    for (int seed = 1; seed <= kScenes; ++seed) {
        Dice dice(static_cast<std::uint32_t>(seed));
        Scene scene(dice);
        for (int i = 0; i < 20; ++i) {
            const RayQuery q = RandomRay(dice, scene.field);
            ASSERT_TRUE(SameNearest(scene, q, tally)) << "seed " << seed;
        }
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 center{dice.Uniform(-7, 7), dice.Uniform(-1, 1.5f), dice.Uniform(-7, 7)};
            const float radius = dice.Chance(0.1f) ? 0.0f : dice.Uniform(0.05f, 4);
            const std::uint32_t mask = dice.Chance(0.3f) ? 0xFu : static_cast<std::uint32_t>(dice.Int(1, 15));
            ASSERT_TRUE(SameOverlap(scene, center, radius, mask, tally)) << "seed " << seed;
        }
        ASSERT_TRUE(SameContacts(scene, tally)) << "seed " << seed;
        for (int i = 0; i < 3; ++i) {
            const RayQuery q = RandomRay(dice, scene.field);
            const std::vector<glm::vec3> fan = RandomFan(dice);
            for (auto* backend : {scene.perception.get(), scene.bullet.get()}) {
                ASSERT_TRUE(FanMatchesRays(*backend, scene.field, q.origin, fan, q.length, q.mask)) << "seed " << seed;
            }
        }
    }
    // The comparison means little if most queries find nothing or need the
    // tolerance. A tenth of the rays are cast tangent on purpose, and those
    // are most of the tolerated ones, with hits on box edges.
    EXPECT_GT(tally.hits, tally.rays / 5);
    EXPECT_LT(tally.tolerated, tally.rays / 20);
    EXPECT_GT(tally.overlapHits, tally.overlaps);
    EXPECT_LT(tally.overlapTolerated, tally.overlaps / 100);
    EXPECT_GT(tally.contacts, kScenes);
    EXPECT_LT(tally.contactsTolerated, tally.contactScenes / 20);
    std::printf(
        "rays %d (hits %d, tolerated %d); overlaps %d (found %d, tolerated %d); contact scenes %d (pairs %d, tolerated "
        "%d)\n",
        tally.rays, tally.hits, tally.tolerated, tally.overlaps, tally.overlapHits, tally.overlapTolerated,
        tally.contactScenes, tally.contacts, tally.contactsTolerated);
}

// Groups of shapes far from the origin, together wider than the grid's
// window, and one past where the grid keeps cells at all, so that some
// colliders sit in the list every query looks at; a unit walks from group to
// group. Bullet rounds too coarsely out past the grid to compare with there,
// so that group is held to fans giving what single rays give.
TEST(PhysicsBackendEquivalence, CollidersFarApartGiveTheSameAnswers) {
    const glm::vec3 places[] = {{0, 0, 0}, {300, 0, -250}, {-1500, 0, 1200}, {4500, 0, 0}};
    const auto isPastTheGrid = [](glm::vec3 at) { return at.x > 4096; };
    Tally tally;
    for (int seed = 1; seed <= 300; ++seed) {
        Dice dice(static_cast<std::uint32_t>(seed));
        Scene scene(dice);
        const auto place = [&] { return places[dice.Int(0, static_cast<int>(std::size(places)) - 1)]; };
        for (int i = 0; i < 12; ++i) {
            WorldShape shape = RandomShape(dice);
            shape.center += place();
            const auto slot = static_cast<std::uint32_t>(scene.field.shapes.size());
            scene.field.shapes.push_back(shape);
            scene.field.layers.push_back(1u << dice.Int(0, 3));
            scene.field.isTrigger.push_back(false);
            scene.field.isLive.push_back(true);
            for (auto* backend : {scene.perception.get(), scene.bullet.get()}) backend->Insert(slot, shape);
        }
        const auto walker = static_cast<std::uint32_t>(dice.Int(0, static_cast<int>(scene.field.shapes.size()) - 1));
        for (int step = 0; step < 2; ++step) {
            for (int i = 0; i < 6; ++i) {
                const glm::vec3 at = place();
                RayQuery q{at + glm::vec3(dice.Uniform(-8, 8), dice.Uniform(-1, 1.5f), dice.Uniform(-8, 8)),
                           dice.Direction(), dice.Uniform(0.5f, 20), dice.Chance(0.3f) ? 0xFu : 1u << dice.Int(0, 3)};
                // Mostly aimed at a shape of the group, so that most rays meet something.
                std::vector<glm::vec3> near;
                for (const WorldShape& shape : scene.field.shapes) {
                    if (glm::length(shape.center - q.origin) < 15) near.push_back(shape.center);
                }
                if (!near.empty() && dice.Chance(0.7f)) {
                    const glm::vec3 target =
                        near[static_cast<std::size_t>(dice.Int(0, static_cast<int>(near.size()) - 1))];
                    q.direction = glm::normalize(target - q.origin + glm::vec3(1e-3f));
                }
                if (!isPastTheGrid(at)) {
                    ASSERT_TRUE(SameNearest(scene, q, tally)) << "seed " << seed;
                }
                const std::vector<glm::vec3> fan = RandomFan(dice);
                for (auto* backend : {scene.perception.get(), scene.bullet.get()}) {
                    ASSERT_TRUE(FanMatchesRays(*backend, scene.field, q.origin, fan, q.length, q.mask))
                        << "seed " << seed;
                }
                const glm::vec3 center =
                    at + glm::vec3(dice.Uniform(-7, 7), dice.Uniform(-1, 1.5f), dice.Uniform(-7, 7));
                const float radius = dice.Uniform(0.05f, 4);
                if (!isPastTheGrid(at)) {
                    ASSERT_TRUE(SameOverlap(scene, center, radius, 0xFu, tally)) << "seed " << seed;
                }
            }
            if (!scene.field.isLive[walker]) break;
            WorldShape& moved = scene.field.shapes[walker];
            moved.center = place() + glm::vec3(dice.Uniform(-6, 6), dice.Uniform(-1, 1.5f), dice.Uniform(-6, 6));
            for (auto* backend : {scene.perception.get(), scene.bullet.get()}) backend->Update(walker, moved);
        }
    }
    EXPECT_GT(tally.hits, tally.rays / 10);
}

// --- fans at the edge -------------------------------------------------------------------

// A shape set to pass a ray at `gap` from its surface (negative: cut into),
// `along` the ray from the origin: what rounding in a fan's quick tests, at
// a wedge edge or round a thin shape, could drop.
WorldShape Grazing(Dice& dice, glm::vec3 origin, glm::vec3 direction, float along, float gap) {
    const auto across = [&](glm::vec3 axis) {
        glm::vec3 side = glm::cross(direction, axis);
        while (glm::length(side) < 0.1f) side = glm::cross(direction, dice.Direction());
        return glm::normalize(side);
    };
    const glm::vec3 at = origin + direction * along;
    WorldShape s;
    switch (dice.Int(0, 2)) {
        case 0: {
            s.kind = ShapeKind::Sphere;
            s.radius = dice.Chance(0.3f) ? dice.Uniform(0.005f, 0.05f) : dice.Uniform(0.1f, 1.2f);
            s.center = at + across(dice.Direction()) * (s.radius + gap);
            break;
        }
        case 1: {
            // Upright as units stand, turned about the vertical as they turn, or any way.
            s.kind = ShapeKind::Capsule;
            s.radius = dice.Chance(0.3f) ? dice.Uniform(0.005f, 0.05f) : dice.Uniform(0.1f, 0.7f);
            s.halfSegment = dice.Uniform(0.05f, 1.2f);
            s.rotation = dice.Int(0, 2) == 0
                             ? glm::quat(1, 0, 0, 0)
                             : (dice.Chance(0.5f) ? glm::angleAxis(dice.Uniform(0, 6.2832f), glm::vec3(0, 1, 0))
                                                  : glm::angleAxis(dice.Uniform(0, 6.2832f), dice.Direction()));
            const glm::vec3 axis = s.rotation * glm::vec3(0, 1, 0);
            // The side passes the ray where the axis is nearest it, somewhere along the segment.
            s.center = at + across(axis) * (s.radius + gap) + axis * dice.Uniform(-0.8f, 0.8f) * s.halfSegment;
            break;
        }
        default: {
            // A face parallel to the ray.
            s.kind = ShapeKind::Box;
            s.halfExtents = {dice.Uniform(0.01f, 1.2f), dice.Uniform(0.1f, 1.2f), dice.Uniform(0.1f, 1.2f)};
            const glm::vec3 side = across(dice.Direction());
            const glm::vec3 x(1, 0, 0);
            const glm::vec3 turn = glm::cross(x, side);
            s.rotation =
                glm::length(turn) < 1e-6f
                    ? (glm::dot(x, side) > 0 ? glm::quat(1, 0, 0, 0) : glm::angleAxis(3.14159265f, glm::vec3(0, 0, 1)))
                    : glm::angleAxis(std::acos(std::clamp(glm::dot(x, side), -1.0f, 1.0f)), glm::normalize(turn));
            s.center = at + side * (s.halfExtents.x + gap);
            break;
        }
    }
    return s;
}

TEST(PhysicsBackendEquivalence, FansGiveWhatSingleRaysGiveAtTheirEdges) {
    constexpr float kGaps[] = {0.0f, 1e-7f, -1e-7f, 1e-6f, -1e-6f, 1e-5f, -1e-5f, 1e-4f, -1e-4f, 1e-3f, -1e-3f};
    int rays = 0;
    int hits = 0;
    for (int seed = 1; seed <= 1500; ++seed) {
        Dice dice(static_cast<std::uint32_t>(seed));
        const glm::vec3 origin{dice.Uniform(-8, 8), dice.Uniform(-1, 1.5f), dice.Uniform(-8, 8)};
        const float length = dice.Chance(0.1f) ? 1.0e4f : dice.Uniform(0.5f, 20);
        std::vector<glm::vec3> fan = RandomFan(dice);
        const auto turnAll = [&fan](glm::vec3 forward, glm::vec3 up, float width) {
            for (std::size_t k = 0; k < fan.size(); ++k) {
                const float t = fan.size() > 1 ? static_cast<float>(k) / static_cast<float>(fan.size() - 1) : 0.5f;
                fan[k] = glm::normalize(glm::angleAxis(width * (t - 0.5f), up) * forward);
            }
        };
        switch (dice.Int(0, 2)) {
            case 0:  // a fan a hair wide
                turnAll(fan.front(), glm::normalize(glm::cross(fan.front(), dice.Direction())),
                        dice.Uniform(1e-6f, 1e-2f));
                break;
            case 1: {  // level, as units search, so that upright capsules take their own test
                glm::vec3 forward = dice.Direction();
                forward.y = 0.0f;
                if (glm::length(forward) < 0.1f) forward = {0, 0, 1};
                turnAll(glm::normalize(forward), glm::vec3(0, 1, 0), dice.Uniform(0.0f, 2.1f));
                break;
            }
            default:
                break;
        }
        Field field;
        auto perception = MakePerceptionBackend();
        // Half the scenes tell the backend each collider's layer, as the world does.
        const bool isToldLayers = dice.Chance(0.5f);
        const auto add = [&](const WorldShape& shape) {
            const auto slot = static_cast<std::uint32_t>(field.shapes.size());
            field.shapes.push_back(shape);
            field.layers.push_back(1u << dice.Int(0, 1));
            field.isTrigger.push_back(false);
            field.isLive.push_back(true);
            perception->Insert(slot, shape);
            if (isToldLayers) perception->SetGroups(slot, field.layers[slot]);
        };
        const auto graze = [&] {
            // Mostly the wedge's edge rays.
            const std::size_t k = dice.Chance(0.7f)
                                      ? (dice.Chance(0.5f) ? 0 : fan.size() - 1)
                                      : static_cast<std::size_t>(dice.Int(0, static_cast<int>(fan.size()) - 1));
            const float along = std::min(length, 20.0f) * dice.Uniform(0.05f, 1.1f);
            return Grazing(dice, origin, fan[k], along, kGaps[dice.Int(0, std::size(kGaps) - 1)]);
        };
        const int grazing = dice.Int(1, 4);
        for (int i = 0; i < grazing; ++i) add(graze());
        for (int i = dice.Int(0, 10); i > 0; --i) add(RandomShape(dice));
        const std::uint32_t mask = dice.Chance(0.5f) ? 0x3u : 1u << dice.Int(0, 1);
        // A filter that names the layers it looks for must change nothing but the speed.
        const auto sameAnswers = [&](const char* step) {
            for (const bool isGrouped : {false, true}) {
                if (isGrouped && !isToldLayers) continue;
                if (auto r = FanMatchesRays(*perception, field, origin, fan, length, mask, isGrouped); !r) {
                    return r << " (" << step << (isGrouped ? ", by layer)" : ")");
                }
            }
            if (!isToldLayers) return testing::AssertionSuccess();
            for (std::size_t k = 0; k < fan.size(); ++k) {
                std::set<std::pair<std::uint32_t, float>> byLayer;
                std::set<std::pair<std::uint32_t, float>> all;
                for (auto [isGrouped, into] : {std::pair{true, &byLayer}, std::pair{false, &all}}) {
                    std::vector<BackendHit> found;
                    perception->RaycastNearest(origin, fan[k], length, MaskFilter(field, mask, &origin, isGrouped),
                                               found);
                    for (const BackendHit& h : found) into->insert({h.slot, h.distance});
                }
                if (byLayer != all) {
                    return testing::AssertionFailure() << "ray " << k << ": " << byLayer.size() << " hits by layer, "
                                                       << all.size() << " by filter alone (" << step << ")";
                }
            }
            return testing::AssertionSuccess();
        };
        ASSERT_TRUE(sameAnswers("as built")) << "seed " << seed;
        // Moved between two fans, as a unit that walks between two searches.
        const auto moved = static_cast<std::uint32_t>(dice.Int(0, grazing - 1));
        field.shapes[moved] = graze();
        perception->Update(moved, field.shapes[moved]);
        ASSERT_TRUE(sameAnswers("moved")) << "seed " << seed;
        // A grazed collider changing layer between two fans.
        const auto changed = static_cast<std::uint32_t>(dice.Int(0, grazing - 1));
        field.layers[changed] ^= 0x3u;
        if (isToldLayers) perception->SetGroups(changed, field.layers[changed]);
        ASSERT_TRUE(sameAnswers("layer changed")) << "seed " << seed;
        for (const glm::vec3 d : fan) {
            std::vector<BackendHit> single;
            perception->RaycastNearest(origin, d, length, MaskFilter(field, mask, &origin), single);
            ++rays;
            if (!single.empty()) ++hits;
        }
    }
    // Most fans meet something, so the comparison is not of empty answers.
    EXPECT_GT(hits, rays / 4);
}

}  // namespace
}  // namespace gw
