#pragma once
// A helicopter over the endless road: it flies forward with the traffic under a speed
// controller, damps its sideways drift, tilts its nose into it, and after a few seconds drops
// its load onto the road, surges away and is gone a second later.
#include "engine/core/GameObject.h"

namespace eng {
class Rigidbody;
}

namespace game {

class HelicopterAI : public eng::Behaviour {
    RS_COMPONENT(HelicopterAI, eng::Behaviour)
public:
    static void reflect(eng::Reflector<HelicopterAI>& r);

    eng::Ref<eng::Rigidbody> this_rb;
    eng::Ref<eng::GameObject> DropableObject;
    float topSpeed = 120.0f;       // km/h
    float initialTopSpeed = 0.0f;
    float currentSpeed = 0.0f;     // km/h
    float acceleration = 40.0f;
    float deceleration = 40.0f;
    float SpawnTime = 0.0f;
    int ObjectDropTime = 5;
    float grip = 16.0f;
    int forwardDirectionOnLane = 1;
    float rotCoeff = 0.01f;
    glm::vec3 prevVel{0.0f};

    void DropObject();
    void DestroySelf();

    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    bool dropped_ = false;
};

} // namespace game
