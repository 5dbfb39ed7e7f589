/*
 * Computes velocity changes for one physics step and applies them to a body. The side and forward
 * terms are worked out separately, then passed to the function that writes velocity and rotation.
 */
#include "game/endless/LaneSteering.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/Rigidbody.h"

namespace game {

float LaneSideTerm(float dx, float dt, float laneDelta, float laneDelta2, float sideAcc, float sideAcc2) {
    const float d = std::fabs(dx);
    // The far threshold is tested first, so laneDelta must be the larger one for the gentle push
    // to act. Within laneDelta2 there is no push.
    const float push = d > laneDelta ? dt * sideAcc : d > laneDelta2 ? dt * sideAcc2 : 0.0f;
    return dx < 0.0f ? -push : push;
}

namespace {
constexpr float kKmhToMs = 0.2777778f;
}

float ForwardPush(float forwardSpeed, float topSpeed, float currentSpeed, int direction, float dt) {
    return forwardSpeed < topSpeed * kKmhToMs ? dt * currentSpeed * static_cast<float>(direction) : 0.0f;
}

float BrakePush(float forwardSpeed, float deceleration, int direction, float dt) {
    const float sign = static_cast<float>(direction);
    const float along = forwardSpeed * sign;
    if (along <= 0.0f) return 0.0f;
    // Taking the smaller value stops the body exactly: at 36 km/h per second and 0.02 s a step
    // removes 0.2 m/s, but only 0.15 if that is all that remains.
    return -sign * std::min(along, dt * deceleration * kKmhToMs);
}

glm::vec3 DriveAlongLane(eng::Rigidbody& body, float side, float forward, float grip, float rotCoeff, int direction, float dt) {
    const glm::vec3 v = body.velocity();
    const glm::vec3 nv = v + glm::vec3(side - dt * v.x * grip, 0.0f, forward);
    body.setVelocity(nv);
    // A nonzero direction keeps the look vector from vanishing when there is no sideways speed.
    body.setRotation(eng::math::lookRotation(glm::vec3(nv.x * rotCoeff, 0.0f, static_cast<float>(direction))));
    return nv;
}

} // namespace game
