#pragma once
// A car or a motorbike driven from the stick (or keys): forward throttles, back brakes and then
// reverses, sideways steers; the boost button pushes harder and faster, the brake button stops
// it. Under it is the physics layer's raycast vehicle (suspension, grip, engine and brakes per
// wheel).
//
// Steering eases toward the stick at `steerSpeed`, so a key press (all or nothing) turns the
// wheels as smoothly as a thumb does, and the lock shrinks with speed so that a full stick at
// top speed bends the path instead of spinning the car. A bike (`bike`) leans its `leanPivot`
// into the turns and is held upright by the vehicle itself: only its heading and pitch are
// left to the physics.
#include <string>
#include <vector>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/RaycastVehicle.h"

namespace eng {

struct VehicleWheel {
    Ref<GameObject> visual;      // the wheel's mesh: spun, steered and moved with the spring
    glm::vec3 position{0.0f};    // where its spring is fixed, in the vehicle's axes
    float radius = 0.4f;
    bool steered = false;
    bool powered = true;
    static void reflect(RecordReflector<VehicleWheel>& r);
};

class WheeledVehicle : public Behaviour {
    RS_COMPONENT(WheeledVehicle, Behaviour)
public:
    static void reflect(Reflector<WheeledVehicle>& r);

    std::vector<VehicleWheel> wheels;
    std::string throttleAxis = "Joystick Move Y";
    std::string steerAxis = "Joystick Move X";
    std::string boostButton = "Boost";
    std::string brakeButton = "Brake";

    float engineForce = 8500.0f;  // newtons at full throttle, shared by the powered wheels
    float boostFactor = 1.5f;     // engine force and top speed while boosting
    float topSpeed = 24.0f;       // m/s
    float reverseSpeed = 7.0f;    // m/s
    float brakeForce = 120.0f;    // brake impulse per wheel and step at full brake
    float rollingBrake = 12.0f;   // with no throttle, so a released car coasts to a stop
    float maxSteer = 32.0f;       // degrees of lock at low speed
    float steerAtTopSpeed = 0.35f; // share of the lock left at top speed
    float steerSpeed = 110.0f;    // degrees per second the wheels turn toward the stick
    float suspensionRestLength = 0.35f;
    float suspensionStiffness = 30.0f;
    float suspensionDamping = 3.0f;
    float grip = 2.2f;
    float straightAssist = 8.0f;  // how fast a yaw dies away with the stick centred, 1/s
    float downforce = 0.05f;      // extra weight (m/s² per m/s of speed), keeps it on the road at speed
    int groundMask = ~((1 << 2) | (1 << 4) | (1 << 8) | (1 << 11)); // not "Ignore Raycast", "Water", "Player", "Bullet"

    bool bike = false;
    Ref<GameObject> leanPivot;    // leans with the turn (the rider and the frame)
    float maxLean = 28.0f;        // degrees

    // State for cameras, sounds and tests.
    float speed() const;          // along the heading, m/s
    float steering() const { return steerDeg_; }
    float lean() const { return leanDeg_; }
    bool grounded() const;
    bool boosting() const { return boosting_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void fixedUpdate() override;
    void update() override;

private:
    void build();
    void keepUpright();

    Ref<class Rigidbody> body_;
    std::unique_ptr<RaycastVehicle> vehicle_;
    std::vector<glm::quat> restRotations_; // of the wheel meshes
    std::vector<glm::vec3> restPositions_;
    float steerDeg_ = 0.0f;
    float leanDeg_ = 0.0f;
    bool boosting_ = false;
};

} // namespace eng
