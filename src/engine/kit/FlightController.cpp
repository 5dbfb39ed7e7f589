/*
 * Flies a craft from stick, rudder and throttle by keeping its own heading, pitch, bank and speed,
 * and rebuilding rotation and velocity from them each physics step. Limits on height and distance
 * bend the pilot's wishes before they reach those angles. A dynamic body is given the result as a
 * velocity; otherwise the transform is moved directly. Since the angles are read from the
 * transform only in Align, code that turns the craft from outside must call Align, or the next
 * step overwrites the turn.
 */
#include "engine/kit/FlightController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/kit/ProjectileLauncher.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

RS_REGISTER_COMPONENT(FlightController)

void FlightController::reflect(Reflector<FlightController>& r) {
    using F = FlightController;
    r.field("pitchAxis", &F::pitchAxis)
        .field("rollAxis", &F::rollAxis)
        .field("yawAxis", &F::yawAxis)
        .field("throttleUpButton", &F::throttleUpButton)
        .field("throttleDownButton", &F::throttleDownButton)
        .field("fireButton", &F::fireButton)
        .field("invertPitch", &F::invertPitch)
        .field("minSpeed", &F::minSpeed, atLeast(0))
        .field("maxSpeed", &F::maxSpeed, above(0))
        .field("throttle", &F::throttle, within(0, 1))
        .field("throttleRate", &F::throttleRate, atLeast(0))
        .field("acceleration", &F::acceleration, above(0))
        .field("maxBank", &F::maxBank, within(0, 89))
        .field("rollRate", &F::rollRate, atLeast(0))
        .field("maxPitch", &F::maxPitch, within(0, 89))
        .field("pitchRate", &F::pitchRate, atLeast(0))
        .field("turnRate", &F::turnRate, atLeast(0))
        .field("yawRate", &F::yawRate, atLeast(0))
        .field("minHeight", &F::minHeight)
        .field("maxHeight", &F::maxHeight)
        .field("boundsCentre", &F::boundsCentre)
        .field("boundsRadius", &F::boundsRadius, atLeast(0))
        .field("guns", &F::guns);
    r.method("Fire", &F::Fire).method("SetThrottle", &F::SetThrottle).method("Align", &F::Align);
}

void FlightController::onEnable() {
    body_ = Ref<Rigidbody>(getComponent<Rigidbody>());
    // The flight model holds the craft up itself; the body only meets walls.
    if (Rigidbody* body = body_.get()) body->setUseGravity(false);
    Align();
}

void FlightController::Align() {
    // The nose's flat direction gives the heading: +z is 0 degrees, +x is 90. Pitch and bank are
    // dropped, and speed jumps to what the throttle asks instead of accelerating to it.
    const glm::vec3 f = transform().forward();
    heading_ = glm::degrees(std::atan2(f.x, f.z));
    pitch_ = 0.0f;
    bank_ = 0.0f;
    speed_ = minSpeed + std::clamp(throttle, 0.0f, 1.0f) * std::max(0.0f, maxSpeed - minSpeed);
    transform().setRotation(math::eulerToQuat({0.0f, heading_, 0.0f}));
}

void FlightController::SetThrottle(float value) { throttle = std::clamp(value, 0.0f, 1.0f); }

void FlightController::Fire() { ProjectileLauncher::fireAll(guns); }

void FlightController::update() {
    // Runs every frame while the button is held. The pause check sits here, not in Fire, so a
    // direct call to Fire skips it.
    if (!fireButton.empty() && Input::getButton(fireButton) && !Time::paused()) Fire();
}

void FlightController::steerInsideBounds(float& pitchGoal, float& turn, float dt) const {
    // Height limits act on the pitch goal, not the position, so the craft can overshoot and then
    // curve back. With maxPitch 40, below the floor a goal of -40 becomes 20, while a goal of 30
    // stands.
    const glm::vec3 p = transform().position();
    // Near the floor or the ceiling the nose may only point back into the band.
    if (p.y < minHeight) pitchGoal = std::max(pitchGoal, 0.5f * maxPitch);
    else if (p.y > maxHeight) pitchGoal = std::min(pitchGoal, -0.5f * maxPitch);
    if (boundsRadius <= 0.0f) return;
    const glm::vec2 out(p.x - boundsCentre.x, p.z - boundsCentre.z);
    if (glm::length(out) <= boundsRadius) return;
    // Outside the circle: the heading swings toward the middle at the full turn rate,
    // whatever the stick says, until the craft points inward.
    const float home = glm::degrees(std::atan2(-out.x, -out.y));
    // Signed shortest way from the heading to the centre. Less than 60 degrees off counts as
    // pointing inward and leaves the pilot's turn alone; beyond that the turn is replaced, rudder
    // included.
    const float off = math::deltaAngle(heading_, home);
    if (std::fabs(off) < 60.0f) return;
    const float step = turnRate * dt;
    turn = std::clamp(off, -step, step);
}

void FlightController::fixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    if (dt <= 0.0f) return;
    const float x = std::clamp(Input::getAxis(rollAxis), -1.0f, 1.0f);
    float y = std::clamp(Input::getAxis(pitchAxis), -1.0f, 1.0f);
    if (invertPitch) y = -y;
    const float rudder = yawAxis.empty() ? 0.0f : std::clamp(Input::getAxis(yawAxis), -1.0f, 1.0f);

    // Throttle and speed.
    if (!throttleUpButton.empty() && Input::getButton(throttleUpButton)) throttle += throttleRate * dt;
    if (!throttleDownButton.empty() && Input::getButton(throttleDownButton)) throttle -= throttleRate * dt;
    throttle = std::clamp(throttle, 0.0f, 1.0f);
    // If maxSpeed lies below minSpeed the span counts as 0, so the goal stays at minSpeed.
    const float goalSpeed = minSpeed + throttle * std::max(0.0f, maxSpeed - minSpeed);
    speed_ = math::moveTowards(speed_, goalSpeed, acceleration * dt);

    // Bank and pitch ease toward what the stick asks; a released stick levels out.
    bank_ = math::moveTowards(bank_, x * maxBank, rollRate * dt);
    float pitchGoal = y * maxPitch;
    // Turning follows the eased bank, not the stick, so a turn builds up and fades with the roll.
    // At half of maxBank, a turnRate of 60 and dt 0.02 give 0.6 degrees.
    float turn = (maxBank > 0.0f ? bank_ / maxBank : 0.0f) * turnRate * dt + rudder * yawRate * dt;
    // Has to come before pitch and heading are advanced, because it rewrites both values they use.
    steerInsideBounds(pitchGoal, turn, dt);
    pitch_ = math::moveTowards(pitch_, pitchGoal, pitchRate * dt);
    heading_ = math::normalizeAngle360(heading_ + turn);

    // Euler order z, x, y: roll about the nose, then pitch (negative x lifts the nose), then heading.
    const glm::quat rotation = math::eulerToQuat({-pitch_, heading_, -bank_});
    const glm::vec3 velocity = math::forward(rotation) * speed_;
    if (Rigidbody* body = body_.get(); body && !body->isKinematic()) {
        body->setRotation(rotation);
        // Clears spin picked up from collisions, as the attitude comes from the stored angles
        // alone.
        body->setAngularVelocity(glm::vec3(0.0f));
        body->setVelocity(velocity);
    } else {
        transform().setPositionAndRotation(transform().position() + velocity * dt, rotation);
    }
}

} // namespace eng
