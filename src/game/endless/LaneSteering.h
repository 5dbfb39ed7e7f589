#pragma once
// The drive shared by everything that follows the endless road's lanes (the player's car, the
// helicopter): a sideways push towards the lane, hard when far off and gentle when close, grip
// that damps sideways drift, and a nose that turns into the drift.
#include <glm/vec3.hpp>

namespace eng {
class Rigidbody;
}

namespace game {

// The sideways velocity change of one step towards a lane `dx` metres away (signed).
float LaneSideTerm(float dx, float dt, float laneDelta, float laneDelta2, float sideAcc, float sideAcc2);

// The forward velocity change of one step: the speed command (km/h) pushes while the forward
// speed is below the top speed in metres per second.
float ForwardPush(float forwardSpeed, float topSpeed, float currentSpeed, int direction, float dt);

// The forward velocity change of one step of braking at `deceleration` (km/h per second), down
// to a stop and never into reverse.
float BrakePush(float forwardSpeed, float deceleration, int direction, float dt);

// Changes the body's velocity by (side - dt * v.x * grip, 0, forward), turns it to look along
// (v.x * rotCoeff, 0, direction) and returns the new velocity.
glm::vec3 DriveAlongLane(eng::Rigidbody& body, float side, float forward, float grip, float rotCoeff, int direction, float dt);

} // namespace game
