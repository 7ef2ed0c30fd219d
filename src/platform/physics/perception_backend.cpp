// The game's physics backend: colliders in a uniform grid over the ground plane, exact shape tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/physics/physics_backend.h"
#include "platform/physics/shape_tests.h"

namespace gw {
namespace {

// Units are about a cell across and a ray crosses ten or so cells: both
// larger and smaller cells measured slower in the search benchmark.
constexpr float kCellSize = 1.0f;
constexpr float kInverseCell = 1.0f / kCellSize;
// Bounds are widened this much before they pick cells, so rounding in a
// shape's bounds or a ray's cell walk never loses a collider at a cell edge.
constexpr float kCellMargin = 2.0e-3f;
// Colliders farther out than this, or covering more cells than kMaxCells,
// are kept in a list every query looks at: the grid stays small and exact.
constexpr float kGridReach = 4096.0f;
constexpr int kMaxCells = 256;

struct CellRange {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // inclusive; empty when x1 < x0

    bool operator==(const CellRange&) const = default;
    bool Empty() const { return x1 < x0; }
};

int CellOf(float v) { return static_cast<int>(std::floor(v * kInverseCell)); }

std::uint64_t KeyOf(int x, int z) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
}

// Open addressing from a cell to its list of slots. Lists stay once made,
// so a collider moving over ground it has crossed before allocates nothing.
class CellTable {
public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    std::vector<std::uint32_t>* Find(int x, int z) {
        return const_cast<std::vector<std::uint32_t>*>(std::as_const(*this).Find(x, z));
    }
    const std::vector<std::uint32_t>* Find(int x, int z) const {
        if (lists_.empty()) return nullptr;
        const std::uint64_t key = KeyOf(x, z);
        for (std::size_t i = Hash(key);; i = (i + 1) & mask_) {
            const std::uint32_t list = index_[i];
            if (list == kNone) return nullptr;
            if (keys_[i] == key) return &lists_[list];
        }
    }

    std::vector<std::uint32_t>& FindOrAdd(int x, int z) {
        if ((lists_.size() + 1) * 2 > index_.size()) Grow();
        const std::uint64_t key = KeyOf(x, z);
        std::size_t i = Hash(key);
        for (; index_[i] != kNone; i = (i + 1) & mask_) {
            if (keys_[i] == key) return lists_[index_[i]];
        }
        keys_[i] = key;
        index_[i] = static_cast<std::uint32_t>(lists_.size());
        return lists_.emplace_back();
    }

private:
    std::size_t Hash(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }

    void Grow() {
        const std::size_t size = std::max<std::size_t>(64, index_.size() * 2);
        std::vector<std::uint64_t> keys(size);
        std::vector<std::uint32_t> index(size, kNone);
        mask_ = size - 1;
        for (std::size_t i = 0; i < index_.size(); ++i) {
            if (index_[i] == kNone) continue;
            std::size_t j = Hash(keys_[i]);
            while (index[j] != kNone) j = (j + 1) & mask_;
            keys[j] = keys_[i];
            index[j] = index_[i];
        }
        keys_ = std::move(keys);
        index_ = std::move(index);
    }

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> index_;  // into lists_, kNone when the entry is free
    std::vector<std::vector<std::uint32_t>> lists_;
    std::size_t mask_ = 0;
};

class PerceptionBackend final : public PhysicsBackend {
public:
    void Insert(std::uint32_t slot, const WorldShape& shape) override {
        if (slot >= bodies_.size()) {
            bodies_.resize(slot + 1);
            spheres_.resize(slot + 1);
            marks_.resize(slot + 1, 0);
        }
        Body& body = bodies_[slot];
        body = Body{SolidShape::From(shape), {}, false, true};
        spheres_[slot] = BoundingSphere{body.shape.center, body.shape.boundingRadius};
        Place(slot);
    }

    void Update(std::uint32_t slot, const WorldShape& shape) override {
        Body& body = bodies_[slot];
        const CellRange oldCells = body.cells;
        const bool wasLarge = body.isLarge;
        body.shape = SolidShape::From(shape);
        spheres_[slot] = BoundingSphere{body.shape.center, body.shape.boundingRadius};
        CellRange cells;
        const bool large = !CellsFor(body.shape, cells);
        if (large == wasLarge && cells == oldCells) return;
        Unplace(slot);
        Place(slot);
    }

