#pragma once
// The player's vehicle in the endless run: it always drives forward and steers towards the
// lane the player chose, pushes traffic it hits and pays a hit for it (nothing with the booster
// or during a ramp jump), lifts off on a "Flying" pickup, and can clear the traffic around it.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {
class AudioSource;
class Rigidbody;
}

namespace game {

class PlayerFx;

class PlayerControl : public eng::Behaviour {
    RS_COMPONENT(PlayerControl, eng::Behaviour)
public:
    static void reflect(eng::Reflector<PlayerControl>& r);

    eng::Ref<eng::Rigidbody> this_rb;
    std::vector<eng::Ref<eng::GameObject>> wheels;
    std::vector<eng::Ref<eng::GameObject>> CarWings;
    float topSpeed = 120.0f;            // km/h
    float topSpeedDuringBoost = 180.0f; // km/h
    float initialTopSpeed = 0.0f;
    float currentSpeed = 0.0f;
    float acceleration = 30.0f;
    float deceleration = 40.0f;
    int hit = 10;
    float avoidFrequentCollisionTime = -1.0f;
    float trafficHitForce = 10.0f;
    float laneDelta = 0.5f;
    float laneDelta2 = 0.1f;
    float sideAcc = 180.0f;
    float sideAcc2 = 40.0f;
    float grip = 16.0f;
    float rotCoeff = 0.01f;
    int forwardDirectionOnLane = 1;
    glm::vec3 prevVel{0.0f};
    std::string clip = "blip";
    std::string Hit = "explosion";
    std::string Fly_Collect = "coin";
    eng::Ref<eng::AudioSource> audioPlayer;
    eng::Ref<PlayerFx> playerFx;

    void ExplosionEffectNearestCars();

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const eng::Collision& collision) override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    void playOnce(const std::string& clipName);
    bool started_ = false;
};

} // namespace game
