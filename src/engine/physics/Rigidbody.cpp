/*
 * Holds the settings and motion requests of a simulated body and passes them on to the physics
 * world. Setters check their input first: a refused value is logged and the old one stays. While
 * the body is in the world, velocity and pose are read live from Bullet; otherwise they come from
 * the stored fields and the transform. Forces and torques only add to pending sums, and kinematic
 * moves only store a target, for the world to take up. Enabling adds the body to the world, and
 * disabling or destruction takes it out.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

RS_REGISTER_COMPONENT(Rigidbody)

using detail::finite;
using detail::toBt;
using detail::toGlm;

// Writes go through the public setters, so a value set by property name meets the same checks as
// one set from code.
void Rigidbody::reflect(Reflector<Rigidbody>& r) {
    r.property<float>("mass", [](const Rigidbody& b) { return b.mass_; }, [](Rigidbody& b, const float& v) { b.setMass(v); },
                      FieldLimits{0, 1e9, true});
    r.property<float>("drag", [](const Rigidbody& b) { return b.drag_; }, [](Rigidbody& b, const float& v) { b.setDrag(v); });
    r.property<float>("angularDrag", [](const Rigidbody& b) { return b.angularDrag_; }, [](Rigidbody& b, const float& v) { b.setAngularDrag(v); });
    r.property<float>("maxAngularVelocity", [](const Rigidbody& b) { return b.maxAngularVelocity_; },
                      [](Rigidbody& b, const float& v) { b.setMaxAngularVelocity(v); });
    r.property<bool>("useGravity", [](const Rigidbody& b) { return b.useGravity_; }, [](Rigidbody& b, const bool& v) { b.setUseGravity(v); });
    r.property<bool>("isKinematic", [](const Rigidbody& b) { return b.isKinematic_; }, [](Rigidbody& b, const bool& v) { b.setIsKinematic(v); });
    r.property<int>("constraints", [](const Rigidbody& b) { return b.constraints_; }, [](Rigidbody& b, const int& v) { b.setConstraints(v); });
    r.property<int>("collisionDetectionMode", [](const Rigidbody& b) { return static_cast<int>(b.collisionDetection_); },
                    [](Rigidbody& b, const int& v) {
                        // The range is checked before the cast, as the cast itself would accept
                        // any int: 2 is logged and the current mode stays.
                        if (v != 0 && v != 1) {
                            Log::error(b.name() + ": Rigidbody collisionDetectionMode must be 0 (discrete) or 1 (continuous)");
                            return;
                        }
                        b.setCollisionDetectionMode(static_cast<CollisionDetectionMode>(v));
                    });
    r.property<glm::vec3>("velocity", [](const Rigidbody& b) { return b.velocity(); }, [](Rigidbody& b, const glm::vec3& v) { b.setVelocity(v); });
    r.property<glm::vec3>("angularVelocity", [](const Rigidbody& b) { return b.angularVelocity(); },
                          [](Rigidbody& b, const glm::vec3& v) { b.setAngularVelocity(v); });
}

// Covers a body that still has its world entry at destruction. The world is looked up with find()
// and checked, since it may already be gone.
Rigidbody::~Rigidbody() {
    if (body_)
        if (auto* w = detail::PhysicsWorld::find()) w->removeBody(*this);
}

void Rigidbody::onEnable() { detail::PhysicsWorld::of().addBody(*this); }
void Rigidbody::onDisable() {
    if (auto* w = detail::PhysicsWorld::find()) w->removeBody(*this);
}

namespace {
// NaN and infinity fail isfinite and are refused along with negatives. Zero passes only where
// allowZero is set: drag may be 0, but mass may not, because addForce divides by it.
bool checkScalar(const Rigidbody& b, float v, bool allowZero, const char* what) {
    if (std::isfinite(v) && (v > 0.0f || (allowZero && v == 0.0f))) return true;
    Log::error(b.name() + ": Rigidbody " + what + (allowZero ? " must be a finite number of at least 0" : " must be a finite number above 0") +
               "; the value is refused");
    return false;
}
} // namespace

// Returns true when the vector must not be used, so callers leave at once; the message is already
// logged here.
bool Rigidbody::refuseVector(const glm::vec3& v, const char* what) const {
    if (finite(v)) return false;
    Log::error(name() + ": Rigidbody " + what + " is not a finite vector; it is refused");
    return true;
}

void Rigidbody::pushSettings() {
    if (auto* w = detail::PhysicsWorld::find()) w->bodyChanged(*this);
}

void Rigidbody::setMass(float m) {
    if (!checkScalar(*this, m, false, "mass")) return;
    mass_ = m;
    pushSettings();
}
// Drag and the angular limits are copied straight into the world's entry, without the bodyChanged
// call that mass, gravity and constraints go through.
void Rigidbody::setDrag(float d) {
    if (!checkScalar(*this, d, true, "drag")) return;
    drag_ = d;
    if (body_) body_->drag = d;
}
void Rigidbody::setAngularDrag(float d) {
    if (!checkScalar(*this, d, true, "angularDrag")) return;
    angularDrag_ = d;
    if (body_) body_->angularDrag = d;
}
void Rigidbody::setMaxAngularVelocity(float w) {
    if (!checkScalar(*this, w, true, "maxAngularVelocity")) return;
    maxAngularVelocity_ = w;
    if (body_) body_->maxAngularVelocity = w;
}
void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    pushSettings();
}
void Rigidbody::setIsKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    pushSettings();
}
void Rigidbody::setConstraints(int flags) {
    // Bits outside the six freeze flags are dropped: 3 becomes 2, which is FreezePositionX alone.
    constraints_ = flags & FreezeAll;
    pushSettings();
}
void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
    collisionDetection_ = mode;
    pushSettings();
}

glm::vec3 Rigidbody::velocity() const {
    if (body_ && body_->inWorld) return toGlm(body_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (refuseVector(v, "velocity")) return;
    if (body_ && body_->inWorld) {
        // Bullet's linear factor scales each axis, so an axis with factor 0 gets no speed. The
        // stored copy below keeps the vector as asked.
        body_->body->setLinearVelocity(toBt(v) * body_->body->getLinearFactor());
        // Setting a velocity does not wake a sleeping Bullet body, so it is woken here or it would
        // stay put.
        body_->body->activate(true);
    }
    velocity_ = v;
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (body_ && body_->inWorld) return toGlm(body_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    if (refuseVector(w, "angularVelocity")) return;
    glm::vec3 clamped = w;
    float len = glm::length(w);
    // Too fast a spin is shortened but keeps its axis: with a limit of 7, (0, 14, 0) is scaled by
    // 0.5 to (0, 7, 0).
    if (len > maxAngularVelocity_ && len > 0.0f) clamped *= maxAngularVelocity_ / len;
    if (body_ && body_->inWorld) {
        body_->body->setAngularVelocity(toBt(clamped) * body_->body->getAngularFactor());
        body_->body->activate(true);
    }
    angularVelocity_ = clamped;
}

glm::vec3 Rigidbody::position() const {
    if (body_ && body_->inWorld) return toGlm(body_->body->getWorldTransform().getOrigin());
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    if (body_ && body_->inWorld) return toGlm(body_->body->getWorldTransform().getRotation());
    return transform().rotation();
}

void Rigidbody::setPosition(const glm::vec3& p) {
    if (refuseVector(p, "position")) return;
    transform().setPosition(p);
}

void Rigidbody::setRotation(const glm::quat& q) {
    if (!detail::finite(q)) {
        Log::error(name() + ": Rigidbody rotation is not finite; it is refused");
        return;
    }
    transform().setRotation(q);
}

// For a kinematic body only the latest target is kept, so a second call before it is used replaces
// the first. A dynamic body is placed there directly.
void Rigidbody::movePosition(const glm::vec3& p) {
    if (refuseVector(p, "movePosition target")) return;
    if (isKinematic_) {
        movePosition_ = p;
        if (body_) {
            body_->pushed = true;
            body_->world->parkedMoveAsked(*body_);
        }
    } else {
        setPosition(p);
    }
}

void Rigidbody::moveRotation(const glm::quat& q) {
    if (!detail::finite(q)) {
        Log::error(name() + ": Rigidbody moveRotation target is not finite; it is refused");
        return;
    }
    if (isKinematic_) {
        // The target is stored at unit length, so callers may pass a quaternion that has drifted
        // from it.
        moveRotation_ = glm::normalize(q);
        if (body_) {
            body_->pushed = true;
            body_->world->parkedMoveAsked(*body_);
        }
    } else {
        setRotation(q);
    }
}

void Rigidbody::addForce(const glm::vec3& f, ForceMode mode) {
    if (refuseVector(f, "force") || isKinematic_) return;
    float dt = Time::fixedDeltaTime();
    // Each mode is turned into a change of velocity with the mass at the time of the call, so a
    // later setMass does not rescale what is gathered. A Force of 100 on mass 2 with a 0.02 s step
    // adds 1 m/s; as an Impulse it adds 50.
    switch (mode) {
    case ForceMode::Force: pendingDeltaV_ += f * dt / mass_; break;
    case ForceMode::Acceleration: pendingDeltaV_ += f * dt; break;
    case ForceMode::Impulse: pendingDeltaV_ += f / mass_; break;
    case ForceMode::VelocityChange: pendingDeltaV_ += f; break;
    }
    if (body_) body_->pushed = true;
}

// The force is given in the body's own axes: with a quarter turn about +y, (0, 0, 1) pushes along
// world +x.
void Rigidbody::addRelativeForce(const glm::vec3& f, ForceMode mode) { addForce(transform().rotation() * f, mode); }

void Rigidbody::addTorque(const glm::vec3& t, ForceMode mode) {
    if (refuseVector(t, "torque") || isKinematic_) return;
    float dt = Time::fixedDeltaTime();
    // Force and Impulse are kept apart from the velocity changes, as turning them into spin takes
    // the inertia, not just the mass.
    switch (mode) {
    case ForceMode::Force: pendingTorqueImpulse_ += t * dt; break;
    case ForceMode::Acceleration: pendingDeltaW_ += t * dt; break;
    case ForceMode::Impulse: pendingTorqueImpulse_ += t; break;
    case ForceMode::VelocityChange: pendingDeltaW_ += t; break;
    }
    if (body_) body_->pushed = true;
}

// Falloff uses the distance to the true centre, direction the lowered one. With force 10, radius
// 6, centre at the origin, modifier 4 and the body at (3, 0, 0), the strength is 10 * (1 - 3/6) =
// 5, the direction (0.6, 0.8, 0) and the push (3, 4, 0).
void Rigidbody::addExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) || refuseVector(centre, "explosion centre")) {
        // refuseVector has logged a bad centre itself, so only bad numbers are reported here.
        if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier))
            Log::error(name() + ": explosion force, radius and upward modifier must be finite; the explosion is refused");
        return;
    }
    glm::vec3 p = position();
    float d = glm::length(p - centre);
    // Leaving on a radius of 0 or less also keeps the division by radius below from dividing by
    // zero.
    if (radius <= 0.0f || d >= radius) return;
    glm::vec3 from = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 dir = p - from;
    float len = glm::length(dir);
    // A body right at the lowered centre has no direction to normalise, so it is pushed straight
    // up.
    dir = len > 1e-6f ? dir / len : glm::vec3(0.0f, 1.0f, 0.0f);
    addForce(dir * (force * (1.0f - d / radius)), mode);
}

// A body outside the world counts as not sleeping.
bool Rigidbody::isSleeping() const { return body_ && body_->inWorld && !body_->body->isActive(); }

void Rigidbody::wakeUp() {
    if (body_ && body_->inWorld) body_->body->activate(true);
}

} // namespace eng