    void Erase(std::uint32_t slot) override {
        Unplace(slot);
        bodies_[slot].isUsed = false;
    }

    void OverlapSphere(glm::vec3 center, float radius, const SlotFilter& filter,
                       std::vector<std::uint32_t>& out) override {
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
        ForEachIn(center - glm::vec3(radius), center + glm::vec3(radius), visit);
    }

    void Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SlotFilter& filter,
                 std::vector<BackendHit>& out) override {
        const auto visit = [&](std::uint32_t slot) {
            BackendHit hit;
            if (Test(slot, origin, direction, maxDistance, filter, hit)) out.push_back(hit);
        };
        WalkRay(origin, direction, maxDistance, visit, [](float) { return false; });
    }

    void RaycastNearest(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SlotFilter& filter,
                        std::vector<BackendHit>& out) override {
        const std::size_t first = out.size();
        float best = maxDistance;
        bool found = false;
        const auto visit = [&](std::uint32_t slot) {
            BackendHit hit;
            if (!Test(slot, origin, direction, best, filter, hit)) return;
            if (found && hit.distance < best) out.resize(first);
            found = true;
            best = hit.distance;
            out.push_back(hit);
        };
        // Nothing in a later cell can be nearer than a hit before that cell starts.
        WalkRay(origin, direction, maxDistance, visit, [&](float cellExit) { return found && best < cellExit; });
    }

    // One gather for the whole fan: the colliders under its bounds, within
    // reach and inside its wedge, that pass the filter; then every ray
    // against only those, with their offsets from the origin laid out for a
    // quick test first.
    void RaycastFan(glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance,
                    const SlotFilter& filter, std::vector<BackendHit>& out,
                    std::vector<std::uint32_t>& perRay) override {
        glm::vec3 low = origin;
        glm::vec3 high = origin;
        glm::vec3 sum{0.0f};
        for (const glm::vec3 direction : directions) {
            low = glm::min(low, origin + direction * maxDistance);
            high = glm::max(high, origin + direction * maxDistance);
            sum += direction;
        }
        // The wedge: a middle direction and the widest angle from it, as a cosine.
        const float sumLength = glm::length(sum);
        const glm::vec3 middle = sumLength > 1.0e-3f ? sum / sumLength : glm::vec3(0.0f);
        float cosHalf = sumLength > 1.0e-3f ? 1.0f : -1.0f;
        for (const glm::vec3 direction : directions) cosHalf = std::min(cosHalf, glm::dot(direction, middle));
        const float sinHalf = std::sqrt(std::max(0.0f, 1.0f - cosHalf * cosHalf));

        const std::uint32_t mark = NextMark();
        fan_.Clear();
        ForEachIn(low, high, [&](std::uint32_t slot) {
            if (marks_[slot] == mark) return;
            marks_[slot] = mark;
            const BoundingSphere& sphere = spheres_[slot];
            const float radius = sphere.radius;
            const glm::vec3 offset = sphere.center - origin;
            const float distance2 = glm::dot(offset, offset);
            const float reach = maxDistance + radius;
            if (distance2 > reach * reach) return;
            if (distance2 > radius * radius) {
                // Outside the wedge widened by the angle the shape covers: cos(half + cover).
                const float distance = std::sqrt(distance2);
                const float sinCover = radius / distance;
                const float cosCover = std::sqrt(1.0f - sinCover * sinCover);
                if (cosHalf > -cosCover &&
                    glm::dot(offset, middle) < distance * (cosHalf * cosCover - sinHalf * sinCover)) {
                    return;
                }
            }
            if (!filter.Accepts(slot)) return;
            fan_.Add(slot, offset, radius);
        });

        const std::size_t count = fan_.slot.size();
        fan_.Pad();
        const std::size_t padded = fan_.x.size();
        const float* __restrict x = fan_.x.data();
        const float* __restrict y = fan_.y.data();
        const float* __restrict z = fan_.z.data();
        const float* __restrict distance2 = fan_.distance2.data();
        const float* __restrict radius = fan_.radius.data();
        float* __restrict alongs = fan_.along.data();
        float* __restrict misses = fan_.misses.data();
        for (const glm::vec3 d : directions) {
            // Branch-free over every candidate in blocks of four first, so the
            // compiler can use vector registers; the few that pass get the exact test.
            for (std::size_t block = 0; block < padded; block += FanCandidates::kBlock) {
                for (std::size_t i = block; i < block + FanCandidates::kBlock; ++i) {
                    const float along = x[i] * d.x + y[i] * d.y + z[i] * d.z;
                    const float r = radius[i];
                    alongs[i] = along;
                    // Behind, beyond, and off to the side: near when none is above 0.
                    const float behind = -r - along;
                    const float beyond = along - r - maxDistance;
                    const float aside = distance2[i] - along * along - r * r;
                    misses[i] = std::max(behind, std::max(beyond, aside));
                }
            }
            // Nearest bounding sphere first: once a hit is found, the rest are mostly beyond it.
            fan_.order.clear();
            for (std::uint32_t i = 0; i < count; ++i) {
                if (!(misses[i] <= 0.0f)) continue;
                fan_.order.push_back(i);
                for (std::size_t j = fan_.order.size() - 1;
                     j > 0 && alongs[fan_.order[j]] - radius[fan_.order[j]] <
                                  alongs[fan_.order[j - 1]] - radius[fan_.order[j - 1]];
                     --j) {
                    std::swap(fan_.order[j], fan_.order[j - 1]);
                }
            }
            const std::size_t first = out.size();
            float best = maxDistance;
            bool found = false;
            for (const std::uint32_t i : fan_.order) {
                const float along = alongs[i];
                if (along - radius[i] > best) break;
                BackendHit hit;
                if (!Exact(fan_.slot[i], origin, d, along, best, hit)) continue;
                if (found && hit.distance < best) out.resize(first);
                found = true;
                best = hit.distance;
                out.push_back(hit);
            }
            perRay.push_back(static_cast<std::uint32_t>(out.size() - first));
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
            ForEachIn(shape.boundsMin, shape.boundsMax, visit);
        }
    }

private:
    struct Body {
        SolidShape shape;
        CellRange cells;
        bool isLarge = false;  // in large_, not in the grid
        bool isUsed = false;
    };

