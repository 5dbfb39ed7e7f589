#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <LinearMath/btAabbUtil2.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

using detail::PhysicsWorld;
using detail::toBt;
using detail::toGlm;

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const {
    if (rigidbody) return &rigidbody->transform();
    return collider ? &collider->transform() : nullptr;
}

namespace {

// Bullet loses precision on rays of astronomical length; nothing in a level is this far.
constexpr float kFar = 10000.0f;

struct QueryRules {
    int mask = Physics::DefaultRaycastLayers;
    bool triggers = true;
    glm::vec3 origin{0.0f};
    float startRadius = 0.0f; // a cast that starts touching a collider ignores it
    bool skipStartInside = true;

    // By the entry's layer and trigger flag, as of the sync every query starts with: reading
    // them from the collider's object would cost a cache miss or two per candidate.
    bool accepts(const detail::ColliderEntry& e) const {
        if (!(mask & (1 << e.layer))) return false;
        if (e.trigger && !triggers) return false;
        if (skipStartInside) {
            glm::vec3 p = e.collider->closestPoint(origin);
            if (glm::length(p - origin) <= startRadius) return false;
        }
        return true;
    }
    // Whether a Bullet object may hold anything the mask lets through (see queryGroup).
    bool mayHold(const btBroadphaseProxy* proxy) const { return (proxy->m_collisionFilterGroup & mask) != 0; }
};

QueryRules rulesFor(const glm::vec3& origin, int mask, QueryTriggerInteraction q, float startRadius) {
    QueryRules r;
    r.mask = mask;
    r.triggers = q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && PhysicsWorld::of().queriesHitTriggers);
    r.origin = origin;
    r.startRadius = startRadius;
    return r;
}

