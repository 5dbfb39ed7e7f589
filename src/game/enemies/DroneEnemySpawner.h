#pragma once
// Keeps one kind of enemy coming in waves: drones, flying pursuers, water creatures, robots or
// crocodiles, one spawner object for each, switched on and off by the handler with the forms.
// A wave of SpawnRange to 2 x SpawnRange - 1 enemies appears at the spawn points that lie in
// the distance band round the player (never on top of the player, never out of reach); when
// its last enemy is reported dead the next wave comes, at points chosen by where the player
// is then. Enemies come from a pool, so a wave re-uses the enemies of the waves before it.
//
// Each spawn point's first child, when it has one, is the path for enemies that follow paths:
// its children are the waypoints, in order.
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"

namespace game {

class DroneEnemySpawner : public eng::Behaviour {
    RS_COMPONENT(DroneEnemySpawner, eng::Behaviour)
public:
    static void reflect(eng::Reflector<DroneEnemySpawner>& r);

    // The spawner switched on last.
    static inline eng::Ref<DroneEnemySpawner> instance;

    float minRange = 20.0f, maxRange = 150.0f;
    eng::Ref<eng::GameObject> SpawnPoints;
    eng::Prefab DroneObject;
    int SpawnRange = 3;
    int spawnedCount = 0; // of the current wave, still alive

    void SpawnDrones();
    void CheckSpawning();

    // The waypoints of a spawn point's path (its first child's children), empty without one.
    static std::vector<glm::vec3> pathOf(const eng::GameObject& point);
    // The pool the enemies of this spawner come from.
    std::string poolName() const;

    void onEnable() override;
    void start() override;

private:
    eng::Routine FirstWave();
    bool reportedNoPlayer_ = false;
};

} // namespace game
