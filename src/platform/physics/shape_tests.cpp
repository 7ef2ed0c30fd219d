// Exact ray, sphere and pair tests for spheres, capsules and boxes.
#include "platform/physics/shape_tests.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

namespace gw {
namespace {

constexpr float kParallel = 1.0e-12f;

float Square(float v) { return v * v; }

// Squared distance from a point to the segment a-b.
float PointSegmentDistance2(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 offset = p - (a + ab * t);
    return glm::dot(offset, offset);
}

// Squared distance between the segments p1-q1 and p2-q2 (either may be a point).
float SegmentSegmentDistance2(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kParallel && e <= kParallel) {
        return glm::dot(r, r);
    }
    if (a <= kParallel) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kParallel) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denominator = a * e - b * b;
            s = denominator > 0.0f ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 offset = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(offset, offset);
}

// The outward normal at a point of a rounded surface `radius` from `center`:
// dividing by the radius is as good as normalising there, and cheaper.
glm::vec3 RoundNormal(const SolidShape& s, glm::vec3 point, glm::vec3 center) {
    const glm::vec3 out = point - center;
    return s.inverseRadius > 0.0f ? out * s.inverseRadius : glm::normalize(out);
}

glm::vec3 ToLocal(const SolidShape& box, glm::vec3 world) { return glm::transpose(box.axes) * (world - box.center); }

float PointBoxDistance2(glm::vec3 local, glm::vec3 half) {
    const glm::vec3 outside = glm::max(glm::abs(local) - half, glm::vec3(0.0f));
    return glm::dot(outside, outside);
}

// The squared distance to the box is a sum of per-axis quadratics that switch
// on and off where the segment crosses a face plane: minimise each piece.
float SegmentBoxDistance2(const SolidShape& box, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 p = ToLocal(box, a);
    const glm::vec3 v = glm::transpose(box.axes) * (b - a);
    const glm::vec3 h = box.halfExtents;
    std::array<float, 8> breaks{0.0f, 1.0f};
    std::size_t count = 2;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(v[i]) <= kParallel) continue;
        for (const float plane : {-h[i], h[i]}) {
            const float t = (plane - p[i]) / v[i];
            if (t > 0.0f && t < 1.0f) breaks[count++] = t;
        }
    }
    // At most eight: an insertion sort.
    for (std::size_t i = 1; i < count; ++i) {
        for (std::size_t j = i; j > 0 && breaks[j] < breaks[j - 1]; --j) std::swap(breaks[j], breaks[j - 1]);
    }
    float best = PointBoxDistance2(p, h);
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const float t0 = breaks[k];
        const float t1 = breaks[k + 1];
        const glm::vec3 mid = p + v * (0.5f * (t0 + t1));
        float qa = 0.0f;
        float qb = 0.0f;
        float qc = 0.0f;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(mid[i]) <= h[i]) continue;
            const float sign = mid[i] > 0.0f ? 1.0f : -1.0f;
            const float m = sign * v[i];
            const float c = sign * p[i] - h[i];
            qa += m * m;
            qb += 2.0f * m * c;
            qc += c * c;
        }
        const float t = qa > 0.0f ? std::clamp(-qb / (2.0f * qa), t0, t1) : t1;
        best = std::min({best, std::max(qa * t * t + qb * t + qc, 0.0f), PointBoxDistance2(p + v * t1, h)});
    }
    return best;
}

// Separating axes of two boxes; touching faces do not count as penetrating.
bool BoxesPenetrate(const SolidShape& a, const SolidShape& b) {
    // Near-parallel edges make the cross axes vanish; the margin keeps them from separating by rounding.
    constexpr float kMargin = 1.0e-6f;
    glm::mat3 r;
    glm::mat3 absR;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kMargin;
        }
    }
    const glm::vec3 t = glm::transpose(a.axes) * (b.center - a.center);
    const glm::vec3 ha = a.halfExtents;
    const glm::vec3 hb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) >= ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const float along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(along) >= ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const float along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(along) >= ra + rb) return false;
        }
    }
    return true;
}

// Entry into a sphere from outside it.
bool RayEntersSphere(glm::vec3 center, float radius, glm::vec3 origin, glm::vec3 direction, float& t) {
    const glm::vec3 offset = origin - center;
    const float along = glm::dot(offset, direction);
    if (along > 0.0f) return false;  // outside and moving away
    const glm::vec3 across = offset - direction * along;
    const float h = radius * radius - glm::dot(across, across);
    if (h < 0.0f) return false;
    t = std::max(-along - std::sqrt(h), 0.0f);
    return true;
}