    // False when the shape belongs in the list of large or far colliders.
    static bool CellsFor(const SolidShape& shape, CellRange& cells) {
        const glm::vec3 low = shape.boundsMin - glm::vec3(kCellMargin);
        const glm::vec3 high = shape.boundsMax + glm::vec3(kCellMargin);
        // Written so that NaN bounds fail too.
        if (!(low.x >= -kGridReach && low.z >= -kGridReach && high.x <= kGridReach && high.z <= kGridReach)) {
            return false;
        }
        cells = {CellOf(low.x), CellOf(low.z), CellOf(high.x), CellOf(high.z)};
        return (cells.x1 - cells.x0 + 1) * (cells.z1 - cells.z0 + 1) <= kMaxCells;
    }

    void Place(std::uint32_t slot) {
        Body& body = bodies_[slot];
        body.isLarge = !CellsFor(body.shape, body.cells);
        if (body.isLarge) {
            body.cells = {};
            large_.push_back(slot);
            return;
        }
        const CellRange& c = body.cells;
        for (int x = c.x0; x <= c.x1; ++x) {
            for (int z = c.z0; z <= c.z1; ++z) cells_.FindOrAdd(x, z).push_back(slot);
        }
        if (occupied_.Empty()) {
            occupied_ = c;
        } else {
            occupied_ = {std::min(occupied_.x0, c.x0), std::min(occupied_.z0, c.z0), std::max(occupied_.x1, c.x1),
                         std::max(occupied_.z1, c.z1)};
        }
    }

