// The game's physics backend: colliders in a grid of ground cells, quick padded-box tests, exact shape tests.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/physics/cell_grid.h"
#include "platform/physics/physics_backend.h"
#include "platform/physics/shape_tests.h"

namespace gw {
namespace {

// Bounds are widened this much before they pick cells, so rounding in a
// shape's bounds or a ray's cell walk never loses a collider at a cell edge.
constexpr float kCellMargin = 2.0e-3f;
// Colliders farther out than this, or covering more cells than
// kMaxCellsEach, are kept in a list every query looks at.
constexpr float kGridReach = 4096.0f;
constexpr std::int64_t kMaxCellsEach = 256;
// A ray's quick tests divide by its direction; along an axis this stands in
// for 1 / 0, big enough to put any box off the axis out of reach and finite,
// so that a ray in the plane of a face never makes 0 * infinity.
constexpr float kHuge = 1.0e30f;
constexpr float kMiss = INFINITY;
// Slack, in radians, added to a fan's wedge, and per unit of distance to the
// quick tests that rule a collider out of it.
constexpr float kWedgeSlack = 1.0e-5f;

// How far the quick tests' boxes reach past a shape's bounds, so that their
// rounding never drops a ray the exact test counts: well beyond the exact
// tests' own rounding near a tangent, which grows with the shape's size, and
// beyond the rounding of coordinates far from the origin.
float PadFor(const SolidShape& s) {
    const glm::vec3 c = glm::abs(s.center);
    return 1.0e-3f * (1.0f + s.boundingRadius) + 1.0e-5f * std::max({c.x, c.y, c.z});
}

// Four floats in one register, by GCC's and Clang's vector extensions: the
// box test takes four boxes at once, and a ray's three divisions are one.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

Float4 Load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// As std::min and std::max, lane by lane, NaN included.
Float4 Min4(Float4 a, Float4 b) { return b < a ? b : a; }
Float4 Max4(Float4 a, Float4 b) { return a < b ? b : a; }

glm::vec3 InverseOf(glm::vec3 d) {
    const Float4 v = {d.x, d.y, d.z, 1.0f};
    const Float4 inverse = (v < 1.0e-30f && v > -1.0e-30f) ? Float4{kHuge, kHuge, kHuge, kHuge} : 1.0f / v;
    return {inverse[0], inverse[1], inverse[2]};
}

// The stretch of a ray from the origin, with these inverse direction
// components, inside a box given relative to the origin, clipped to
// [0, maxDistance]: it misses where enter > exit. Every quick ray test goes
// through here and EntryFrom, so a fan and a single ray decide alike.
inline void Span(float lowX, float lowY, float lowZ, float highX, float highY, float highZ, glm::vec3 inv,
                 float maxDistance, float& enter, float& exit) {
    const float ax = lowX * inv.x;
    const float bx = highX * inv.x;
    const float ay = lowY * inv.y;
    const float by = highY * inv.y;
    const float az = lowZ * inv.z;
    const float bz = highZ * inv.z;
    enter = std::max(std::max(std::min(ax, bx), std::min(ay, by)), std::max(std::min(az, bz), 0.0f));
    exit = std::min(std::min(std::max(ax, bx), std::max(ay, by)), std::min(std::max(az, bz), maxDistance));
}

// Where the ray enters the box, or kMiss. NaN bounds give 0, leaving it to the exact test.
inline float EntryFrom(float enter, float exit) { return enter > exit ? kMiss : (enter >= 0.0f ? enter : 0.0f); }

// EntryFrom Span for four boxes by field at once, lane by lane the same
// steps; and, as bits, those entered no farther than `limit`.
unsigned BlockEntries(const float* lowX, const float* lowY, const float* lowZ, const float* highX, const float* highY,
                      const float* highZ, glm::vec3 inv, float maxDistance, float limit, float* entries) {
    const Float4 ax = Load4(lowX) * inv.x;
    const Float4 bx = Load4(highX) * inv.x;
    const Float4 ay = Load4(lowY) * inv.y;
    const Float4 by = Load4(highY) * inv.y;
    const Float4 az = Load4(lowZ) * inv.z;
    const Float4 bz = Load4(highZ) * inv.z;
    const Float4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    const Float4 reach{maxDistance, maxDistance, maxDistance, maxDistance};
    const Float4 miss{kMiss, kMiss, kMiss, kMiss};
    const Float4 enter = Max4(Max4(Min4(ax, bx), Min4(ay, by)), Max4(Min4(az, bz), zero));
    const Float4 exit = Min4(Min4(Max4(ax, bx), Max4(ay, by)), Min4(Max4(az, bz), reach));
    const Float4 entry = enter > exit ? miss : (enter >= zero ? enter : zero);
    std::memcpy(entries, &entry, sizeof entry);
    const Int4 near = entry <= limit;
    return static_cast<unsigned>((near[0] & 1) | (near[1] & 2) | (near[2] & 4) | (near[3] & 8));
}

CellRange CellsOf(glm::vec3 low, glm::vec3 high) {
    if (!(low.x <= high.x && low.z <= high.z)) return {};  // NaN too
    const auto cell = [](float v) { return CellGrid::CellOf(std::clamp(v, -kGridReach, kGridReach)); };
    return {cell(low.x), cell(low.z), cell(high.x), cell(high.z)};
}

// The hits nearest a ray's origin, kept at the end of `out`: every one at
// that distance when several tie exactly. Which come first does not matter.
class NearestHits {
public:
    explicit NearestHits(std::vector<BackendHit>& out, float maxDistance)
        : out_(out), first_(out.size()), best_(maxDistance) {}

