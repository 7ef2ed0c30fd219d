// The scene's physics world: collider registry, transform sync, query filters and trigger enters.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/app/services.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_backend.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"

namespace gw {
namespace {

// Rays are finite for the backend; nothing in a level is this far away.
constexpr float kMaxRayDistance = 1.0e4f;

// Destruction is flagged on the component and on its object separately, and a flagged collider can
// still hold its slot, so both flags are checked.
bool Live(const Collider& c) { return !c.IsDestroying() && !c.gameObject().IsDestroying(); }

// Walks up through the parents because moving an ancestor also moves the collider. The comparison
// is strict: a change stamped exactly `stamp` was already taken in by the sync that recorded it.
bool MovedSince(const Transform& transform, std::uint64_t stamp) {
    for (const Transform* t = &transform; t; t = t->parent()) {
        if (t->changeStamp() > stamp) return true;
    }
    return false;
}

// Single rays and fans scale their directions alike, so they agree to the bit.
glm::vec3 Unit(glm::vec3 direction, float length) { return direction * (1.0f / length); }

// Backends report hits in any order, so equal distances fall back to creation order to keep
// results repeatable.
bool ByDistanceThenOrder(const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->creationOrder() < b.collider->creationOrder();
}

}  // namespace

// Built on the stack for one query. It keeps a reference to the world and a pointer to the
// caller's ray origin, so it must not outlive that call.
class PhysicsWorld::QueryFilter final : public SlotFilter {
public:
    QueryFilter(const PhysicsWorld& world, LayerMask mask, bool includeTriggers, const glm::vec3* rayOrigin)
        : world_(world), mask_(mask), includeTriggers_(includeTriggers), rayOrigin_(rayOrigin) {}

    bool Accepts(std::uint32_t slot) const override {
        const Entry& entry = world_.entries_[slot];
        const Collider* c = entry.collider;
        // A null collider marks a free slot.
        if (!c || (mask_ & Layers::Bit(c->gameObject().layer())) == 0) return false;
        if (c->isTrigger && !includeTriggers_) return false;
        if (!Live(*c)) return false;
        // Only rays pass an origin; overlaps pass null and skip this test. It reads the stored
        // shape, so Sync must have run before the query.
        return !rayOrigin_ || !entry.shape.Contains(*rayOrigin_);
    }
    // Layer mask and groups use the same bits, and Accepts refuses any layer outside the mask,
    // which is what lets a backend skip whole groups. That holds only while the backend's groups
    // are current, hence SyncGroups.
    std::uint32_t Groups() const override { return mask_; }

private:
    const PhysicsWorld& world_;
    LayerMask mask_;
    bool includeTriggers_;
    const glm::vec3* rayOrigin_;
};

// Only pairs with a trigger matter: solid against solid never raises an event.
class PhysicsWorld::ContactFilter final : public PairFilter {
public:
    explicit ContactFilter(const PhysicsWorld& world) : world_(world) {}

