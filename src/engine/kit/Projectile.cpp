/*
 * Flies a shot and settles what it strikes. Each fixed step sweeps the path ahead before moving,
 * so a fast shot does not skip over thin objects. A sweep hit and a physics contact both end in
 * impact, while old age ends in explode or plain retirement; once impact or explode has set the
 * spent flag, further hits are ignored until onEnable clears it. With a non-kinematic body physics
 * carries the shot and the code only places it at a hit; otherwise the transform is advanced here.
 */
#include "engine/kit/Projectile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/kit/ObjectPool.h"
#include "engine/kit/WeaponRules.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

RS_REGISTER_COMPONENT(Projectile)

void Projectile::reflect(Reflector<Projectile>& r) {
    r.field("damage", &Projectile::damage)
        .field("owner", &Projectile::owner)
        .field("explosive", &Projectile::explosive)
        .field("explosionRadius", &Projectile::explosionRadius)
        .field("damageRadius", &Projectile::damageRadius)
        .field("explosionForce", &Projectile::explosionForce)
        .field("upwardsModifier", &Projectile::upwardsModifier)
        .field("tagFilter", &Projectile::tagFilter)
        .field("ignoreTags", &Projectile::ignoreTags)
        .field("handleHits", &Projectile::handleHits)
        .field("projectileTag", &Projectile::projectileTag)
        .field("lifetime", &Projectile::lifetime)
        .field("impactEffect", &Projectile::impactEffect)
        .field("radius", &Projectile::radius)
        .field("hitMask", &Projectile::hitMask)
        .field("explosionMask", &Projectile::explosionMask)
        .field("useGravity", &Projectile::useGravity)
        .field("explodeWhenExpired", &Projectile::explodeWhenExpired)
        .field("velocity", &Projectile::velocity);
}

