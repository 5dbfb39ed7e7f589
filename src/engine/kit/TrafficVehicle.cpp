/*
 * Drives one pooled vehicle through its life on the road. It is placed on a lane, stepped along it
 * each physics step, shifted across lanes or thrown when hit, and later placed again. Position is
 * not integrated in space: a distance along the lane and a blend between two lanes are turned into
 * a pose each step, until a throw switches to free flight. placeOn has to come first, because
 * without a system the vehicle neither moves nor reacts to the player.
 */
#include "engine/kit/TrafficVehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/kit/TrafficSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

RS_REGISTER_COMPONENT(TrafficVehicle)

void TrafficVehicle::reflect(Reflector<TrafficVehicle>& r) {
    using T = TrafficVehicle;
    r.field("knockSpeed", &T::knockSpeed).field("knockDecay", &T::knockDecay);
    r.field("throwUpSpeed", &T::throwUpSpeed).field("throwSpin", &T::throwSpin);
    r.method("DestroyVehicle", &T::DestroyVehicle);
}

// Half length is the furthest reach along z of any solid box: a centre at 0.5 with size 4 gives
// 2.5. With no such box the default stays. placeOn calls this again while body_ is null.
void TrafficVehicle::awake() {
    body_ = getComponent<Rigidbody>();
    colliders_ = gameObject().getComponentsInChildren<Collider>(true);
    float half = 0.0f;
    for (const Collider* c : colliders_)
        if (const auto* box = dynamic_cast<const BoxCollider*>(c); box && !box->isTrigger())
            half = std::max(half, std::fabs(box->center().z) + box->size().z * 0.5f);
    if (half > 0.0f) halfLength_ = half;
}

float TrafficVehicle::cruiseSpeed() const { return system_ ? system_->laneSpeed(lane_) + knock_ : 0.0f; }

float TrafficVehicle::speed() const { return system_ && system_->brakes() ? current_ : cruiseSpeed(); }

// Triggers keep their state, so only solid contact is switched off by a throw and back on by
// placeOn.
void TrafficVehicle::setColliders(bool on) {
    for (Collider* c : colliders_)
        if (c && !c->isTrigger()) c->setEnabled(on);
}

// Clears everything a former run left behind, since the same object is used again and again.
void TrafficVehicle::placeOn(TrafficSystem& system, int lane, float distance) {
    system_ = &system;
    lane_ = toLane_ = lane;
    blend_ = 1.0f;
    distance_ = distance;
    knock_ = 0.0f;
    current_ = system.laneSpeed(lane);
    limit_ = 1e9f;
    thrown_ = false;
    thrownTime_ = 0.0f;
    const glm::vec3 p = system.lanePoint(lane, distance);
    const glm::quat q = math::lookRotation(system.laneDirection(lane));
    transform().setPositionAndRotation(p, q);
    gameObject().setActive(true);
    if (!body_) awake();
    setColliders(true);
    // The body gets the pose directly, unlike in step, because this is a jump and not travel.
    if (body_) {
        body_->setPosition(p);
        body_->setRotation(q);
    }
}

void TrafficVehicle::changeLane(int step) {
    if (!system_) return;
    // A vehicle already changing lanes counts from the lane it is entering: going from 1 to 2, a
    // further step of 1 leads to 3.
    const int from = changingLane() ? toLane_ : lane_;
    const int to = system_->neighbour(from, step);
    if (to < 0) {
        DestroyVehicle(); // pushed off the road
        return;
    }
    lane_ = from;
    toLane_ = to;
    blend_ = 0.0f;
}

void TrafficVehicle::HitByPlayer(TrafficSide side, TrafficSide push, float force, bool smash) {
    if (thrown_ || !system_) return;
    if (smash) {
        DestroyVehicle();
        return;
    }
    const int toward = push == TrafficSide::Left ? -1 : 1;
    switch (side) {
    case TrafficSide::Back:
        // Knocks add up: force 5 at the default knockSpeed adds 4 m/s. This comes before
        // changeLane so that, without braking, a throw at the road's edge carries the extra speed.
        knock_ += knockSpeed * std::max(0.0f, force) / 10.0f;
        changeLane(toward);
        break;
    case TrafficSide::Left: changeLane(1); break;
    case TrafficSide::Right: changeLane(-1); break;
    default: break;
    }
}

void TrafficVehicle::DestroyVehicle() {
    if (thrown_) return;
    thrown_ = true;
    thrownTime_ = 0.0f;
    thrownVelocity_ = glm::vec3(0.0f, throwUpSpeed, 0.0f);
    if (system_) thrownVelocity_ += system_->laneDirection(lane_) * speed();
    setColliders(false);
}

void TrafficVehicle::step(float dt) {
    if (!system_) return;
    if (thrown_) {
        thrownTime_ += dt;
        // At the default 11 m/s upwards the vehicle peaks after about 1.1 seconds.
        thrownVelocity_.y -= 9.81f * dt;
        glm::vec3 p = transform().position() + thrownVelocity_ * dt;
        const glm::quat q = transform().rotation() * math::eulerToQuat(glm::vec3(throwSpin * dt, 0.0f, throwSpin * 0.5f * dt));
        if (body_) {
            body_->movePosition(p);
            body_->moveRotation(q);
        } else {
            transform().setPositionAndRotation(p, q);
        }
        return;
    }
    knock_ = std::max(0.0f, knock_ - knockDecay * dt);
    if (system_->brakes()) {
        // Down at once to what the way ahead allows (its plan already brakes gently), then
        // pulling away gently once it is clear.
        const float allowed = std::min(cruiseSpeed(), limit_);
        // At the default rate, a standing vehicle needs 4 seconds to regain 12 m/s.
        current_ = current_ > allowed ? allowed : std::min(allowed, current_ + system_->pullAwayRate * dt);
    }
    distance_ += speed() * dt;
    if (blend_ < 1.0f) {
        const float t = system_->laneChangeTime > 0.0f ? dt / system_->laneChangeTime : 1.0f;
        blend_ = std::min(1.0f, blend_ + t);
        // Until the blend is complete lane_ stays the old lane, which also sets the speed.
        if (blend_ >= 1.0f) lane_ = toLane_;
    }
    const glm::vec3 a = system_->lanePoint(lane_, distance_);
    const glm::vec3 b = system_->lanePoint(toLane_, distance_);
    const glm::vec3 p = math::lerp(a, b, blend_ >= 1.0f ? 1.0f : blend_);
    glm::vec3 heading = system_->laneDirection(lane_);
    if (blend_ < 1.0f) heading += (b - a) * 0.05f; // a slight turn into the new lane
    const glm::quat q = math::lookRotation(heading);
    if (body_) {
        body_->movePosition(p);
        body_->moveRotation(q);
    } else {
        transform().setPositionAndRotation(p, q);
    }
}

} // namespace eng