    bool Accepts(std::uint32_t a, std::uint32_t b) const override {
        const Collider* ca = world_.entries_[a].collider;
        const Collider* cb = world_.entries_[b].collider;
        if (!ca || !cb || (!ca->isTrigger && !cb->isTrigger)) return false;
        // Colliders on the same object never trigger each other.
        if (&ca->gameObject() == &cb->gameObject()) return false;
        return Live(*ca) && Live(*cb);
    }

private:
    const PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : backend_(MakePhysicsBackend(scene.services().physicsBackend())) {
    deliverTo_.reserve(kDeliverRoom);
}

// Colliders may outlive the world, so their back pointers are cleared rather than left dangling.
PhysicsWorld::~PhysicsWorld() {
    for (Entry& entry : entries_) {
        if (entry.collider) entry.collider->world_ = nullptr;
    }
}

// Free slots are used up first: with 10 entries, 3 of them free, and 5 more wanted, room is made
// for 12. When entries_ already has that capacity, the other lists are left alone too.
void PhysicsWorld::ReserveMore(std::size_t more) {
    const std::size_t slots = entries_.size() + (more > freeSlots_.size() ? more - freeSlots_.size() : 0);
    if (slots <= entries_.capacity()) return;
    entries_.reserve(slots);
    freeSlots_.reserve(slots);
    backend_->Reserve(static_cast<std::uint32_t>(slots));
    hits_.reserve(slots);  // a search fan's hits, a few per ray
    // The contact pass's lists, for about one contact per collider.
    for (auto* list : {&touching_, &stillTouching_}) list->reserve(slots);
    triggers_.reserve(slots);
    pairs_.reserve(slots);
    contacts_.reserve(slots);
    entered_.reserve(slots);
}

void PhysicsWorld::Add(Collider& collider) {
    // A collider belongs to one world at a time, so adding it again does nothing.
    if (collider.world_) return;
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& entry = entries_[slot];
    entry.collider = &collider;
    entry.order = collider.creationOrder();
    entry.shape = collider.ComputeWorldShape();
    entry.shapeChanged = false;
    collider.world_ = this;
    collider.slot_ = slot;
    backend_->Insert(slot, entry.shape);
    // Insert leaves the slot in every group, so its real layer is handed over straight after.
    entry.groups = Layers::Bit(collider.gameObject().layer());
    backend_->SetGroups(slot, entry.groups);
}

void PhysicsWorld::Remove(Collider& collider) {
    if (collider.world_ != this) return;
    const std::uint32_t slot = collider.slot_;
    backend_->Erase(slot);
    // The blank entry's null collider is what the loops over slots take as free.
    entries_[slot] = Entry{};
    freeSlots_.push_back(slot);
    collider.world_ = nullptr;
    // Back in contact after re-enabling counts as a new contact start.
    const std::uint64_t order = collider.creationOrder();
    // Pairs are keyed by creation order, not slot, since a freed slot can go to another collider.
    // Erasing keeps the rest sorted, as the binary search in FindContacts needs.
    std::erase_if(touching_, [order](const auto& pair) { return pair.first == order || pair.second == order; });
}

// Only sets flags; the shape is recomputed at the next Sync, so several changes in between cost
// one update. The collider must be in this world, because its slot is used unchecked.
void PhysicsWorld::MarkShapeChanged(Collider& collider) {
    entries_[collider.slot_].shapeChanged = true;
    shapesChanged_ = true;
}

// Brings stored shapes and groups up to date before a query or contact pass. The latest stamps are
// shared by all transforms and objects, so when nothing has changed the cost is a few comparisons,
// while one moved transform makes every used slot be checked.
void PhysicsWorld::Sync() {
    if (GameObject::LatestLayerChangeStamp() != syncedLayerStamp_) SyncGroups();
    // Read before the walk and stored after it, so a change stamped in the meantime is still newer
    // than syncedStamp_ and is picked up next time.
    const std::uint64_t latest = Transform::LatestChangeStamp();
    if (latest == syncedStamp_ && !shapesChanged_) return;
    for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) {
        Entry& entry = entries_[slot];
        if (!entry.collider) continue;
        if (!entry.shapeChanged && !MovedSince(entry.collider->transform(), syncedStamp_)) continue;
        entry.shapeChanged = false;
        const WorldShape shape = entry.collider->ComputeWorldShape();
        // A transform can be stamped and still give the same shape, for instance when moved and
        // moved back; the backend is then spared the update.
        if (shape == entry.shape) continue;
        entry.shape = shape;
        backend_->Update(slot, shape);
    }
    syncedStamp_ = latest;
    shapesChanged_ = false;
}

// Layers are read live by the query filter; the backend only sorts by them.
void PhysicsWorld::SyncGroups() {
    for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) {
        Entry& entry = entries_[slot];
        if (!entry.collider) continue;
        const LayerMask groups = Layers::Bit(entry.collider->gameObject().layer());
        if (groups == entry.groups) continue;
        entry.groups = groups;
        backend_->SetGroups(slot, groups);
    }
    syncedLayerStamp_ = GameObject::LatestLayerChangeStamp();
}

void PhysicsWorld::BeforeUpdate() {
    Sync();
    FindContacts();
}