    bool found() const { return found_; }
    float best() const { return best_; }
    std::size_t count() const { return out_.size() - first_; }

    void Offer(const BackendHit& hit) {
        if (found_ && hit.distance > best_) return;
        if (found_ && hit.distance < best_) out_.resize(first_);
        found_ = true;
        best_ = hit.distance;
        out_.push_back(hit);
    }

private:
    std::vector<BackendHit>& out_;
    std::size_t first_;
    float best_;
    bool found_ = false;
};

// A cone round a fan's middle direction that holds every ray of it, as the
// cosine and sine of its half-angle; none for fans a hair wide or wider than
// half a turn, where its bounds do as well.
struct Wedge {
    glm::vec3 middle{0.0f};
    float cosHalf = -1.0f;
    float sinHalf = 0.0f;
    bool isCone = false;

    static Wedge Of(std::span<const glm::vec3> directions, glm::vec3 sum) {
        Wedge w;
        const float sumLength = glm::length(sum);
        if (!(sumLength > 1.0e-3f)) return w;
        w.middle = sum / sumLength;
        // The widest ray by cosine, and its sine from the cross product, which
        // is exact where a cosine near 1 is blunt.
        glm::vec3 widest = w.middle;
        float c = 1.0f;
        for (const glm::vec3 d : directions) {
            const float dc = glm::dot(d, w.middle);
            if (dc < c) {
                c = dc;
                widest = d;
            }
        }
        const float s = glm::length(glm::cross(widest, w.middle));
        if (!(c > 0.0f && s > 1.0e-4f)) return w;
        // Cosines a few roundings apart can pick a ray up to 4e-7 / s narrower than the widest.
        const float slack = kWedgeSlack + 4.0e-7f / s;
        const float cosSlack = std::cos(slack);
        const float sinSlack = std::sin(slack);
        w.cosHalf = c * cosSlack - s * sinSlack;
        w.sinHalf = s * cosSlack + c * sinSlack;
        w.isCone = true;
        return w;
    }

