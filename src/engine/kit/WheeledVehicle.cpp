/*
 * Turns stick and button input into engine force, brake and steering for a raycast vehicle on the
 * object's rigid body, then poses the wheel meshes from the state that vehicle reports. awake()
 * has to run first, as it finds the body and records the meshes' rest poses. onEnable() builds the
 * vehicle the first time and attaches it; onDisable() only detaches it, so the next enable reuses
 * it. fixedUpdate() writes to the wheels and update() reads them back, with steerDeg_ and leanDeg_
 * carrying the eased angles from step to step.
 */
#include "engine/kit/WheeledVehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

RS_REGISTER_COMPONENT(WheeledVehicle)

void VehicleWheel::reflect(RecordReflector<VehicleWheel>& r) {
    r.field("visual", &VehicleWheel::visual)
        .field("position", &VehicleWheel::position)
        .field("radius", &VehicleWheel::radius)
        .field("steered", &VehicleWheel::steered)
        .field("powered", &VehicleWheel::powered);
}

void WheeledVehicle::reflect(Reflector<WheeledVehicle>& r) {
    using V = WheeledVehicle;
    r.field("wheels", &V::wheels)
        .field("throttleAxis", &V::throttleAxis)
        .field("steerAxis", &V::steerAxis)
        .field("boostButton", &V::boostButton)
        .field("brakeButton", &V::brakeButton)
        .field("engineForce", &V::engineForce, atLeast(0))
        .field("boostFactor", &V::boostFactor, atLeast(1))
        .field("topSpeed", &V::topSpeed, above(0))
        .field("reverseSpeed", &V::reverseSpeed, atLeast(0))
        .field("brakeForce", &V::brakeForce, atLeast(0))
        .field("rollingBrake", &V::rollingBrake, atLeast(0))
        .field("maxSteer", &V::maxSteer, within(0, 60))
        .field("steerAtTopSpeed", &V::steerAtTopSpeed, within(0, 1))
        .field("steerSpeed", &V::steerSpeed, above(0))
        .field("suspensionRestLength", &V::suspensionRestLength, above(0))
        .field("suspensionStiffness", &V::suspensionStiffness, above(0))
        .field("suspensionDamping", &V::suspensionDamping, atLeast(0))
        .field("grip", &V::grip, above(0))
        .field("downforce", &V::downforce, atLeast(0))
        .field("straightAssist", &V::straightAssist, atLeast(0))
        .field("groundMask", &V::groundMask)
        .field("bike", &V::bike)
        .field("leanPivot", &V::leanPivot)
        .field("maxLean", &V::maxLean, within(0, 60));
}

void WheeledVehicle::awake() {
    body_ = getComponent<Rigidbody>();
    if (!body_) Log::error("WheeledVehicle on '" + gameObject().name() + "' needs a Rigidbody on its object");
    // A wheel without a mesh still gets an entry, so both rest lists share their index with
    // wheels.
    for (const VehicleWheel& w : wheels) {
        const GameObject* v = w.visual.get();
        restRotations_.push_back(v ? v->transform().localRotation() : glm::quat(1, 0, 0, 0));
        restPositions_.push_back(v ? v->transform().localPosition() : w.position);
    }
}

void WheeledVehicle::build() {
    Rigidbody* rb = body_.get();
    // Enabling again keeps the vehicle already built. The suspension and grip values are copied
    // into the mounts below, so changing those fields afterwards does not reach it.
    if (!rb || vehicle_) return;
    vehicle_ = std::make_unique<RaycastVehicle>(*rb, groundMask);
    // Added in list order, because the later loops address the vehicle's wheels by their index in
    // this list.
    for (const VehicleWheel& w : wheels) {
        WheelMount m;
        m.position = w.position;
        m.radius = w.radius;
        m.suspensionRestLength = suspensionRestLength;
        m.suspensionStiffness = suspensionStiffness;
        // The spring resists less when compressed than when it extends: a damping of 3 becomes 2.4
        // and 4.5.
        m.dampingCompression = suspensionDamping * 0.8f;
        m.dampingRelaxation = suspensionDamping * 1.5f;
        m.frictionSlip = grip;
        m.front = w.steered;
        vehicle_->addWheel(m);
    }
}