// Goes from triggers to slot pairs, to sorted unique contacts, to those absent from the last pass,
// and then delivers them. Sync must come first, as BeforeUpdate does, or contacts are found with
// old shapes.
void PhysicsWorld::FindContacts() {
    // Only pairs with a trigger can raise an event, so only triggers are searched from.
    triggers_.clear();
    for (std::uint32_t slot = 0; slot < entries_.size(); ++slot) {
        const Collider* c = entries_[slot].collider;
        if (c && c->isTrigger && Live(*c)) triggers_.push_back(slot);
    }
    pairs_.clear();
    if (!triggers_.empty() && colliderCount() > 1) backend_->TriggerContacts(triggers_, ContactFilter(*this), pairs_);

    contacts_.clear();
    for (auto [slotA, slotB] : pairs_) {
        Collider* a = entries_[slotA].collider;
        Collider* b = entries_[slotB].collider;
        // The older collider goes first, so a pair of two triggers reported as both (7, 3) and (3,
        // 7) becomes (3, 7) twice and is reduced to one below.
        if (a->creationOrder() > b->creationOrder()) std::swap(a, b);
        contacts_.push_back({a->creationOrder(), b->creationOrder(), a, b});
    }
    // Sorting brings duplicates together, makes the delivery order independent of the backend, and
    // leaves the keys sorted for the next pass's binary search.
    std::sort(contacts_.begin(), contacts_.end(), [](const Contact& x, const Contact& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    contacts_.erase(
        std::unique(contacts_.begin(), contacts_.end(),
                    [](const Contact& x, const Contact& y) { return x.first == y.first && x.second == y.second; }),
        contacts_.end());

    entered_.clear();
    stillTouching_.clear();
    for (const Contact& contact : contacts_) {
        const std::pair<std::uint64_t, std::uint64_t> key{contact.first, contact.second};
        // If the last pass had (1, 2) and (1, 5) and this one has (1, 2) and (3, 4), only (3, 4)
        // is an enter. (1, 5) is dropped without an event.
        if (!std::binary_search(touching_.begin(), touching_.end(), key)) entered_.push_back(contact);
        stillTouching_.push_back(key);
    }
    // Replaced before delivery: a handler that disables a collider removes its pairs.
    touching_.swap(stillTouching_);

    // A handler may query the world but never runs a contact pass, so entered_ stays put.
    for (const Contact& contact : entered_) {
        // Both sides are told, the older collider's object first. The second call checks the pair
        // afresh, since the first may have destroyed or disabled either one.
        Deliver(contact.a, contact.b);
        Deliver(contact.b, contact.a);
    }
}

// Takes handles because a handler can destroy either collider. The check is repeated before each
// component, so delivery stops as soon as one is gone, dying or out of this world.
void PhysicsWorld::Deliver(const Handle<Collider>& self, const Handle<Collider>& other) {
    const auto stillTouching = [&] {
        const Collider* s = self.Get();
        const Collider* o = other.Get();
        return s && o && s->world_ == this && o->world_ == this && Live(*s) && Live(*o);
    };
    if (!stillTouching()) return;
    // Handlers may add or destroy components: walk a snapshot.
    // Kept between deliveries: handlers never start another contact pass.
    deliverTo_.clear();
    for (const auto& component : self->gameObject().components()) deliverTo_.emplace_back(component.get());
    for (const Handle<Component>& target : deliverTo_) {
        if (!stillTouching()) return;
        Component* component = target.Get();
        if (component && !component->IsDestroying()) component->OnTriggerEnter(*other);
    }
}

// Leaves its result in hits_, which the next ray query overwrites, so callers copy out what they
// need at once.
void PhysicsWorld::CastRay(const Ray& ray, float maxDistance, LayerMask mask, bool includeTriggers, bool nearestOnly) {
    hits_.clear();
    const float length = glm::length(ray.direction);
    // Written as negations so that NaN is refused along with zero and negatives. hits_ is already
    // empty, so callers see a plain miss.
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) return;
    Sync();
    const glm::vec3 direction = Unit(ray.direction, length);
    const QueryFilter filter(*this, mask, includeTriggers, &ray.origin);
    // An infinite maxDistance becomes 10000 here.
    const float distance = std::min(maxDistance, kMaxRayDistance);
    if (nearestOnly) {
        backend_->RaycastNearest(ray.origin, direction, distance, filter, hits_);
    } else {
        backend_->Raycast(ray.origin, direction, distance, filter, hits_);
    }
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, LayerMask mask,
                                                   bool includeTriggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, mask, includeTriggers, out);
    return out;
}

void PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, LayerMask mask, bool includeTriggers,
                                 std::vector<Collider*>& out) {
    out.clear();
    // A radius of zero is a valid point query; negative or NaN gives an empty list.
    if (!(radius >= 0.0f)) return;
    Sync();
    slots_.clear();
    backend_->OverlapSphere(center, radius, QueryFilter(*this, mask, includeTriggers, nullptr), slots_);
    // By the creation order kept beside each slot, rather than read through each collider.
    std::sort(slots_.begin(), slots_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return entries_[a].order < entries_[b].order; });
    for (std::uint32_t slot : slots_) out.push_back(entries_[slot].collider);
}

// `hit` is written only when something is found. The backend may return several hits tied for
// nearest, and the earliest created collider wins.
bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit, bool includeTriggers) {
    CastRay(ray, maxDistance, mask, includeTriggers, true);
    bool found = false;
    for (const BackendHit& h : hits_) {
        const RaycastHit candidate{h.point, h.normal, h.distance, entries_[h.slot].collider};
        if (!found || ByDistanceThenOrder(candidate, hit)) hit = candidate;
        found = true;
    }
    return found;
}

// Directions without length are left out before the backend is called, and fanRays_ remembers
// where the others came from. With four directions and the second zero, it holds 0, 2, 3.
void PhysicsWorld::RaycastFan(glm::vec3 origin, std::span<const glm::vec3> directions, float maxDistance,
                              LayerMask mask, bool includeTriggers, std::vector<RaycastHit>& hits) {
    if (!(maxDistance > 0.0f)) {
        hits.assign(directions.size(), RaycastHit{});
        return;
    }
    // Every entry is written below, each once: a miss, or the ray's nearest hit.
    hits.resize(directions.size());
    fanDirections_.resize(directions.size());
    fanRays_.resize(directions.size());
    std::size_t rays = 0;
    for (std::uint32_t i = 0; i < directions.size(); ++i) {
        const float length = glm::length(directions[i]);
        if (!(length > 0.0f)) {  // no direction, no hit, as for a single ray
            hits[i] = RaycastHit{};
            continue;
        }
        fanDirections_[rays] = Unit(directions[i], length);
        fanRays_[rays] = i;
        ++rays;
    }
    // Each entry was already set to a miss in the loop above.
    if (rays == 0) return;
    Sync();
    hits_.clear();
    fanCounts_.clear();
    const QueryFilter filter(*this, mask, includeTriggers, &origin);
    // The span covers only the first `rays` directions; the tail of fanDirections_ is unused or
    // left from an earlier fan.
    backend_->RaycastFan(origin, std::span(fanDirections_.data(), rays), std::min(maxDistance, kMaxRayDistance), filter,
                         hits_, fanCounts_);
    // Most fans hit nothing: every entry is a miss, those of rays without a direction included.
    if (hits_.empty()) {
        std::fill(hits.begin(), hits.end(), RaycastHit{});
        return;
    }
    std::size_t next = 0;
    // Hits lie ray after ray, so `next` runs on across rays. Counts of 2, 0, 1 give hits_[0] and
    // hits_[1] to the first ray, none to the second and hits_[2] to the third.
    for (std::size_t ray = 0; ray < rays; ++ray) {
        RaycastHit best;
        for (std::uint32_t k = 0; k < fanCounts_[ray]; ++k, ++next) {
            const BackendHit& h = hits_[next];
            const RaycastHit candidate{h.point, h.normal, h.distance, entries_[h.slot].collider};
            if (!best.collider || ByDistanceThenOrder(candidate, best)) best = candidate;
        }
        // Goes back to the caller's index; a ray with no hits stores the default, null-collider
        // result.
        hits[fanRays_[ray]] = best;
    }
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                                 bool includeTriggers) {
    std::vector<RaycastHit> out;
    RaycastAll(ray, maxDistance, mask, includeTriggers, out);
    return out;
}

// A ray refused by CastRay leaves hits_ empty, so `out` ends up empty rather than keeping old
// contents.
void PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask, bool includeTriggers,
                              std::vector<RaycastHit>& out) {
    out.clear();
    CastRay(ray, maxDistance, mask, includeTriggers, false);
    for (const BackendHit& h : hits_) out.push_back({h.point, h.normal, h.distance, entries_[h.slot].collider});
    std::sort(out.begin(), out.end(), ByDistanceThenOrder);
}

}  // namespace gw