    // True only when a ball this far from the origin clears the cone. The
    // distance to the cone's edge line in the plane through its axis and the
    // ball is never more than the distance to the cone itself.
    bool Clears(glm::vec3 offset, float radius) const {
        const float along = glm::dot(offset, middle);
        const float across = glm::length(offset - middle * along);
        return across * cosHalf - along * sinHalf > radius + kWedgeSlack * (std::abs(along) + across);
    }
};

class PerceptionBackend final : public PhysicsBackend {
public:
    void Reserve(std::uint32_t slots) override {
        bodies_.reserve(slots);
        probes_.reserve(slots);
        groups_.reserve(slots);
        marks_.reserve(slots);
        fan_.Reserve(bodies_.capacity());
    }
    void Insert(std::uint32_t slot, const WorldShape& shape) override {
        if (slot >= bodies_.size()) {
            bodies_.resize(slot + 1);
            probes_.resize(slot + 1);
            groups_.resize(slot + 1, SlotFilter::kAllGroups);
            marks_.resize(slot + 1, 0);
            // A fan gathers at most every collider: its lists get that room as the world grows, not mid-fight.
            fan_.Reserve(bodies_.capacity());
        }
        bodies_[slot] = Body{SolidShape::From(shape), {}, 0, false, true};
        probes_[slot] = Probe::Of(bodies_[slot].shape);
        groups_[slot] = SlotFilter::kAllGroups;
        Place(slot);
    }

    void Update(std::uint32_t slot, const WorldShape& shape) override {
        Body& body = bodies_[slot];
        body.shape = SolidShape::From(shape);
        probes_[slot] = Probe::Of(body.shape);
        CellRange cells;
        const bool fits = CellsFor(probes_[slot], cells);
        if (body.isLarge ? !fits : fits && cells == body.cells) return;
        Unplace(slot);
        Place(slot);
    }

    void Erase(std::uint32_t slot) override {
        Unplace(slot);
        bodies_[slot].isUsed = false;
    }

    void SetGroups(std::uint32_t slot, std::uint32_t groups) override {
        if (groups_[slot] == groups) return;
        const bool isUsed = bodies_[slot].isUsed;
        if (isUsed) Unplace(slot);
        groups_[slot] = groups;
        if (isUsed) Place(slot);
    }

    void OverlapSphere(glm::vec3 center, float radius, const SlotFilter& filter,
                       std::vector<std::uint32_t>& out) override {
        const std::uint32_t groups = filter.Groups();
        const std::uint32_t mark = NextMark();
        const auto visit = [&](std::uint32_t slot) {
            if (marks_[slot] == mark) return;
            marks_[slot] = mark;
            const SolidShape& shape = bodies_[slot].shape;
            const glm::vec3 nearest = glm::clamp(center, shape.boundsMin, shape.boundsMax);
            const glm::vec3 offset = nearest - center;
            if (glm::dot(offset, offset) > radius * radius) return;
            if (SphereTouches(shape, center, radius) && filter.Accepts(slot)) out.push_back(slot);
        };
        ForEachIn(center - glm::vec3(radius), center + glm::vec3(radius), groups, visit);
    }

    void Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SlotFilter& filter,
                 std::vector<BackendHit>& out) override {
        const glm::vec3 inv = InverseOf(direction);
        const auto visit = [&](std::uint32_t slot) {
            if (EntryOf(slot, origin, inv, maxDistance) == kMiss || !filter.Accepts(slot)) return;
            BackendHit hit;
            if (Exact(slot, origin, direction, maxDistance, hit)) out.push_back(hit);
        };
        WalkRay(origin, direction, maxDistance, filter.Groups(), visit, [](float) { return false; });
    }