void WheeledVehicle::onEnable() {
    build();
    steerDeg_ = leanDeg_ = 0.0f;
    if (Rigidbody* rb = body_.get()) {
        // A vehicle that takes over from another form starts at rest, level, on its heading.
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
        const glm::vec3 f = transform().forward();
        // Yaw is measured from +Z, so a forward of (1, 0, 0) gives 90 degrees. Leaving out f.y
        // drops the pitch.
        rb->setRotation(glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0, 1, 0)));
    }
    if (vehicle_) vehicle_->attach();
}

void WheeledVehicle::onDisable() {
    if (vehicle_) vehicle_->detach();
}

void WheeledVehicle::onDestroy() { vehicle_.reset(); }

float WheeledVehicle::speed() const { return vehicle_ ? vehicle_->forwardSpeed() : 0.0f; }

bool WheeledVehicle::grounded() const {
    if (!vehicle_) return false;
    // One touching wheel is enough, so the straight assist and downforce work until the whole
    // vehicle is airborne.
    for (size_t i = 0; i < vehicle_->wheelCount(); ++i)
        if (vehicle_->wheel(i).onGround) return true;
    return false;
}

void WheeledVehicle::fixedUpdate() {
    Rigidbody* rb = body_.get();
    if (!vehicle_ || !rb) return;
    const float dt = Time::fixedDeltaTime();
    const float throttle = std::clamp(Input::getAxis(throttleAxis), -1.0f, 1.0f);
    const float steer = std::clamp(Input::getAxis(steerAxis), -1.0f, 1.0f);
    const bool braking = !brakeButton.empty() && Input::getButton(brakeButton);
    // The brake wins when both buttons are held.
    boosting_ = !boostButton.empty() && Input::getButton(boostButton) && !braking;
    const float v = speed();
    const float top = topSpeed * (boosting_ ? boostFactor : 1.0f);

    // Drive: forward throttles; back brakes while rolling forward, then reverses.
    float drive = 0.0f, brake = 0.0f;
    // A branch sets drive or brake, not both. With the throttle held above the speed limit both
    // stay zero, so releasing boost at 30 m/s with a top speed of 24 lets the car coast down.
    if (braking) {
        brake = brakeForce;
    } else if (throttle > 0.05f) {
        if (v < -0.5f) brake = brakeForce * throttle;
        else if (v < top) drive = engineForce * throttle * (boosting_ ? boostFactor : 1.0f);
    } else if (throttle < -0.05f) {
        // Full back at 10 m/s brakes with 120; at 0.3 m/s it already drives backwards with 0.6 *
        // 8500 = 5100 N.
        if (v > 0.5f) brake = brakeForce * -throttle;
        else if (v > -reverseSpeed) drive = 0.6f * engineForce * throttle;
    } else {
        brake = rollingBrake;
    }
    size_t powered = 0;
    for (const VehicleWheel& w : wheels) powered += w.powered ? 1 : 0;

    // Steering eases toward the stick; the lock shrinks with speed.
    const float share = std::clamp(std::fabs(v) / std::max(1.0f, topSpeed), 0.0f, 1.0f);
    // At 12 of 24 m/s the share is 0.5 and the lock 32 * 0.675 = 21.6 degrees. The share stops at
    // 1, so boosting past topSpeed does not narrow the lock further.
    const float lock = maxSteer * math::lerp(1.0f, steerAtTopSpeed, share);
    steerDeg_ = math::moveTowards(steerDeg_, steer * lock, steerSpeed * dt);

    for (size_t i = 0; i < wheels.size(); ++i) {
        // The drive is split, so more powered wheels do not mean more thrust: 8500 N over four is
        // 2125 N each. The brake goes to each wheel whole.
        vehicle_->setEngineForce(i, wheels[i].powered && powered ? drive / static_cast<float>(powered) : 0.0f);
        vehicle_->setBrake(i, brake);
        vehicle_->setSteering(i, wheels[i].steered ? glm::radians(steerDeg_) : 0.0f);
    }
    // With the stick centred the tyres hold a straight line: what is left of a turn, or of a
    // bump, dies away instead of drifting the car into a kerb.
    if (std::fabs(steer) < 0.05f && grounded()) {
        glm::vec3 w = rb->angularVelocity();
        // With 8 per second and a step of 0.02 s, 16% of the yaw goes each step. The floor at zero
        // keeps a long step from reversing the spin.
        w.y *= std::max(0.0f, 1.0f - straightAssist * dt);
        rb->setAngularVelocity(w);
    }
    // Given as an acceleration, so the body's mass does not matter: 0.05 at 24 m/s adds 1.2 m/s².
    if (downforce > 0.0f && grounded())
        rb->addForce(-transform().up() * downforce * std::fabs(v), ForceMode::Acceleration);
    // Runs after the steering has been eased, since the lean follows this step's steerDeg_.
    if (bike) keepUpright();
}