// From outside, a ray enters the infinite cylinder round the axis at most
// once, and where it does along the axis says which part of the capsule it
// can meet first: the side between the caps, or the cap on the end it enters
// beyond. Worked out from how near the ray passes the axis, which rounds no
// worse for long rays than for short ones.
// Outside the bounding sphere, as rays mostly start, this is one test.
inline bool StartsInside(const SolidShape& s, glm::vec3 origin) {
    const glm::vec3 fromCenter = origin - s.center;
    return glm::dot(fromCenter, fromCenter) < s.boundingRadius * s.boundingRadius &&
           PointSegmentDistance2(origin, s.segmentA, s.segmentB) < s.radius * s.radius;
}

bool RayEntersCapsule(const SolidShape& s, glm::vec3 origin, glm::vec3 direction, float& t, glm::vec3& normal) {
    if (StartsInside(s, origin)) return false;
    const float r2 = s.radius * s.radius;
    const glm::vec3 u = s.axisUnit;
    const glm::vec3 offset = origin - s.segmentA;
    const float offsetAlong = glm::dot(offset, u);
    const float directionAlong = glm::dot(direction, u);
    const glm::vec3 dAcross = direction - u * directionAlong;
    const float qa = glm::dot(dAcross, dAcross);
    if (s.axisLength > 0.0f && qa > kParallel) {
        const glm::vec3 oAcross = offset - u * offsetAlong;
        const float inverse = 1.0f / qa;
        const float closest = -glm::dot(oAcross, dAcross) * inverse;  // where the ray passes nearest the axis
        const glm::vec3 gap = oAcross + dAcross * closest;
        const float h = (r2 - glm::dot(gap, gap)) * inverse;
        if (!(h >= 0.0f)) return false;
        const float enter = closest - std::sqrt(h);
        // Along the axis where the ray enters the cylinder, or where it starts if that is inside.
        const float y = offsetAlong + directionAlong * std::max(enter, 0.0f);
        if (y > 0.0f && y < s.axisLength) {
            // Starting inside the side's surface rounds to here: a hit only when heading in.
            if (enter < 0.0f && !(closest > 0.0f)) return false;
            t = std::max(enter, 0.0f);
            normal = RoundNormal(s, origin + direction * t, s.segmentA + u * y);
            return true;
        }
        const glm::vec3 cap = y <= 0.0f ? s.segmentA : s.segmentB;
        if (!RayEntersSphere(cap, s.radius, origin, direction, t)) return false;
        normal = RoundNormal(s, origin + direction * t, cap);
        return true;
    }
    // Along the axis, or a capsule that is a sphere: the nearer cap entered.
    bool found = false;
    glm::vec3 nearest{0.0f};
    for (const glm::vec3 cap : {s.segmentA, s.segmentB}) {
        float capT = 0.0f;
        if (RayEntersSphere(cap, s.radius, origin, direction, capT) && (!found || capT < t)) {
            found = true;
            t = capT;
            nearest = cap;
        }
    }
    if (!found) return false;
    normal = RoundNormal(s, origin + direction * t, nearest);
    return true;
}

// The same for an upright capsule and a level ray, as units stand and search:
// worked in the ground plane, where the ray keeps its height along the axis.
bool RayEntersUprightCapsule(const SolidShape& s, glm::vec3 origin, glm::vec3 direction, float& t, glm::vec3& normal) {
    if (StartsInside(s, origin)) return false;
    const float dx = direction.x;
    const float dz = direction.z;
    const float qa = dx * dx + dz * dz;
    if (!(qa > kParallel)) return RayEntersCapsule(s, origin, direction, t, normal);
    const float ox = origin.x - s.segmentA.x;
    const float oz = origin.z - s.segmentA.z;
    const float inverse = 1.0f / qa;
    const float closest = -(ox * dx + oz * dz) * inverse;
    const float gx = ox + dx * closest;
    const float gz = oz + dz * closest;
    const float h = (s.radius * s.radius - (gx * gx + gz * gz)) * inverse;
    if (!(h >= 0.0f)) return false;
    const float enter = closest - std::sqrt(h);
    const float y = (origin.y - s.segmentA.y) * s.axisUnit.y;
    if (y > 0.0f && y < s.axisLength) {
        if (enter < 0.0f && !(closest > 0.0f)) return false;
        t = std::max(enter, 0.0f);
        const glm::vec3 out{ox + dx * t, 0.0f, oz + dz * t};
        normal = s.inverseRadius > 0.0f ? out * s.inverseRadius : glm::normalize(out);
        return true;
    }
    const glm::vec3 cap = y <= 0.0f ? s.segmentA : s.segmentB;
    if (!RayEntersSphere(cap, s.radius, origin, direction, t)) return false;
    normal = RoundNormal(s, origin + direction * t, cap);
    return true;
}