    // Each collider's exact test runs with the whole ray's reach, and only
    // then is its distance held against the best so far: the answer does
    // not depend on the order colliders come in, so a fan's rays, which meet
    // them in another order, give exactly the same.
    void RaycastNearest(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SlotFilter& filter,
                        std::vector<BackendHit>& out) override {
        const glm::vec3 inv = InverseOf(direction);
        NearestHits nearest(out, maxDistance);
        const auto visit = [&](std::uint32_t slot) {
            const float entry = EntryOf(slot, origin, inv, maxDistance);
            if (entry == kMiss || (nearest.found() && entry > nearest.best()) || !filter.Accepts(slot)) return;
            BackendHit hit;
            if (Exact(slot, origin, direction, maxDistance, hit)) nearest.Offer(hit);
        };
        // Nothing in a later cell can be nearer than a hit before that cell starts.
        WalkRay(origin, direction, maxDistance, filter.Groups(), visit,
                [&](float cellExit) { return nearest.found() && nearest.best() < cellExit; });
    }

    // One gather for the whole fan: the colliders under its bounds, within
    // reach and inside its wedge, their padded boxes laid out by field,
    // roughly nearest first. Then each ray takes those its box test lets
    // through until the rest lie beyond its hit; the filter is asked only
    // about those, once a fan.
    void RaycastFan(glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance,
                    const SlotFilter& filter, std::vector<BackendHit>& out,
                    std::vector<std::uint32_t>& perRay) override {
        // The rays' far ends bound the fan, worked out four lanes at once: the same steps as glm's min and max.
        const Float4 from = {origin.x, origin.y, origin.z, 0.0f};
        Float4 low4 = from;
        Float4 high4 = from;
        Float4 sum4 = {0.0f, 0.0f, 0.0f, 0.0f};
        for (const glm::vec3 direction : directions) {
            const Float4 d = {direction.x, direction.y, direction.z, 0.0f};
            const Float4 end = from + d * maxDistance;
            low4 = Min4(low4, end);
            high4 = Max4(high4, end);
            sum4 += d;
        }
        const glm::vec3 low{low4[0], low4[1], low4[2]};
        const glm::vec3 high{high4[0], high4[1], high4[2]};
        const glm::vec3 sum{sum4[0], sum4[1], sum4[2]};
        // Worked out at the first collider within reach: many fans have none.
        Wedge wedge;
        bool isWedgeKnown = false;
        const float reach = maxDistance + 1.0e-5f * (1.0f + maxDistance);
        const std::uint32_t groups = filter.Groups();
        const std::uint32_t mark = NextMark();
        fan_.Clear();
        ForEachIn(low, high, groups, [&](std::uint32_t slot) {
            if (marks_[slot] == mark) return;
            marks_[slot] = mark;
            const Probe& probe = probes_[slot];
            const glm::vec3 nearest = glm::clamp(origin, probe.low, probe.high) - origin;
            if (glm::dot(nearest, nearest) > reach * reach) return;
            if (!isWedgeKnown) {
                wedge = Wedge::Of(directions, sum);
                isWedgeKnown = true;
            }
            if (wedge.isCone && wedge.Clears(probe.middle - origin, probe.reach)) return;
            fan_.Add(slot, probe.low - origin, probe.high - origin, glm::dot(nearest, nearest));
        });
        if (fan_.count() == 0) {
            perRay.insert(perRay.end(), directions.size(), 0);
            return;
        }

        fan_.Lay(maxDistance);
        const std::size_t blocks = fan_.beyond2.size();
        for (const glm::vec3 d : directions) {
            const glm::vec3 inv = InverseOf(d);
            NearestHits nearest(out, maxDistance);
            float limit = maxDistance;
            for (std::size_t block = 0; block < blocks; ++block) {
                // The boxes come roughly nearest first: none from here on can hold a hit nearer than this one.
                if (nearest.found() && fan_.beyond2[block] > limit * limit * (1.0f + 1.0e-4f)) break;
                // The boxes of the block the ray enters, as bits: the few there are come one by one.
                float entries[FanCandidates::kBlock];
                for (unsigned entered = fan_.Enter(block, inv, maxDistance, limit, entries); entered != 0;
                     entered &= entered - 1) {
                    const auto j = static_cast<std::size_t>(std::countr_zero(entered));
                    if (!(entries[j] <= limit)) continue;  // beyond a hit found since
                    const std::size_t i = block * FanCandidates::kBlock + j;
                    if (!fan_.Accepted(i, filter)) continue;
                    BackendHit hit;
                    if (!Exact(fan_.slot[i], origin, d, maxDistance, hit)) continue;
                    nearest.Offer(hit);
                    limit = nearest.best();
                }
            }
            perRay.push_back(static_cast<std::uint32_t>(nearest.count()));
        }
    }