// Pre-filter on whole Bullet objects: a static collider or trigger is decided here; a body's
// children are decided one by one as their hits come in.
bool objectMayPass(const btBroadphaseProxy* proxy, const QueryRules& rules) {
    if (!rules.mayHold(proxy)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* tag = static_cast<const detail::ObjectTag*>(o->getUserPointer());
    if (!tag) return false;
    if (tag->collider) return rules.accepts(*tag->collider);
    return true;
}

RaycastHit makeHit(Collider& c, const btCollisionObject* o, const btVector3& point, const btVector3& normal, bool normalInWorld,
                   float distance) {
    btVector3 n = normalInWorld ? normal : o->getWorldTransform().getBasis() * normal;
    RaycastHit h;
    h.point = toGlm(point);
    h.normal = glm::normalize(toGlm(n));
    h.distance = distance;
    h.collider = &c;
    h.rigidbody = c.attachedRigidbody();
    return h;
}

// The entry of a hit the rules accept and the query keeps, or null. A query for the nearest hit
// keeps one and drops it when a nearer one comes, so it grows no list.
const detail::ColliderEntry* admit(const PhysicsWorld& w, const QueryRules& rules, const btCollisionObject* o,
                                   const btCollisionWorld::LocalShapeInfo* shape, float fraction, float closest, bool nearestOnly,
                                   std::vector<RaycastHit>& hits) {
    const detail::ColliderEntry* e = w.entryOf(o, shape ? shape->m_triangleIndex : -1);
    if (!e || !rules.accepts(*e)) return nullptr;
    if (nearestOnly && !hits.empty()) {
        if (fraction >= closest) return nullptr;
        hits.clear();
    }
    return e;
}

struct RayCollector : btCollisionWorld::RayResultCallback {
    RayCollector(const PhysicsWorld& w, QueryRules r, btVector3 f, btVector3 t, bool nearest, std::vector<RaycastHit>& out)
        : world(w), rules(r), from(f), to(t), nearestOnly(nearest), hits(out) {}
    const PhysicsWorld& world;
    QueryRules rules;
    btVector3 from, to;
    bool nearestOnly;
    std::vector<RaycastHit>& hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectMayPass(proxy, rules);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const detail::ColliderEntry* e = admit(world, rules, r.m_collisionObject, r.m_localShapeInfo, r.m_hitFraction, m_closestHitFraction, nearestOnly, hits);
        if (!e) return m_closestHitFraction;
        hits.push_back(makeHit(*e->collider, r.m_collisionObject, from.lerp(to, r.m_hitFraction), r.m_hitNormalLocal, normalInWorldSpace,
                               (to - from).length() * r.m_hitFraction));
        if (nearestOnly && r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
        }
        return m_closestHitFraction;
    }
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    SweepCollector(const PhysicsWorld& w, QueryRules r, float len, bool nearest, std::vector<RaycastHit>& out)
        : world(w), rules(r), length(len), nearestOnly(nearest), hits(out) {}
    const PhysicsWorld& world;
    QueryRules rules;
    float length;
    bool nearestOnly;
    std::vector<RaycastHit>& hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return objectMayPass(proxy, rules);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const detail::ColliderEntry* e = admit(world, rules, r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitFraction, m_closestHitFraction, nearestOnly, hits);
        if (!e) return m_closestHitFraction;
        hits.push_back(makeHit(*e->collider, r.m_hitCollisionObject, r.m_hitPointLocal, r.m_hitNormalLocal, normalInWorldSpace, length * r.m_hitFraction));
        if (nearestOnly && r.m_hitFraction < m_closestHitFraction) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

bool castInputOk(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float radius, const char* what) {
    if (!detail::finite(origin) || !detail::finite(direction) || std::isnan(maxDistance) || !std::isfinite(radius) || radius < 0.0f) {
        Log::error(std::string(what) + ": origin, direction and radius must be finite numbers; the query hits nothing");
        return false;
    }
    return glm::length(direction) > 1e-12f && maxDistance > 0.0f;
}

void sortAndUnique(std::vector<RaycastHit>& hits) {
    // One hit (a query for the nearest keeps no more) is in order already, and the sort would
    // ask for a buffer.
    if (hits.size() < 2) return;
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // One hit per collider: the nearest, kept in place.
    size_t kept = 0;
    for (size_t i = 0; i < hits.size(); ++i) {
        const Collider* c = hits[i].collider;
        if (std::none_of(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(kept), [&](const RaycastHit& o) { return o.collider == c; }))
            hits[kept++] = hits[i];
    }
    hits.resize(kept);
}

// The hits go into `hits` (emptied first), nearest first.
void rayQuery(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int mask, QueryTriggerInteraction q, bool nearest,
              std::vector<RaycastHit>& hits) {
    hits.clear();
    if (!castInputOk(origin, direction, maxDistance, 0.0f, "Physics.raycast")) return;
    PhysicsWorld& w = PhysicsWorld::of();
    w.sync();
    float len = std::min(maxDistance, kFar);
    glm::vec3 dir = glm::normalize(direction);
    btVector3 from = toBt(origin), to = toBt(origin + dir * len);
    RayCollector cb(w, rulesFor(origin, mask, q, 0.0f), from, to, nearest, hits);
    w.dynamics().rayTest(from, to, cb);
    sortAndUnique(hits);
}

void sweepQuery(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance, int mask, QueryTriggerInteraction q,
                bool nearest, std::vector<RaycastHit>& hits) {
    hits.clear();
    if (!castInputOk(origin, direction, maxDistance, radius, "Physics.sphereCast")) return;
    if (radius <= 0.0f) return rayQuery(origin, direction, maxDistance, mask, q, nearest, hits);
    PhysicsWorld& w = PhysicsWorld::of();
    w.sync();
    float len = std::min(maxDistance, kFar);
    glm::vec3 dir = glm::normalize(direction);
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * len));
    SweepCollector cb(w, rulesFor(origin, mask, q, radius), len, nearest, hits);
    w.dynamics().convexSweepTest(&sphere, from, to, cb, 0.0f);
    sortAndUnique(hits);
}

// The list the casts for the nearest hit fill: it holds one hit at most and keeps its memory,
// so a ground check or a line-of-sight ray a frame allocates nothing. Casts never run inside
// each other (their callbacks call no game code).
std::vector<RaycastHit>& nearestHits() {
    thread_local std::vector<RaycastHit> hits;
    return hits;
}

// The sphere's box walks the broadphase; each proxy whose layers the mask lets through gives
// its colliders to the exact test, straight into the caller's list.
struct OverlapCollector : btBroadphaseAabbCallback {
    OverlapCollector(const QueryRules& r, glm::vec3 c, float rad, std::vector<Collider*>& o, bool first)
        : rules(r), centre(c), radius(rad), out(o), firstOnly(first) {}
    const QueryRules& rules;
    glm::vec3 centre;
    float radius;
    std::vector<Collider*>& out;
    bool firstOnly;

