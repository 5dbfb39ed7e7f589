#pragma once
// A wheeled vehicle over Bullet's raycast vehicle: a rigid body carried by wheels that are rays
// with springs. Each physics step the wheels cast down from their mounts onto whatever they
// may stand on (colliders of `groundMask`, never triggers), push the body up with their
// suspension, drive it with their engine force, hold it with their brakes and grip the ground
// sideways with their friction. Not a component: the component that owns the vehicle decides
// forces and steering (see the kit's WheeledVehicle).
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace eng {

class Rigidbody;

struct WheelMount {
    glm::vec3 position{0.0f};     // where the spring is fixed, in the body's axes
    float radius = 0.4f;
    float suspensionRestLength = 0.4f;
    float suspensionStiffness = 30.0f; // per unit of mass
    float dampingCompression = 2.3f;
    float dampingRelaxation = 4.4f;
    float frictionSlip = 2.0f;    // grip: how much sideways and driving force the tyre holds
    float rollInfluence = 0.1f;   // below 1 keeps a fast turn from rolling the body over
    bool front = false;
};

struct WheelState {
    bool onGround = false;
    glm::vec3 position{0.0f}; // the wheel's centre, world
    float suspensionLength = 0.0f;
    float spin = 0.0f;        // radians turned about its axle
    float steering = 0.0f;    // radians
    float skid = 1.0f;        // 1 holding, toward 0 sliding
};

class RaycastVehicle {
public:
    RaycastVehicle(Rigidbody& body, int groundMask);
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    void addWheel(const WheelMount& mount);
    size_t wheelCount() const;
    void setEngineForce(size_t wheel, float newtons);
    void setBrake(size_t wheel, float impulse);
    void setSteering(size_t wheel, float radians);
    WheelState wheel(size_t i) const;
    // Speed along the body's forward axis, m/s (negative backing up).
    float forwardSpeed() const;
    // Into the world (when it exists) or out of it.
    void attach();
    void detach();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