    void TriggerContacts(std::span<const std::uint32_t> triggers, const PairFilter& filter,
                         std::vector<SlotPair>& out) override {
        for (const std::uint32_t trigger : triggers) {
            const std::uint32_t mark = NextMark();
            marks_[trigger] = mark;
            const SolidShape& shape = bodies_[trigger].shape;
            const auto visit = [&](std::uint32_t slot) {
                if (marks_[slot] == mark) return;
                marks_[slot] = mark;
                const SolidShape& other = bodies_[slot].shape;
                if (glm::any(glm::lessThan(other.boundsMax, shape.boundsMin)) ||
                    glm::any(glm::lessThan(shape.boundsMax, other.boundsMin))) {
                    return;
                }
                if (Penetrate(shape, other) && filter.Accepts(trigger, slot)) out.emplace_back(trigger, slot);
            };
            ForEachIn(shape.boundsMin, shape.boundsMax, SlotFilter::kAllGroups, visit);
        }
    }

private:
    struct Body {
        SolidShape shape;
        CellRange cells;
        std::uint32_t grid = 0;  // in grids_, unless large
        bool isLarge = false;    // in large_, not in a grid
        bool isUsed = false;
    };

    // What the quick ray tests read, worked out when the shape changes rather
    // than per query, and kept apart from the shapes so that it stays in cache.
    struct Probe {
        glm::vec3 low{0.0f};  // the shape's bounds, padded
        glm::vec3 high{0.0f};
        glm::vec3 middle{0.0f};  // their centre
        float reach = 0.0f;      // from the centre to a corner

        static Probe Of(const SolidShape& shape) {
            const float pad = PadFor(shape);
            Probe p;
            p.low = shape.boundsMin - glm::vec3(pad);
            p.high = shape.boundsMax + glm::vec3(pad);
            p.middle = (p.low + p.high) * 0.5f;
            p.reach = glm::length(p.high - p.low) * 0.5f * (1.0f + 1.0e-5f);
            return p;
        }
    };

    // A fan's gathered colliders, roughly nearest first, by field in blocks
    // of four so that the box test runs down arrays.
    struct FanCandidates {
        static constexpr std::size_t kBlock = 4;
        // Sorted by distance in this many steps over the fan's reach: close
        // enough for the rays to stop early, and no comparisons to mispredict.
        static constexpr std::size_t kBins = 32;

        struct Gathered {
            float near2 = 0.0f;  // squared distance from the origin to the padded box
            std::uint32_t slot = 0;
            glm::vec3 low{0.0f};
            glm::vec3 high{0.0f};
        };
        std::vector<Gathered> gathered;
        std::vector<Gathered> sorted;
        std::vector<std::uint32_t> bins;  // by gathered: its step of distance

        enum class Verdict : std::uint8_t { Unasked, Yes, No };
        std::vector<std::uint32_t> slot;                           // padding: never read
        std::vector<Verdict> verdicts;                             // the filter's, by slot
        std::vector<float> lowX, lowY, lowZ, highX, highY, highZ;  // padded box, from the origin
        std::vector<float> beyond2;  // by block: the nearest box in it or any later one, squared

