// The physics backend on Bullet's collision module (no dynamics): a dbvt broadphase and GJK.
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include <glm/common.hpp>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include "platform/physics/physics_backend.h"

namespace gw {
namespace {

// Below this GJK loses its footing; a collider this small is a point anyway.
constexpr btScalar kMinDimension = 1.0e-4f;
// Bullet's default; boxes thinner than twice this get a proportionally smaller one.
constexpr btScalar kBoxMargin = 0.04f;

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

btTransform PoseOf(const WorldShape& s) {
    return btTransform(btQuaternion(s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w), ToBt(s.center));
}

std::uint32_t SlotOf(const btCollisionObject* object) { return static_cast<std::uint32_t>(object->getUserIndex()); }

bool SameSize(const WorldShape& a, const WorldShape& b) {
    return a.kind == b.kind && a.radius == b.radius && a.halfExtents == b.halfExtents &&
           a.halfSegment == b.halfSegment && a.axis == b.axis;
}

std::unique_ptr<btConvexShape> MakeShape(const WorldShape& s) {
    const btScalar radius = std::max(s.radius, kMinDimension);
    switch (s.kind) {
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(radius);
        case ShapeKind::Box: {
            // A flat box with a half extent of 0 still gets a little thickness. The margin then
            // follows the thinnest side: half extents of (1, 0.05, 1) give 0.025, not 0.04.
            const glm::vec3 half = glm::max(s.halfExtents, glm::vec3(kMinDimension));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The margin is taken from inside the box, so faces stay where they are.
            box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ShapeKind::Capsule: {
            // Bullet counts only the straight part between the caps: halfSegment 0.5 and radius
            // 0.25 give a height of 1 and a capsule 1.5 long.
            const btScalar height = 2.0f * s.halfSegment;
            switch (s.axis) {
                case Axis::X:
                    return std::make_unique<btCapsuleShapeX>(radius, height);
                case Axis::Y:
                    return std::make_unique<btCapsuleShape>(radius, height);
                case Axis::Z:
                    return std::make_unique<btCapsuleShapeZ>(radius, height);
            }
            break;
        }
    }
    return std::make_unique<btSphereShape>(radius);
}

class RayCollector final : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const SlotFilter& filter, glm::vec3 origin, glm::vec3 direction, float length,
                 std::vector<BackendHit>& out)
        : filter_(filter), origin_(origin), direction_(direction), length_(length), out_(out) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
        // The default subsimplex cast gives normals a few degrees off.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // Called before the narrow phase, so a rejected collider costs no ray cast against its shape.
    // This replaces Bullet's own group and mask test.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.Accepts(SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const btCollisionObject* object = result.m_collisionObject;
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.length2() > 0.0f) normal.normalize();
        // The fraction runs from 0 to 1 along the ray: 0.25 of a 20 m ray is 5 m. That is a true
        // distance only if direction has unit length.
        const float distance = result.m_hitFraction * length_;
        out_.push_back({SlotOf(object), distance, origin_ + direction_ * distance, ToGlm(normal)});
        // Not shortening the ray: the world breaks ties between equal hits itself.
        return m_closestHitFraction;
    }

private:
    const SlotFilter& filter_;
    glm::vec3 origin_;
    glm::vec3 direction_;
    float length_;
    std::vector<BackendHit>& out_;
};

class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const SlotFilter& filter, const btCollisionObject& probe, std::vector<std::uint32_t>& out,
                     std::vector<std::uint32_t>& marks, std::uint32_t mark)
        : filter_(filter), probe_(probe), out_(out), marks_(marks), mark_(mark) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const std::uint32_t slot = SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return marks_[slot] != mark_ && filter_.Accepts(slot);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet can report points that are still apart, with a positive distance. Exactly
        // touching counts as an overlap here, unlike in TriggerCollector.
        if (point.getDistance() > 0.0f) return 0.0f;
        const btCollisionObject* other =
            a->getCollisionObject() == &probe_ ? b->getCollisionObject() : a->getCollisionObject();
        const std::uint32_t slot = SlotOf(other);
        if (marks_[slot] != mark_) {
            marks_[slot] = mark_;
            out_.push_back(slot);
        }
        return 0.0f;
    }

private:
    const SlotFilter& filter_;
    const btCollisionObject& probe_;
    std::vector<std::uint32_t>& out_;
    std::vector<std::uint32_t>& marks_;
    std::uint32_t mark_;
};

// Everything penetrating one trigger, each collider once.
class TriggerCollector final : public btCollisionWorld::ContactResultCallback {
public:
    TriggerCollector(const PairFilter& filter, const btCollisionObject& trigger, std::vector<SlotPair>& out,
                     std::vector<std::uint32_t>& marks, std::uint32_t mark)
        : filter_(filter), trigger_(trigger), slot_(SlotOf(&trigger)), out_(out), marks_(marks), mark_(mark) {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const std::uint32_t slot = SlotOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // The trigger goes first into the filter. contactTest skips the object it was called with,
        // so a trigger is not paired with itself.
        return marks_[slot] != mark_ && filter_.Accepts(slot_, slot);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Strict: touching at distance 0 is no contact, and the negated form also turns away NaN.
        if (!(point.getDistance() < 0.0f)) return 0.0f;
        const btCollisionObject* other =
            a->getCollisionObject() == &trigger_ ? b->getCollisionObject() : a->getCollisionObject();
        const std::uint32_t slot = SlotOf(other);
        if (marks_[slot] != mark_) {
            marks_[slot] = mark_;
            out_.emplace_back(slot_, slot);
        }
        return 0.0f;
    }

private:
    const PairFilter& filter_;
    const btCollisionObject& trigger_;
    std::uint32_t slot_;
    std::vector<SlotPair>& out_;
    std::vector<std::uint32_t>& marks_;
    std::uint32_t mark_;
};

