#pragma once
// Keeps the sky of the spaceship mode full: maxEnemies ships alive at all times, each lost ship
// replaced at once by a new one at a random point, and one ship more for every 20 kills, up to
// nine. Ships come from pools, one per template, so a replaced ship is often the old one back.
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"

namespace game {

class SpaceShipEnemySpawner : public eng::Behaviour {
    RS_COMPONENT(SpaceShipEnemySpawner, eng::Behaviour)
public:
    static void reflect(eng::Reflector<SpaceShipEnemySpawner>& r);

    // The first spawner created.
    static inline eng::Ref<SpaceShipEnemySpawner> instance;

    std::vector<eng::Prefab> enemyObj;
    eng::Ref<eng::GameObject> enemiesParent;
    std::vector<eng::Ref<eng::GameObject>> points;
    int maxEnemies = 5;
    int enemiesKilled = 0;
    int enemiesSpawned = 0;
    bool isRpgTutorial = false; // kept with the scene

    static constexpr int kMostShips = 9;
    static constexpr int kKillsPerExtraShip = 20;

    void SpawnEnemy();

    void awake() override;
    void start() override;

private:
    // One ship at the point from a random template; false when nothing could be made.
    bool spawnAt(const eng::GameObject& point);
    bool reportedSetup_ = false;
};

} // namespace game
