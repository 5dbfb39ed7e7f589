#pragma once
// One vehicle of a TrafficSystem's pool: where it is on its lane, how fast it goes, and its
// reactions to being hit by the player's vehicle and to being destroyed. The system moves it
// every physics step; the vehicle's kinematic body carries it so that the player collides.
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class Collider;
class Rigidbody;
class TrafficSystem;

// Which side of the vehicle was hit, and which way a push sends it.
enum class TrafficSide { None = 0, Left = 1, Right = 2, Front = 3, Back = 4 };

class TrafficVehicle : public Behaviour {
    RS_COMPONENT(TrafficVehicle, Behaviour)
public:
    static void reflect(Reflector<TrafficVehicle>& r);

    float knockSpeed = 8.0f;     // m/s added ahead by a hit from behind (scaled by force / 10)
    float knockDecay = 4.0f;     // m/s per second that extra speed fades
    float throwUpSpeed = 11.0f;  // m/s up when destroyed
    float throwSpin = 240.0f;    // degrees per second while thrown

    // Hit by the player: `smash` (a boosted or jumping player) destroys it; a hit from behind
    // knocks it forwards and one lane towards `push`; a hit on its left side moves it one lane
    // right, on its right side one lane left; with no lane there it is destroyed at the edge.
    void HitByPlayer(TrafficSide side, TrafficSide push, float force, bool smash);
    // Thrown into the air, touching nothing; the system resets it `resetDelay` seconds later.
    void DestroyVehicle();

    bool isThrown() const { return thrown_; }
    int lane() const { return lane_; }
    int targetLane() const { return toLane_; }
    float distance() const { return distance_; }
    float speed() const;         // metres per second along the lane now
    float cruiseSpeed() const;   // the lane's speed plus what a knock added
    bool changingLane() const { return blend_ < 1.0f; }

    void awake() override;

private:
    friend class TrafficSystem;
    void placeOn(TrafficSystem& system, int lane, float distance);
    void changeLane(int step);
    void step(float dt);
    void setColliders(bool on);

    TrafficSystem* system_ = nullptr;
    Rigidbody* body_ = nullptr;
    std::vector<Collider*> colliders_;
    int lane_ = 0;
    int toLane_ = 0;
    float blend_ = 1.0f; // 0..1 across a lane change
    float distance_ = 0.0f;
    float knock_ = 0.0f;
    float current_ = 0.0f;          // the speed driven when the system brakes for obstacles
    float limit_ = 1e9f;            // the most the way ahead allows this step
    float halfLength_ = 2.2f;       // from the middle to the bumpers, from its box colliders
    bool thrown_ = false;
    float thrownTime_ = 0.0f;
    glm::vec3 thrownVelocity_{0.0f};
};

} // namespace eng