// The caller picks the slots and must Insert one before an Update, an Erase or a trigger query on
// it. Queries append to out without clearing it, and they share marks_, so one must finish before
// the next begins.
class BulletBackend final : public PhysicsBackend {
public:
    BulletBackend() { probe_.setCollisionShape(&probeShape_); }

    ~BulletBackend() override {
        for (auto& body : bodies_) {
            // world_ is destroyed after bodies_ and its destructor walks the objects it still
            // holds, so they are taken out while they exist.
            if (body) world_.removeCollisionObject(&body->object);
        }
    }

    BulletBackend(const BulletBackend&) = delete;
    BulletBackend& operator=(const BulletBackend&) = delete;

    // The slot must be empty: overwriting a body here would free it while the world still points
    // to it.
    void Insert(std::uint32_t slot, const WorldShape& shape) override {
        if (slot >= bodies_.size()) {
            // Slot 7 in an empty backend makes room for 8, leaving null gaps that the destructor
            // skips. New marks start at 0, a value NextMark does not hand out.
            bodies_.resize(slot + 1);
            marks_.resize(slot + 1, 0);
        }
        auto body = std::make_unique<Body>();
        body->shape = MakeShape(shape);
        body->size = shape;
        // Shape and pose are set before the object is added, because Bullet computes its bounding
        // box from them at that moment.
        body->object.setCollisionShape(body->shape.get());
        body->object.setWorldTransform(PoseOf(shape));
        body->object.setUserIndex(static_cast<int>(slot));
        // Every filter lives in the world, which reads layers and flags live.
        // A mask of 0 keeps the broadphase from pairing anything on its own:
        // contacts are asked for per trigger.
        world_.addCollisionObject(&body->object, btBroadphaseProxy::DefaultFilter, 0);
        bodies_[slot] = std::move(body);
    }

    void Update(std::uint32_t slot, const WorldShape& shape) override {
        Body& body = *bodies_[slot];
        if (!SameSize(body.size, shape)) {
            body.shape = MakeShape(shape);
            // The object still holds a raw pointer to the shape just freed, so it must get the new
            // one before anything else uses it.
            body.object.setCollisionShape(body.shape.get());
            body.size = shape;
        }
        body.object.setWorldTransform(PoseOf(shape));
        // Setting the transform alone leaves the old bounding box in the broadphase, and queries
        // could miss the collider at its new place.
        world_.updateSingleAabb(&body.object);
    }

    void Erase(std::uint32_t slot) override {
        world_.removeCollisionObject(&bodies_[slot]->object);
        bodies_[slot].reset();
    }

    void OverlapSphere(glm::vec3 center, float radius, const SlotFilter& filter,
                       std::vector<std::uint32_t>& out) override {
        // The probe is not added to the world, so other queries do not find it, and its one shape
        // is resized for each call. A radius of 0 or less becomes a tiny sphere.
        probeShape_.setUnscaledRadius(std::max(radius, kMinDimension));
        probe_.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        OverlapCollector collector(filter, probe_, out, marks_, NextMark());
        world_.contactTest(&probe_, collector);
    }

    void Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, const SlotFilter& filter,
                 std::vector<BackendHit>& out) override {
        RayCollector collector(filter, origin, direction, maxDistance, out);
        world_.rayTest(ToBt(origin), ToBt(origin + direction * maxDistance), collector);
    }

    void TriggerContacts(std::span<const std::uint32_t> triggers, const PairFilter& filter,
                         std::vector<SlotPair>& out) override {
        // Each trigger gets its own mark, so a collider inside two triggers is reported for both.
        // Two overlapping triggers that are both listed can yield (1, 2) and (2, 1).
        for (const std::uint32_t slot : triggers) {
            TriggerCollector collector(filter, bodies_[slot]->object, out, marks_, NextMark());
            world_.contactTest(&bodies_[slot]->object, collector);
        }
    }

private:
    // Raising the counter makes all marks stale without touching them: a slot marked in query 5
    // counts as unseen in query 6. At wraparound old marks could match again, so they are cleared
    // and counting resumes at 1, keeping 0 for slots not yet reported.
    std::uint32_t NextMark() {
        if (++mark_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0);
            mark_ = 1;
        }
        return mark_;
    }

    // The world keeps a plain pointer to the object, and the object one to its shape. Each Body is
    // allocated on its own, so these stay valid when bodies_ grows.
    struct Body {
        btCollisionObject object;
        std::unique_ptr<btConvexShape> shape;
        WorldShape size;  // what the shape was built for
    };

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    // Takes pointers to the three members above, so it must be built after them and destroyed
    // before them. Declaration order decides both.
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
    std::vector<std::unique_ptr<Body>> bodies_;  // by slot
    btSphereShape probeShape_{1.0f};
    btCollisionObject probe_;
    std::vector<std::uint32_t> marks_;  // by slot: the query that last reported it
    std::uint32_t mark_ = 0;
};

}  // namespace

std::unique_ptr<PhysicsBackend> MakeBulletBackend() { return std::make_unique<BulletBackend>(); }

}  // namespace gw