    int onlyLayer = -1; // visiting one layer's list: a body's colliders of that layer only

    void consider(const detail::ColliderEntry& e) {
        if (onlyLayer >= 0 && e.layer != onlyLayer) return;
        if (!rules.accepts(e)) return;
        if (glm::length(e.collider->closestPoint(centre) - centre) <= radius) out.push_back(e.collider);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (firstOnly && !out.empty()) return false;
        if (!rules.mayHold(proxy)) return true;
        auto* tag = static_cast<const detail::ObjectTag*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        if (!tag) return true;
        // A collider is either an object of its own or a child of one body: found once.
        if (tag->collider) consider(*tag->collider);
        else
            for (const detail::ColliderEntry* e : tag->body->solids) consider(*e);
        return true;
    }
};

size_t overlapQuery(const glm::vec3& centre, float radius, std::vector<Collider*>& out, int layerMask, QueryTriggerInteraction triggers,
                    bool firstOnly) {
    out.clear();
    if (!detail::finite(centre) || !std::isfinite(radius) || radius < 0.0f) {
        Log::error("Physics.overlapSphere: centre and radius must be finite numbers; the query finds nothing");
        return 0;
    }
    PhysicsWorld& w = PhysicsWorld::of();
    w.sync();
    QueryRules rules = rulesFor(centre, layerMask, triggers, 0.0f);
    rules.skipStartInside = false;
    OverlapCollector cb(rules, centre, radius, out, firstOnly);
    const btVector3 lo = toBt(centre - glm::vec3(radius)), hi = toBt(centre + glm::vec3(radius));
    // A mask of thinly filled layers (the player among hundreds of enemies) visits its layers'
    // objects; a wide one walks the broadphase tree, which skips what lies far away.
    const size_t onMask = w.objectsOnLayers(layerMask);
    if (onMask * 4 < w.queryObjectCount()) {
        for (uint32_t bits = static_cast<uint32_t>(layerMask); bits; bits &= bits - 1) {
            cb.onlyLayer = __builtin_ctz(bits);
            for (const btCollisionObject* o : w.objectsOnLayer(cb.onlyLayer)) {
                const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
                if (TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, lo, hi)) cb.process(proxy);
            }
        }
    } else {
        w.dynamics().getBroadphase()->aabbTest(lo, hi, cb);
    }
    return out.size();
}

} // namespace

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    auto& hits = nearestHits();
    rayQuery(origin, direction, maxDistance, layerMask, triggers, true, hits);
    if (hits.empty()) return false;
    if (hit) *hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    rayQuery(origin, direction, maxDistance, layerMask, triggers, false, hits);
    return hits;
}

bool Physics::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
    auto& hits = nearestHits();
    sweepQuery(origin, radius, direction, maxDistance, layerMask, triggers, true, hits);
    if (hits.empty()) return false;
    if (hit) *hit = hits.front();
    return true;
}

std::vector<RaycastHit> Physics::sphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                                               int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    sweepQuery(origin, radius, direction, maxDistance, layerMask, triggers, false, hits);
    return hits;
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& centre, float radius, int layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    overlapQuery(centre, radius, out, layerMask, triggers, false);
    return out;
}

size_t Physics::overlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& results, int layerMask,
                              QueryTriggerInteraction triggers) {
    return overlapQuery(centre, radius, results, layerMask, triggers, false);
}

bool Physics::checkSphere(const glm::vec3& centre, float radius, int layerMask, QueryTriggerInteraction triggers) {
    return overlapQuery(centre, radius, PhysicsWorld::of().queryScratch, layerMask, triggers, true) > 0;
}

bool Physics::queriesHitTriggers() { return PhysicsWorld::of().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool hit) { PhysicsWorld::of().queriesHitTriggers = hit; }
glm::vec3 Physics::gravity() { return PhysicsWorld::of().gravity(); }
void Physics::setGravity(const glm::vec3& g) { PhysicsWorld::of().setGravity(g); }
void Physics::ignoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::of().ignore(a, b, ignore); }
bool Physics::getIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return PhysicsWorld::of().ignored(a, b);
}
void Physics::syncTransforms() { PhysicsWorld::of().sync(); }

} // namespace eng