namespace {

// A kinematic body counts as none: the shot then flies by its own velocity field.
Rigidbody* dynamicBody(const Component& c) {
    Rigidbody* rb = c.getComponent<Rigidbody>();
    return rb && !rb->isKinematic() ? rb : nullptr;
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

const std::string& Projectile::ownTag() const { return projectileTag.empty() ? gameObject().tag() : projectileTag; }

glm::vec3 Projectile::currentVelocity() const {
    if (Rigidbody* rb = dynamicBody(*this)) return rb->velocity();
    return velocity;
}

// A pooled shot comes back through here each time it is handed out again.
void Projectile::onEnable() {
    age_ = 0.0f;
    spent_ = false;
}

void Projectile::launch(const glm::vec3& v, GameObject* shooter) {
    // Refused before anything is stored, since a NaN or infinity would spread into the position
    // and the sweep.
    if (!finite(v)) {
        Log::error(gameObject().path() + ": Projectile launched with a velocity that is not finite");
        return;
    }
    owner = Ref<GameObject>(shooter);
    velocity = v;
    if (Rigidbody* rb = dynamicBody(*this)) rb->setVelocity(v);
    const float speed = glm::length(v);
    if (speed > 1e-6f) transform().setRotation(math::lookRotation(v / speed));
}

// Shared by the sweep and the contact handler, so both ignore the same objects: the shot itself,
// its owner and the ignored tags.
bool Projectile::flownThrough(const GameObject& object) const {
    return weapon::isWithin(object, &gameObject()) || weapon::isWithin(object, owner.get()) ||
           weapon::hasTag(ignoreTags, object.tag());
}

void Projectile::fixedUpdate() {
    if (spent_) return;
    const float dt = Time::deltaTime();
    age_ += dt;
    // Checked before the sweep, so a shot that reaches its lifetime in this step neither moves nor
    // hits anything.
    if (age_ >= lifetime) {
        if (explosive && explodeWhenExpired) explode(transform().position());
        else retire();
        return;
    }
    Rigidbody* rb = dynamicBody(*this);
    // Added here only without a dynamic body. Velocity changes before the step is taken: with
    // gravity 10 and dt 0.02 it gains 0.2 m/s, and this step already drops 4 mm.
    if (!rb && useGravity) velocity += Physics::gravity() * dt;
    const glm::vec3 from = rb ? rb->position() : transform().position();
    const glm::vec3 step = (rb ? rb->velocity() : velocity) * dt;
    const float distance = glm::length(step);
    if (distance > 1e-6f) {
        const glm::vec3 dir = step / distance;
        // Nearest first; what it flies through is skipped.
        const auto hits = radius > 0.0f ? Physics::sphereCastAll(from, radius, dir, distance, hitMask, QueryTriggerInteraction::Ignore)
                                        : Physics::raycastAll(from, dir, distance, hitMask, QueryTriggerInteraction::Ignore);
        for (const RaycastHit& hit : hits) {
            GameObject* target = weapon::struckObject(hit);
            if (!target || flownThrough(*target)) continue;
            // This is the shot's centre at the moment of contact. With a radius it differs from
            // hit.point, the spot on the surface where the effect goes.
            const glm::vec3 at = from + dir * hit.distance;
            if (rb) rb->setPosition(at);
            else transform().setPosition(at);
            impact(*target, hit.point, hit.normal);
            return;
        }
    }
    if (!rb) {
        transform().setPosition(from + step);
        // Facing follows the step, so a falling shot noses down along its arc.
        if (distance > 1e-6f) transform().setRotation(math::lookRotation(step / distance));
    }
}

// A dynamic shot can still touch something its sweep did not see (a body that moved into it).
void Projectile::onCollisionEnter(const Collision& collision) {
    if (spent_ || !collision.gameObject || flownThrough(*collision.gameObject)) return;
    const glm::vec3 point = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    // Contact normals point from the other body toward this one: out of the surface it struck.
    const glm::vec3 normal = collision.contacts.empty() ? glm::vec3(0.0f) : collision.contacts.front().normal;
    impact(*collision.gameObject, point, normal);
}

void Projectile::impact(GameObject& target, const glm::vec3& point, const glm::vec3& normal) {
    // Set before the rules run: anything they trigger that leads back to this shot finds it
    // already spent.
    spent_ = true;
    Ref<GameObject> alive(&target);
    const WeaponRules& rules = weaponRules();
    rules.anyCollision(*this, target);
    // An explosive shot leaves all damage to the blast, so the object it struck is not also given
    // a direct hit.
    if (explosive) {
        goOff(point);
    } else {
        // anyCollision may have destroyed the target, so the handle must be tested before the
        // reference is used again. A target carrying the shot's own tag takes no direct hit.
        if (handleHits && alive && !target.isDestroyRequested() && weapon::passesTagFilter(tagFilter, target) &&
            target.tag() != ownTag())
            rules.directHit(*this, target);
        showEffect(point, normal);
    }
    retire();
}

void Projectile::explode(const glm::vec3& centre) {
    if (spent_) return;
    spent_ = true;
    goOff(centre);
    retire();
}

void Projectile::goOff(const glm::vec3& centre) {
    // Handles, not pointers: a rule may destroy what it hurts, and a pushed body's object may
    // be the next victim.
    std::vector<Ref<Rigidbody>> bodies;
    for (Collider* c : Physics::overlapSphere(centre, explosionRadius, explosionMask, QueryTriggerInteraction::Ignore)) {
        Rigidbody* rb = c->attachedRigidbody();
        // Several colliders can share one body; without the duplicate check a body with three of
        // them would be pushed three times.
        if (rb && !rb->isKinematic() && std::find(bodies.begin(), bodies.end(), Ref<Rigidbody>(rb)) == bodies.end() &&
            !weapon::isWithin(rb->gameObject(), &gameObject()))
            bodies.emplace_back(rb);
    }
    for (auto& b : bodies)
        if (Rigidbody* rb = b.get()) rb->addExplosionForce(explosionForce, centre, explosionRadius, upwardsModifier);

    std::vector<Ref<GameObject>> victims;
    // Damage has its own radius: with damageRadius 3 and explosionRadius 8, a body 5 m away is
    // pushed but not hurt. The owner is spared here, though not from the push.
    for (Collider* c : Physics::overlapSphere(centre, damageRadius, explosionMask, QueryTriggerInteraction::Ignore)) {
        Rigidbody* rb = c->attachedRigidbody();
        // Colliders of one body stand for the body's object, so a victim made of many parts is
        // hurt once.
        GameObject* o = rb ? &rb->gameObject() : &c->gameObject();
        if (weapon::isWithin(*o, &gameObject()) || weapon::isWithin(*o, owner.get())) continue;
        if (!weapon::passesTagFilter(tagFilter, *o)) continue;
        if (std::find(victims.begin(), victims.end(), Ref<GameObject>(o)) == victims.end()) victims.emplace_back(o);
    }
    const WeaponRules& rules = weaponRules();
    // The list is complete before anyone is hurt. A rule may destroy or deactivate a later victim,
    // and the handle and the active check pass over those.
    for (auto& v : victims)
        if (GameObject* o = v.get(); o && o->activeInHierarchy()) rules.explosionVictim(*this, *o);
    // A blast has no single surface to face, so its effect points straight up.
    showEffect(centre, glm::vec3(0.0f, 1.0f, 0.0f));
}

void Projectile::showEffect(const glm::vec3& point, const glm::vec3& normal) {
    if (!impactEffect) return;
    // A burst sprays around its up axis: point that out of the surface.
    glm::quat rot(1.0f, 0.0f, 0.0f, 0.0f);
    if (glm::length(normal) > 1e-4f) rot = glm::quat(glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(normal));
    instantiate(impactEffect, point, rot);
}

void Projectile::retire() {
    // Motion is cleared before the object goes back, so a pooled shot does not carry its old speed
    // into the next flight.
    velocity = glm::vec3(0.0f);
    if (Rigidbody* rb = dynamicBody(*this)) rb->setVelocity(glm::vec3(0.0f));
    ObjectPool::despawn(&gameObject());
}

} // namespace eng
