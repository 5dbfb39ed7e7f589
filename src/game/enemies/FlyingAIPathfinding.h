#pragma once
// The brain of the enemy drones and other flying enemies. Every physics step it flies straight
// at the player, steering round obstacles with four short rays (left, right, down and ahead:
// what is beside or ahead sends it sideways and holds its heading, the floor below only lifts
// it), and holds a height that suits the player's form: well above a robot on foot, lower over the
// bike, level with the flying forms. Within distanceFromPlayer it stops, faces the player and
// fires its launcher every fireDelay seconds, the first shot at once; when the player gets
// away it chases again. It leaves the dolphin alone: while the player swims it hangs still.
//
// In spawner mode (enemySpawner) it only flies and steers, until isEnemyIntilize stops it.
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace game {

class FlyingAIPathfinding : public eng::Behaviour {
    RS_COMPONENT(FlyingAIPathfinding, eng::Behaviour)
public:
    static void reflect(eng::Reflector<FlyingAIPathfinding>& r);

    bool enemySpawner = false;
    eng::Ref<eng::GameObject> target;
    float movementSpeed = 10.0f;
    float rotationalDamp = 0.5f;
    float detectionDistance = 20.0f;
    float rayCastOffset = 0.3f;
    float distanceFromPlayer = 30.0f;
    float fireDelay = 3.0f;
    bool isEnemyIntilize = false;
    eng::Ref<eng::GameObject> player;
    bool isFiringStart = false;
    eng::RaycastHit hit;
    bool isObstacleAround = false;
    bool rightObstacle = false;

    // The forms the flight reacts to, told apart through the handler's form objects.
    enum class PlayerForm { Other, Dolphin, RobotOnFoot, Bike };
    static PlayerForm formOf(const eng::GameObject* playerTarget);

    void OnSpawned();

    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;

    // One step of obstacle avoidance (and the turn toward the target when the way is clear).
    void PathFinding(float t);
    void Move(float t);

private:
    eng::Routine FireLoop();
    void stopFiring();
    void holdHeight(PlayerForm form, float t);
    eng::RoutineHandle fire_;
};

} // namespace game