void WheeledVehicle::keepUpright() {
    Rigidbody* rb = body_.get();
    // Only heading and pitch are the physics' to decide: the roll is taken out every step, and
    // with it any spin about the nose, so the bike never falls over.
    const glm::vec3 f = rb->rotation() * glm::vec3(0, 0, 1);
    // A nose pointing almost straight up or down has no heading to build a level rotation from, so
    // this step leaves rotation, spin and lean alone.
    if (glm::length(glm::vec2(f.x, f.z)) < 1e-3f) return;
    rb->setRotation(math::lookRotation(f, glm::vec3(0, 1, 0)));
    const glm::vec3 w = rb->angularVelocity();
    // f has unit length, so the dot product is the spin about the nose; left in, it would roll the
    // bike again before the next step.
    rb->setAngularVelocity(w - f * glm::dot(w, f));
    // It leans into the turn, more the faster it goes.
    const float dt = Time::fixedDeltaTime();
    // Reaches 1 at half the top speed: with 24 m/s, 6 gives 0.5 and 12 or more gives 1.
    const float pace = std::clamp(std::fabs(speed()) / std::max(1.0f, 0.5f * topSpeed), 0.0f, 1.0f);
    // Measured against maxSteer, not the narrowed lock: at top speed a full stick steers 11.2 of
    // 32 degrees, so the lean goal is 9.8 of 28.
    const float goal = maxSteer > 0.0f ? std::clamp(steerDeg_ / maxSteer, -1.0f, 1.0f) * maxLean * pace : 0.0f;
    leanDeg_ = math::moveTowards(leanDeg_, goal, 90.0f * dt);
}

void WheeledVehicle::update() {
    // Replaces the pivot's local rotation outright, so a rest rotation set on the pivot itself is
    // lost.
    if (GameObject* pivot = leanPivot.get()) pivot->transform().setLocalRotation(math::eulerToQuat({0.0f, 0.0f, -leanDeg_}));
    if (!vehicle_) return;
    // Wheels appended after awake() have no rest pose and are skipped.
    for (size_t i = 0; i < wheels.size() && i < restRotations_.size(); ++i) {
        GameObject* visual = wheels[i].visual.get();
        if (!visual) continue;
        const WheelState s = vehicle_->wheel(i);
        // The mesh rides its spring, turns with the steering and rolls with the ground.
        const float drop = suspensionRestLength - s.suspensionLength;
        // A compressed spring lifts the mesh: a rest length of 0.35 and a current one of 0.25
        // raise it by 0.1.
        visual->transform().setLocalPosition(restPositions_[i] + glm::vec3(0.0f, drop, 0.0f));
        const glm::quat steerTurn = glm::angleAxis(s.steering, glm::vec3(0, 1, 0));
        const glm::quat roll = glm::angleAxis(s.spin, glm::vec3(1, 0, 0));
        // Applied right to left: rest pose, roll about the axle, then steering. With the last two
        // swapped, the steering axis would tumble with the rolling wheel.
        visual->transform().setLocalRotation(steerTurn * roll * restRotations_[i]);
    }
}

} // namespace eng
