#pragma once
// An arcade flight model for planes and ships: the stick banks and pitches, the bank turns the
// heading (a coordinated turn, so a thumb on a phone steers by leaning the stick sideways),
// a released stick levels the craft out, and the throttle buttons trade speed between a stall
// speed and a top speed. It flies inside a band of heights and a round map area: at the edges
// the nose is held level and the heading turns back toward the middle, so a player can never
// fly off the world. The guns on its list fire while the fire button is held (their own rate
// limits apply).
//
// With a rigid body on the object the body is driven (velocity and rotation), so buildings
// stop the craft; without one the transform moves directly.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class ProjectileLauncher;
class Rigidbody;

class FlightController : public Behaviour {
    RS_COMPONENT(FlightController, Behaviour)
public:
    static void reflect(Reflector<FlightController>& r);

    // Input names: the stick's axes, the throttle and fire buttons, an optional rudder axis.
    std::string pitchAxis = "Joystick Move Y";
    std::string rollAxis = "Joystick Move X";
    std::string yawAxis;
    std::string throttleUpButton = "Boost";
    std::string throttleDownButton = "Brake";
    std::string fireButton = "Fire";
    bool invertPitch = false; // false: stick up climbs

    float minSpeed = 12.0f; // m/s at no throttle; never slower
    float maxSpeed = 40.0f; // m/s at full throttle
    float throttle = 0.4f;  // 0..1 at the start
    float throttleRate = 0.6f; // throttle change per second while a button is held
    float acceleration = 12.0f; // m/s^2 toward the throttle's speed

    float maxBank = 55.0f;  // degrees at full sideways stick
    float rollRate = 120.0f; // degrees per second toward the stick's bank
    float maxPitch = 35.0f;  // degrees nose up or down at full stick
    float pitchRate = 60.0f; // degrees per second toward the stick's pitch
    float turnRate = 70.0f;  // degrees of heading per second at full bank
    float yawRate = 40.0f;   // degrees per second of the rudder axis

    // Where it may fly: heights (world y) and a circle round boundsCentre (0 radius: anywhere).
    float minHeight = -1.0e6f;
    float maxHeight = 1.0e6f;
    glm::vec3 boundsCentre{0.0f};
    float boundsRadius = 0.0f;

    std::vector<Ref<ProjectileLauncher>> guns;

    // Flight state, read by cameras, the HUD and tests.
    float speed() const { return speed_; }
    float heading() const { return heading_; } // degrees about +y, 0 along +z
    float pitch() const { return pitch_; }     // degrees, nose up positive
    float bank() const { return bank_; }       // degrees, right wing down positive

    // Buttons of a control panel may call these as well as hold the named inputs.
    void Fire();
    void SetThrottle(float value);
    // Takes over the current pose as the flight state (after a hand-over put the object
    // somewhere): level flight along the object's heading, at the throttle's speed.
    void Align();

    void onEnable() override;
    void fixedUpdate() override;
    void update() override;

private:
    void steerInsideBounds(float& pitchGoal, float& turn, float dt) const;

    Ref<Rigidbody> body_;
    float speed_ = 0.0f;
    float heading_ = 0.0f;
    float pitch_ = 0.0f;
    float bank_ = 0.0f;
};

} // namespace eng