        void Clear() { gathered.clear(); }
        void Reserve(std::size_t colliders) {
            if (gathered.capacity() >= colliders) return;
            const std::size_t padded = (colliders + kBlock - 1) / kBlock * kBlock;
            gathered.reserve(colliders);
            sorted.reserve(colliders);
            bins.reserve(colliders);
            for (auto* v : {&lowX, &lowY, &lowZ, &highX, &highY, &highZ}) v->reserve(padded);
            slot.reserve(padded);
            verdicts.reserve(padded);
            beyond2.reserve(padded / kBlock);
        }
        std::size_t count() const { return gathered.size(); }
        void Add(std::uint32_t s, glm::vec3 low, glm::vec3 high, float near2) {
            // NaN bounds sort first, where nothing is passed over for them.
            gathered.push_back({near2 >= 0.0f ? near2 : 0.0f, s, low, high});
        }
        // Sorts what was gathered by steps of distance and lays it out, filled
        // up to whole blocks with boxes no ray reaches.
        void Lay(float reach) {
            const std::size_t count = gathered.size();
            if (count <= kBlock) {
                sorted = gathered;  // one block: its order does not matter
            } else {
                SortByDistance(reach);
            }
            const std::size_t padded = (count + kBlock - 1) / kBlock * kBlock;
            for (auto* v : {&lowX, &lowY, &lowZ, &highX, &highY, &highZ}) v->assign(padded, 1.0e30f);
            slot.assign(padded, 0);
            verdicts.assign(padded, Verdict::Unasked);
            beyond2.assign(padded / kBlock, 0.0f);
            float nearest2 = INFINITY;
            for (std::size_t i = count; i-- > 0;) {
                const Gathered& g = sorted[i];
                slot[i] = g.slot;
                lowX[i] = g.low.x;
                lowY[i] = g.low.y;
                lowZ[i] = g.low.z;
                highX[i] = g.high.x;
                highY[i] = g.high.y;
                highZ[i] = g.high.z;
                nearest2 = std::min(nearest2, g.near2);
                beyond2[i / kBlock] = nearest2;
            }
        }
        // Counted into steps of distance, then laid out step by step.
        void SortByDistance(float reach) {
            const std::size_t count = gathered.size();
            const float perStep = static_cast<float>(kBins) / std::max(reach, 1.0e-6f);
            std::uint32_t starts[kBins + 1] = {};
            bins.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                const float step = std::sqrt(gathered[i].near2) * perStep;
                bins[i] = step < static_cast<float>(kBins - 1) ? static_cast<std::uint32_t>(step) : kBins - 1;
                ++starts[bins[i] + 1];
            }
            for (std::size_t b = 0; b < kBins; ++b) starts[b + 1] += starts[b];
            sorted.resize(count);
            for (std::size_t i = 0; i < count; ++i) sorted[starts[bins[i]]++] = gathered[i];
        }
        // Whether the filter takes laid-out box i, asked the first time only.
        bool Accepted(std::size_t i, const SlotFilter& filter) {
            if (verdicts[i] == Verdict::Unasked) verdicts[i] = filter.Accepts(slot[i]) ? Verdict::Yes : Verdict::No;
            return verdicts[i] == Verdict::Yes;
        }
        // Where one ray enters each box of a block, or kMiss, and as bits those no farther than `limit`.
        unsigned Enter(std::size_t block, glm::vec3 inv, float maxDistance, float limit, float* entries) const {
            const std::size_t i = block * kBlock;
            return BlockEntries(&lowX[i], &lowY[i], &lowZ[i], &highX[i], &highY[i], &highZ[i], inv, maxDistance, limit,
                                entries);
        }
    };

    // False when the collider belongs in the list of large or far ones.
    static bool CellsFor(const Probe& probe, CellRange& cells) {
        const glm::vec3 low = probe.low - glm::vec3(kCellMargin);
        const glm::vec3 high = probe.high + glm::vec3(kCellMargin);
        // Written so that NaN bounds fail too.
        if (!(low.x >= -kGridReach && low.z >= -kGridReach && high.x <= kGridReach && high.z <= kGridReach)) {
            return false;
        }
        cells = CellsOf(low, high);
        return cells.Count() <= kMaxCellsEach;
    }

