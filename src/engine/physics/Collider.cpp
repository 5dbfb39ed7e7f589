/*
 * Joins a collider component to the physics world and answers geometric questions about its shape.
 * Enabling adds it to the world, disabling or destroying removes it, and setters report through
 * shapeChanged(). geometry() combines the transform, the centre and the derived class's
 * shapeGeometry() into one world-space description, which the geom functions turn into bounds and
 * closest points without asking Bullet.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

RS_REGISTER_COMPONENT(Collider)

bool Bounds::contains(const glm::vec3& p) const {
    glm::vec3 lo = min(), hi = max();
    // The faces belong to the box, so a point exactly on one counts as inside.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::intersects(const Bounds& o) const {
    glm::vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    // Boxes overlap only if they do so on all three axes; merely touching counts.
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

void Collider::reflect(Reflector<Collider>& r) {
    r.property<bool>("isTrigger", [](const Collider& c) { return c.isTrigger_; }, [](Collider& c, const bool& v) { c.setIsTrigger(v); });
    r.property<glm::vec3>("center", [](const Collider& c) { return c.center_; }, [](Collider& c, const glm::vec3& v) { c.setCenter(v); },
                        within(-kMaxColliderExtent, kMaxColliderExtent));
}

Collider::~Collider() {
    // The derived part is already destroyed here, so nothing called from this point can reach its
    // shapeGeometry().
    if (entry_)
        if (auto* w = detail::PhysicsWorld::find()) w->removeCollider(*this);
}

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const glm::vec3& c) {
    if (!detail::finite(c)) {
        Log::error(name() + ": a collider's centre must be finite; the change is refused");
        return;
    }
    center_ = c;
    shapeChanged();
}

void Collider::shapeChanged() {
    // Without an entry there is no world to tell; geometry() reads the current fields whenever it
    // is asked.
    if (entry_)
        if (auto* w = detail::PhysicsWorld::find()) w->colliderChanged(*this);
}

bool Collider::checkSize(float value, const char* what, const Component& c) {
    if (std::isfinite(value) && value > 0.0f) return true;
    Log::error(c.name() + ": " + c.typeInfo().name + " " + what + " must be a finite number above 0; the value is refused");
    return false;
}

void Collider::onEnable() { detail::PhysicsWorld::of().addCollider(*this); }
void Collider::onDisable() {
    if (auto* w = detail::PhysicsWorld::find()) w->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Known since the last sync unless it (or an ancestor) got a new parent since: bodies that
    // come or go above it send it home again themselves.
    if (entry_ && entry_->placed && !entry_->needsHome && entry_->lineage == transform().lineage())
        return entry_->owner ? entry_->owner->rb : nullptr;
    // Otherwise climbs from its own object towards the root, and the nearest Rigidbody that has a
    // Bullet body wins; those without one are passed over.
    for (const GameObject* o = &gameObject(); o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        for (Rigidbody* r : o->getComponents<Rigidbody>())
            if (r->body_) return r;
    return nullptr;
}

ColliderGeometry Collider::geometry() const {
    ColliderGeometry g;
    const Transform& t = transform();
    g.center = t.transformPoint(center_);
    g.rotation = t.rotation();
    // Sizes use the absolute scale, so a mirrored object with scale -2 gets the same extents as
    // one with 2.
    shapeGeometry(g, glm::abs(t.lossyScale()));
    // A collapsed scale must not give Bullet a degenerate shape.
    constexpr float kMin = 1e-4f;
    g.halfExtents = glm::max(g.halfExtents, glm::vec3(kMin));
    g.radius = std::max(g.radius, kMin);
    g.halfSegment = std::max(g.halfSegment, 0.0f);
    return g;
}

Bounds Collider::bounds() const { return geom::bounds(geometry()); }
glm::vec3 Collider::closestPoint(const glm::vec3& p) const { return geom::closestPoint(geometry(), p); }
bool Collider::containsPoint(const glm::vec3& p) const {
    glm::vec3 c = closestPoint(p);
    // Compares squared distance, so the tolerance is 1e-6 units. An exact test would fail for
    // points inside a rotated box, whose closest point comes back through two rotations with
    // rounding.
    return glm::dot(c - p, c - p) <= 1e-12f;
}

namespace geom {

namespace {
glm::vec3 axisOf(const ColliderGeometry& g) {
    glm::vec3 a(0.0f);
    a[g.axis] = 1.0f;
    return g.rotation * a;
}
} // namespace

glm::vec3 closestPoint(const ColliderGeometry& g, const glm::vec3& p) {
    switch (g.kind) {
    case ShapeKind::Box: {
        // In the box's own frame the nearest point is a clamp per axis: half extents of 1 and a
        // local point (3, 0.5, 0) give (1, 0.5, 0). A point inside comes back as itself.
        glm::vec3 local = glm::inverse(g.rotation) * (p - g.center);
        glm::vec3 clamped = glm::clamp(local, -g.halfExtents, g.halfExtents);
        return g.center + g.rotation * clamped;
    }
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
        glm::vec3 core = g.center;
        if (g.kind == ShapeKind::Capsule) {
            glm::vec3 a = axisOf(g);
            // The nearest point of the capsule's inner segment; from there on it is treated as a
            // sphere round that point.
            float t = std::clamp(glm::dot(p - g.center, a), -g.halfSegment, g.halfSegment);
            core = g.center + a * t;
        }
        glm::vec3 d = p - core;
        float len = glm::length(d);
        // Points inside are their own answer. This also keeps a point lying on the core, where the
        // length is 0, from reaching the division below.
        if (len <= g.radius) return p;
        return core + d * (g.radius / len);
    }
    }
    return p;
}

Bounds bounds(const ColliderGeometry& g) {
    Bounds b;
    b.center = g.center;
    switch (g.kind) {
    case ShapeKind::Box: {
        glm::mat3 m = glm::mat3_cast(g.rotation);
        // Each world extent adds up how far the three rotated box axes reach along it, signs
        // dropped: a cube with half extents of 1 turned 45 degrees about y reaches about 1.414
        // along x and z, and 1 along y.
        for (int i = 0; i < 3; ++i)
            b.extents[i] = std::fabs(m[0][i]) * g.halfExtents.x + std::fabs(m[1][i]) * g.halfExtents.y + std::fabs(m[2][i]) * g.halfExtents.z;
        break;
    }
    case ShapeKind::Sphere: b.extents = glm::vec3(g.radius); break;
    // The segment's reach along each axis plus the radius all round: an upright capsule with half
    // segment 1 and radius 0.5 gives (0.5, 1.5, 0.5).
    case ShapeKind::Capsule: b.extents = glm::abs(axisOf(g)) * g.halfSegment + glm::vec3(g.radius); break;
    }
    return b;
}

} // namespace geom
} // namespace eng