bool RayEntersBox(const SolidShape& s, glm::vec3 origin, glm::vec3 direction, float& t, glm::vec3& normal) {
    const glm::vec3 o = ToLocal(s, origin);
    const glm::vec3 d = glm::transpose(s.axes) * direction;
    const glm::vec3 h = s.halfExtents;
    float enter = -INFINITY;
    float exit = INFINITY;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) <= kParallel) {
            if (std::abs(o[i]) > h[i]) return false;
            continue;
        }
        float near = (-h[i] - o[i]) / d[i];
        float far = (h[i] - o[i]) / d[i];
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            enterAxis = i;
            enterSign = d[i] > 0.0f ? -1.0f : 1.0f;
        }
        exit = std::min(exit, far);
    }
    // Entering behind the origin means starting inside: no entry, as for a sphere.
    if (enterAxis < 0 || enter > exit || enter < 0.0f) return false;
    t = enter;
    normal = s.axes[enterAxis] * enterSign;
    return true;
}

}  // namespace

SolidShape SolidShape::From(const WorldShape& shape) {
    SolidShape s;
    s.kind = shape.kind;
    s.center = shape.center;
    s.radius = shape.radius;
    s.inverseRadius = shape.radius > 0.0f ? 1.0f / shape.radius : 0.0f;
    s.segmentA = s.segmentB = shape.center;
    switch (shape.kind) {
        case ShapeKind::Sphere:
            s.boundsMin = shape.center - glm::vec3(shape.radius);
            s.boundsMax = shape.center + glm::vec3(shape.radius);
            s.boundingRadius = shape.radius;
            break;
        case ShapeKind::Capsule: {
            glm::vec3 local(0.0f);
            local[static_cast<int>(shape.axis)] = shape.halfSegment;
            const glm::vec3 reach = shape.rotation * local;
            s.segmentA = shape.center - reach;
            s.segmentB = shape.center + reach;
            s.boundsMin = glm::min(s.segmentA, s.segmentB) - glm::vec3(shape.radius);
            s.boundsMax = glm::max(s.segmentA, s.segmentB) + glm::vec3(shape.radius);
            s.boundingRadius = shape.halfSegment + shape.radius;
            s.axisLength = glm::length(s.segmentB - s.segmentA);
            if (s.axisLength > 0.0f) s.axisUnit = (s.segmentB - s.segmentA) / s.axisLength;
            s.isUpright = s.axisLength > 0.0f && s.axisUnit.x == 0.0f && s.axisUnit.z == 0.0f;
            break;
        }
        case ShapeKind::Box: {
            s.axes = glm::mat3_cast(shape.rotation);
            s.halfExtents = shape.halfExtents;
            const glm::vec3 extent = glm::abs(s.axes[0]) * shape.halfExtents.x +
                                     glm::abs(s.axes[1]) * shape.halfExtents.y +
                                     glm::abs(s.axes[2]) * shape.halfExtents.z;
            s.boundsMin = shape.center - extent;
            s.boundsMax = shape.center + extent;
            s.boundingRadius = glm::length(shape.halfExtents);
            break;
        }
    }
    return s;
}

bool RayEnters(const SolidShape& shape, glm::vec3 origin, glm::vec3 direction, float maxDistance, RayEntry& entry) {
    float t = 0.0f;
    glm::vec3 normal{0.0f};
    switch (shape.kind) {
        case ShapeKind::Sphere: {
            const glm::vec3 offset = origin - shape.center;
            if (glm::dot(offset, offset) < shape.radius * shape.radius) return false;
            if (!RayEntersSphere(shape.center, shape.radius, origin, direction, t)) return false;
            normal = RoundNormal(shape, origin + direction * t, shape.center);
            break;
        }
        case ShapeKind::Capsule:
            if (shape.isUpright && direction.y == 0.0f) {
                if (!RayEntersUprightCapsule(shape, origin, direction, t, normal)) return false;
            } else if (!RayEntersCapsule(shape, origin, direction, t, normal)) {
                return false;
            }
            break;
        case ShapeKind::Box:
            if (!RayEntersBox(shape, origin, direction, t, normal)) return false;
            break;
    }
    if (t > maxDistance) return false;
    entry.distance = t;
    entry.normal = normal;
    return true;
}

bool SphereTouches(const SolidShape& shape, glm::vec3 center, float radius) {
    if (shape.kind == ShapeKind::Box)
        return PointBoxDistance2(ToLocal(shape, center), shape.halfExtents) <= radius * radius;
    return PointSegmentDistance2(center, shape.segmentA, shape.segmentB) <= Square(shape.radius + radius);
}

bool Penetrate(const SolidShape& a, const SolidShape& b) {
    const bool aBox = a.kind == ShapeKind::Box;
    const bool bBox = b.kind == ShapeKind::Box;
    if (aBox && bBox) return BoxesPenetrate(a, b);
    if (aBox) return SegmentBoxDistance2(a, b.segmentA, b.segmentB) < b.radius * b.radius;
    if (bBox) return SegmentBoxDistance2(b, a.segmentA, a.segmentB) < a.radius * a.radius;
    return SegmentSegmentDistance2(a.segmentA, a.segmentB, b.segmentA, b.segmentB) < Square(a.radius + b.radius);
}

}  // namespace gw