    void Unplace(std::uint32_t slot) {
        Body& body = bodies_[slot];
        const auto drop = [slot](std::vector<std::uint32_t>& list) {
            const auto it = std::find(list.begin(), list.end(), slot);
            if (it == list.end()) return;
            *it = list.back();
            list.pop_back();
        };
        if (body.isLarge) {
            drop(large_);
            return;
        }
        const CellRange& c = body.cells;
        for (int x = c.x0; x <= c.x1; ++x) {
            for (int z = c.z0; z <= c.z1; ++z) {
                if (auto* list = cells_.Find(x, z)) drop(*list);
            }
        }
    }

    std::uint32_t NextMark() {
        if (++mark_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0);
            mark_ = 1;
        }
        return mark_;
    }

    // Every collider whose cells meet the box's, each at least once.
    template <class Visit>
    void ForEachIn(glm::vec3 low, glm::vec3 high, Visit&& visit) {
        for (const std::uint32_t slot : large_) visit(slot);
        if (occupied_.Empty() || !(low.x <= high.x && low.z <= high.z)) return;
        // Clamped to where colliders are, so a huge query costs no more than a scan.
        const int x0 = std::max(CellOf(std::max(low.x, -kGridReach)), occupied_.x0);
        const int z0 = std::max(CellOf(std::max(low.z, -kGridReach)), occupied_.z0);
        const int x1 = std::min(CellOf(std::min(high.x, kGridReach)), occupied_.x1);
        const int z1 = std::min(CellOf(std::min(high.z, kGridReach)), occupied_.z1);
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) {
                if (const auto* list = cells_.Find(x, z)) {
                    for (const std::uint32_t slot : *list) visit(slot);
                }
            }
        }
    }

    // A cheap test against the shape's bounding sphere, then the filter (in a
    // crowd most candidates are on the wrong layer), then the exact test.
    bool Test(std::uint32_t slot, glm::vec3 origin, glm::vec3 direction, float maxDistance, const SlotFilter& filter,
              BackendHit& hit) {
        const BoundingSphere& sphere = spheres_[slot];
        const glm::vec3 offset = sphere.center - origin;
        const float along = glm::dot(offset, direction);
        const float reach = sphere.radius;
        if (along + reach < 0.0f || along - reach > maxDistance) return false;
        const glm::vec3 across = offset - direction * along;
        if (glm::dot(across, across) > reach * reach || !filter.Accepts(slot)) return false;
        return Exact(slot, origin, direction, along, maxDistance, hit);
    }

    // `along` is how far along the ray the shape's centre lies. A far origin
    // is first moved up close to the bounding sphere, which keeps the
    // quadratics well conditioned for long rays; it stops short of the
    // sphere, as an origin moved onto the surface could round to inside it.
    bool Exact(std::uint32_t slot, glm::vec3 origin, glm::vec3 direction, float along, float maxDistance,
               BackendHit& hit) {
        const SolidShape& shape = bodies_[slot].shape;
        const float shift = std::max(along - shape.boundingRadius - 1.0f, 0.0f);
        RayEntry entry;
        if (!RayEnters(shape, origin + direction * shift, direction, maxDistance - shift, entry)) return false;
        hit.slot = slot;
        hit.distance = entry.distance + shift;
        hit.point = origin + direction * hit.distance;
        hit.normal = entry.normal;
        return true;
    }

    // Visits the colliders of each cell the ray crosses, in order along the
    // ray, each collider once; stops early when `done(cellExit)` says so.
    template <class Visit, class Done>
    void WalkRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, Visit&& visit, Done&& done) {
        const std::uint32_t mark = NextMark();
        const auto once = [&](std::uint32_t slot) {
            if (marks_[slot] == mark) return;
            marks_[slot] = mark;
            visit(slot);
        };
        for (const std::uint32_t slot : large_) once(slot);
        if (occupied_.Empty() || !std::isfinite(origin.x) || !std::isfinite(origin.z)) return;

        // Clip the ray to the cells that hold colliders.
        float start = 0.0f;
        float end = maxDistance;
        const float lowX = static_cast<float>(occupied_.x0) * kCellSize;
        const float highX = static_cast<float>(occupied_.x1 + 1) * kCellSize;
        const float lowZ = static_cast<float>(occupied_.z0) * kCellSize;
        const float highZ = static_cast<float>(occupied_.z1 + 1) * kCellSize;
        const auto clip = [&](float o, float d, float low, float high) {
            if (d == 0.0f) return o >= low && o <= high;
            float near = (low - o) / d;
            float far = (high - o) / d;
            if (near > far) std::swap(near, far);
            start = std::max(start, near);
            end = std::min(end, far);
            return start <= end;
        };
        if (!clip(origin.x, direction.x, lowX, highX) || !clip(origin.z, direction.z, lowZ, highZ)) return;

        const glm::vec3 entry = origin + direction * start;
        int x = std::clamp(CellOf(entry.x), occupied_.x0, occupied_.x1);
        int z = std::clamp(CellOf(entry.z), occupied_.z0, occupied_.z1);
        const int stepX = direction.x > 0.0f ? 1 : (direction.x < 0.0f ? -1 : 0);
        const int stepZ = direction.z > 0.0f ? 1 : (direction.z < 0.0f ? -1 : 0);
        // Worked out from the cell each time rather than summed, so long rays do not drift.
        const auto boundary = [](int cell, int step, float o, float d) {
            if (step == 0) return INFINITY;
            return (static_cast<float>(cell + (step > 0 ? 1 : 0)) * kCellSize - o) / d;
        };
        float nextX = boundary(x, stepX, origin.x, direction.x);
        float nextZ = boundary(z, stepZ, origin.z, direction.z);
        while (true) {
            if (const auto* list = cells_.Find(x, z)) {
                for (const std::uint32_t slot : *list) once(slot);
            }
            const float cellExit = std::min(nextX, nextZ);
            if (done(cellExit) || !(cellExit <= end)) return;
            if (nextX < nextZ) {
                x += stepX;
                nextX = boundary(x, stepX, origin.x, direction.x);
            } else {
                z += stepZ;
                nextZ = boundary(z, stepZ, origin.z, direction.z);
            }
            if (x < occupied_.x0 || x > occupied_.x1 || z < occupied_.z0 || z > occupied_.z1) return;
        }
    }

    // A fan's gathered colliders, by field, so the quick test runs down arrays.
    struct FanCandidates {
        std::vector<std::uint32_t> slot;
        std::vector<float> x, y, z;  // offset of the bounding sphere's centre from the origin
        std::vector<float> distance2, radius;
        std::vector<float> along;          // per ray: the centre's distance along it
        std::vector<float> misses;         // per ray: > 0 when the quick test rules it out
        std::vector<std::uint32_t> order;  // per ray: those that passed, nearest first

        static constexpr std::size_t kBlock = 4;

        // Fills up to whole blocks with entries that never pass.
        void Pad() {
            while (x.size() % kBlock != 0) {
                x.push_back(0.0f);
                y.push_back(0.0f);
                z.push_back(0.0f);
                distance2.push_back(INFINITY);
                radius.push_back(0.0f);
            }
            along.resize(x.size());
            misses.resize(x.size());
        }
        void Clear() {
            for (auto* v : {&x, &y, &z, &distance2, &radius}) v->clear();
            slot.clear();
        }
        void Add(std::uint32_t s, glm::vec3 offset, float r) {
            slot.push_back(s);
            x.push_back(offset.x);
            y.push_back(offset.y);
            z.push_back(offset.z);
            distance2.push_back(glm::dot(offset, offset));
            radius.push_back(r);
        }
    };

    // Kept apart from the shapes so that quick tests over many colliders stay in cache.
    struct BoundingSphere {
        glm::vec3 center{0.0f};
        float radius = 0.0f;
    };

    std::vector<Body> bodies_;             // by slot
    std::vector<BoundingSphere> spheres_;  // by slot
    CellTable cells_;
    std::vector<std::uint32_t> large_;  // slots kept out of the grid
    CellRange occupied_;                // every cell a collider was ever placed in lies inside
    std::vector<std::uint32_t> marks_;  // by slot: the query that last looked at it
    std::uint32_t mark_ = 0;
    FanCandidates fan_;  // scratch for RaycastFan
};

}  // namespace

std::unique_ptr<PhysicsBackend> MakePerceptionBackend() { return std::make_unique<PerceptionBackend>(); }

}  // namespace gw
