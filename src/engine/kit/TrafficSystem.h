#pragma once
// Road traffic: a set of lanes (ordered across the road, each running along its own forward
// axis from its own position) and a fixed pool of vehicles that drive them at each lane's speed.
// Vehicles are never created or freed while the game runs: a vehicle that leaves the live
// stretch, or whose reset time after being thrown is over, is deactivated and later activated
// again somewhere else.
//
// Two ways to keep the lanes busy:
// - around a target (the endless road): the live stretch runs from `behindDistance` behind the
//   target to `aheadDistance` ahead of it; a vehicle that falls out of it comes back at its far
//   end, so the cost per frame does not grow with the distance driven;
// - looping streets (`followTarget` off, `laneLength` > 0): each lane is `laneLength` metres
//   long and a vehicle that reaches its end starts again at its beginning.
//
// On streets people walk and fight on, vehicles brake (`brakeMask` set): each one slows to
// stop `stopGap` metres short of anything on those layers ahead of it in its lane and of the
// vehicle in front of it, and starts again once the way is clear. No vehicle is put down on
// something of those layers or near a `keepClear` point (where the player starts). On the
// endless road (`brakeMask` 0) traffic holds its lane speed and the player rams it.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {

class TrafficVehicle;

class TrafficSystem : public Behaviour {
    RS_COMPONENT(TrafficSystem, Behaviour)
public:
    static void reflect(Reflector<TrafficSystem>& r);

    // The lanes, left (index 0) to right; their position and forward axis define the lane.
    std::vector<Ref<GameObject>> lines;
    std::vector<float> laneSpeeds;        // metres per second, one per lane (missing: defaultSpeed)
    float defaultSpeed = 12.0f;
    std::vector<Ref<GameObject>> vehicleTemplates; // inactive scene objects copied into the pool
    int poolSize = 20;
    Ref<GameObject> target;               // followed when set (else the object tagged targetTag)
    std::string targetTag = "Player";
    bool followTarget = true;             // false: looping streets of laneLength metres
    float laneLength = 0.0f;
    float aheadDistance = 260.0f;
    float behindDistance = 40.0f;
    float startClearance = 40.0f;         // the first vehicles keep this far ahead of the target
    float minGap = 16.0f;                 // between two vehicles of a lane
    float laneChangeTime = 0.6f;          // seconds for a vehicle to move one lane across
    float resetDelay = 3.0f;              // a thrown vehicle comes back to the pool this much later
    int seed = 7;
    bool vehiclesUnderSystem = false;     // pool under this object (hidden with it), else at the scene root
    int brakeMask = 0;                    // layers vehicles stop for; 0: they never brake
    float brakeDistance = 14.0f;          // how far ahead a vehicle looks
    float stopGap = 2.5f;                 // bumper gap to what it stops for
    float brakeRate = 9.0f;               // m/s^2: braking, and the stopping distance it plans with
    float pullAwayRate = 3.0f;            // m/s^2 back up to the lane speed
    std::vector<glm::vec3> keepClear;     // no vehicle is put down within keepClearRadius of these
    float keepClearRadius = 10.0f;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;

    // The pool, in creation order (active or not).
    const std::vector<Ref<TrafficVehicle>>& vehicles() const { return pool_; }
    int activeCount() const;
    int laneCount() const { return static_cast<int>(lines.size()); }
    float laneSpeed(int lane) const;
    // World position of a point `distance` metres along lane `lane`.
    glm::vec3 lanePoint(int lane, float distance) const;
    glm::vec3 laneDirection(int lane) const;
    // Distance along the lane of a world point.
    float laneDistanceOf(int lane, const glm::vec3& p) const;
    // The lane `step` lanes over when it runs the same way; -1 past the road's edge.
    int neighbour(int lane, int step) const;

    // Puts a free pooled vehicle on a lane at a distance (scripted set-ups, tests); null when
    // every vehicle is in use.
    TrafficVehicle* place(int lane, float distance);
    // Grows the pool to `count` vehicles (set-up time only: it builds the copies now).
    void reservePool(int count);
    // The system's own draws, so traffic does not shift the game's random sequence.
    float random01();
    bool brakes() const { return brakeMask != 0; }

private:
    void buildPool();
    bool laneFree(int lane, float distance, const TrafficVehicle* except) const;
    void fill(float from, float to);
    GameObject* targetObject();
    void recycle(TrafficVehicle& v);
    bool placeable(int lane, float distance, const TrafficVehicle* except = nullptr) const;
    void planSpeeds();
    float clearAhead(const TrafficVehicle& v) const;

    std::vector<Ref<TrafficVehicle>> pool_;
    std::vector<glm::vec3> laneOrigin_;
    std::vector<glm::vec3> laneDir_;
    uint32_t rng_ = 1;
    int nextLane_ = 0;
};

} // namespace eng