    void Place(std::uint32_t slot) {
        Body& body = bodies_[slot];
        body.isLarge = !CellsFor(probes_[slot], body.cells);
        if (!body.isLarge) {
            body.grid = GridOf(groups_[slot]);
            body.isLarge = !grids_[body.grid].cells.Add(slot, body.cells);
        }
        if (body.isLarge) {
            body.cells = {};
            large_.push_back(slot);
        }
    }

    void Unplace(std::uint32_t slot) {
        const Body& body = bodies_[slot];
        if (!body.isLarge) {
            grids_[body.grid].cells.Remove(slot, body.cells);
            return;
        }
        const auto it = std::find(large_.begin(), large_.end(), slot);
        if (it == large_.end()) return;
        *it = large_.back();
        large_.pop_back();
    }

    std::uint32_t NextMark() {
        if (++mark_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0);
            mark_ = 1;
        }
        return mark_;
    }

    std::uint32_t GridOf(std::uint32_t groups) {
        for (std::uint32_t i = 0; i < grids_.size(); ++i) {
            if (grids_[i].groups == groups) return i;
        }
        grids_.push_back({groups, {}});
        return static_cast<std::uint32_t>(grids_.size() - 1);
    }

    // Every collider of any of `groups` whose cells meet the box's, each at least once.
    template <class Visit>
    void ForEachIn(glm::vec3 low, glm::vec3 high, std::uint32_t groups, Visit&& visit) {
        for (const std::uint32_t slot : large_) {
            if ((groups_[slot] & groups) != 0) visit(slot);
        }
        const CellRange cells = CellsOf(low, high);
        for (const Grid& grid : grids_) {
            if ((grid.groups & groups) != 0) grid.cells.ForEachIn(cells, visit);
        }
    }

    float EntryOf(std::uint32_t slot, glm::vec3 origin, glm::vec3 inv, float maxDistance) const {
        const Probe& p = probes_[slot];
        const glm::vec3 low = p.low - origin;
        const glm::vec3 high = p.high - origin;
        float enter = 0.0f;
        float exit = 0.0f;
        Span(low.x, low.y, low.z, high.x, high.y, high.z, inv, maxDistance, enter, exit);
        return EntryFrom(enter, exit);
    }

    // A far origin is first moved up close to the shape, which keeps the
    // quadratics well conditioned for long rays; it stops short of the
    // bounding sphere, as an origin moved onto the surface could round to inside it.
    bool Exact(std::uint32_t slot, glm::vec3 origin, glm::vec3 direction, float maxDistance, BackendHit& hit) const {
        const SolidShape& shape = bodies_[slot].shape;
        const float along = glm::dot(shape.center - origin, direction);
        const float shift = std::max(along - shape.boundingRadius - 1.0f, 0.0f);
        RayEntry entry;
        if (!RayEnters(shape, origin + direction * shift, direction, maxDistance - shift, entry)) return false;
        hit.slot = slot;
        hit.distance = entry.distance + shift;
        hit.point = origin + direction * hit.distance;
        hit.normal = entry.normal;
        return true;
    }

    // Visits the colliders of any of `groups` in each cell the ray crosses,
    // grid by grid in order along the ray, each collider once; a grid's walk
    // stops early when `done(cellExit)` says so.
    template <class Visit, class Done>
    void WalkRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::uint32_t groups, Visit&& visit,
                 Done&& done) {
        const std::uint32_t mark = NextMark();
        const auto once = [&](std::uint32_t slot) {
            if (marks_[slot] == mark) return;
            marks_[slot] = mark;
            visit(slot);
        };
        for (const std::uint32_t slot : large_) {
            if ((groups_[slot] & groups) != 0) once(slot);
        }
        if (!std::isfinite(origin.x) || !std::isfinite(origin.z)) return;
        for (const Grid& grid : grids_) {
            if ((grid.groups & groups) != 0) WalkGrid(grid.cells, origin, direction, maxDistance, once, done);
        }
    }

    template <class Visit, class Done>
    static void WalkGrid(const CellGrid& grid, glm::vec3 origin, glm::vec3 direction, float maxDistance, Visit&& visit,
                         Done&& done) {
        const CellRange& occupied = grid.occupied();
        if (occupied.Empty()) return;

        // Clip the ray to the cells that hold colliders.
        constexpr float kCell = CellGrid::kCellSize;
        float start = 0.0f;
        float end = maxDistance;
        const float lowX = static_cast<float>(occupied.x0) * kCell;
        const float highX = static_cast<float>(occupied.x1 + 1) * kCell;
        const float lowZ = static_cast<float>(occupied.z0) * kCell;
        const float highZ = static_cast<float>(occupied.z1 + 1) * kCell;
        const auto clip = [&](float o, float d, float lowEdge, float highEdge) {
            if (d == 0.0f) return o >= lowEdge && o <= highEdge;
            float near = (lowEdge - o) / d;
            float far = (highEdge - o) / d;
            if (near > far) std::swap(near, far);
            start = std::max(start, near);
            end = std::min(end, far);
            return start <= end;
        };
        if (!clip(origin.x, direction.x, lowX, highX) || !clip(origin.z, direction.z, lowZ, highZ)) return;

        const glm::vec3 entry = origin + direction * start;
        int x = std::clamp(CellGrid::CellOf(entry.x), occupied.x0, occupied.x1);
        int z = std::clamp(CellGrid::CellOf(entry.z), occupied.z0, occupied.z1);
        const int stepX = direction.x > 0.0f ? 1 : (direction.x < 0.0f ? -1 : 0);
        const int stepZ = direction.z > 0.0f ? 1 : (direction.z < 0.0f ? -1 : 0);
        // Worked out from the cell each time rather than summed, so long rays do not drift.
        const auto boundary = [](int cell, int step, float o, float d) {
            if (step == 0) return INFINITY;
            return (static_cast<float>(cell + (step > 0 ? 1 : 0)) * kCell - o) / d;
        };
        float nextX = boundary(x, stepX, origin.x, direction.x);
        float nextZ = boundary(z, stepZ, origin.z, direction.z);
        while (true) {
            grid.ForEachAt(x, z, visit);
            const float cellExit = std::min(nextX, nextZ);
            if (done(cellExit) || !(cellExit <= end)) return;
            if (nextX < nextZ) {
                x += stepX;
                nextX = boundary(x, stepX, origin.x, direction.x);
            } else {
                z += stepZ;
                nextZ = boundary(z, stepZ, origin.z, direction.z);
            }
            if (x < occupied.x0 || x > occupied.x1 || z < occupied.z0 || z > occupied.z1) return;
        }
    }

    // Colliders are kept in one grid for each set of groups in use (a layer,
    // as the world sorts them), so a query walks only the cells of its own.
    struct Grid {
        std::uint32_t groups = 0;
        CellGrid cells;
    };

    std::vector<Body> bodies_;           // by slot
    std::vector<Probe> probes_;          // by slot
    std::vector<std::uint32_t> groups_;  // by slot
    std::vector<Grid> grids_;
    std::vector<std::uint32_t> large_;  // slots kept out of the grids
    std::vector<std::uint32_t> marks_;  // by slot: the query that last looked at it
    std::uint32_t mark_ = 0;
    FanCandidates fan_;  // scratch for RaycastFan
};

}  // namespace

std::unique_ptr<PhysicsBackend> MakePerceptionBackend() { return std::make_unique<PerceptionBackend>(); }

}  // namespace gw
