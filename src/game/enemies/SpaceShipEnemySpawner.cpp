/*
 * Keeps a fleet of pooled enemy ships at a target size. start() sends the first ships, and after
 * that SpawnEnemy, called when a ship is lost, does all the refilling. enemiesSpawned counts the
 * ships now out and is compared with maxEnemies, which grows with the kills. Both paths go through
 * spawnAt, which raises the count only when a ship was really made.
 */
#include "game/enemies/SpaceShipEnemySpawner.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/kit/ObjectPool.h"

namespace game {

RS_REGISTER_COMPONENT(SpaceShipEnemySpawner)

void SpaceShipEnemySpawner::reflect(eng::Reflector<SpaceShipEnemySpawner>& r) {
    r.field("enemyObj", &SpaceShipEnemySpawner::enemyObj)
        .field("enemiesParent", &SpaceShipEnemySpawner::enemiesParent)
        .field("points", &SpaceShipEnemySpawner::points)
        .field("maxEnemies", &SpaceShipEnemySpawner::maxEnemies)
        .field("enemiesKilled", &SpaceShipEnemySpawner::enemiesKilled)
        .field("enemiesSpawned", &SpaceShipEnemySpawner::enemiesSpawned)
        .field("isRpgTutorial", &SpaceShipEnemySpawner::isRpgTutorial);
    r.method("SpawnEnemy", &SpaceShipEnemySpawner::SpawnEnemy);
}

void SpaceShipEnemySpawner::awake() {
    // A later spawner leaves the reference alone while the first still exists.
    if (!instance) instance = eng::Ref<SpaceShipEnemySpawner>(this);
}

bool SpaceShipEnemySpawner::spawnAt(const eng::GameObject& point) {
    if (enemyObj.empty()) return false;
    const eng::Prefab& ship = enemyObj[eng::Random::below(enemyObj.size())];
    if (!ship) return false;
    // The pool is named after the template's path and made on first use, so spawners with the same
    // template share one pool.
    const std::string pool = "Enemies:" + ship.path();
    if (!eng::ObjectPool::exists(pool) && !eng::ObjectPool::create(pool, ship)) return false;
    eng::GameObject* o = eng::ObjectPool::spawn(pool, point.transform().position(), glm::quat(1, 0, 0, 0), enemiesParent.get());
    if (!o) return false;
    ++enemiesSpawned;
    return true;
}

void SpaceShipEnemySpawner::start() {
    if (static_cast<int>(points.size()) < maxEnemies) {
        eng::Log::error(gameObject().path() + ": SpaceShipEnemySpawner has " + std::to_string(points.size()) +
                        " points for " + std::to_string(maxEnemies) + " ships; only as many ships as points are sent");
    }
    // The first ships take the points in order, one each, and an empty point is skipped. Ships
    // left out here are made up for at the first loss: with 3 points and maxEnemies 5, three
    // start, and the first SpawnEnemy sends three more at random points.
    for (int k = 0; k < maxEnemies && k < static_cast<int>(points.size()); ++k)
        if (const eng::GameObject* p = points[static_cast<size_t>(k)].get()) spawnAt(*p);
}

// Must be called exactly once per lost ship, since it both counts the kill and frees a place in
// the fleet.
void SpaceShipEnemySpawner::SpawnEnemy() {
    ++enemiesKilled;
    --enemiesSpawned;
    // A loop, because more than one ship can be due after the fleet has grown or an earlier spawn
    // failed.
    while (enemiesSpawned < maxEnemies) {
        const eng::GameObject* p = points.empty() ? nullptr : points[eng::Random::below(points.size())].get();
        // A spawner that cannot make ships stops trying instead of looping for ever.
        if (!p || !spawnAt(*p)) {
            // Reported only once, though each later loss tries again.
            if (!reportedSetup_) {
                reportedSetup_ = true;
                eng::Log::error(gameObject().path() + ": SpaceShipEnemySpawner cannot send a ship (check enemyObj and points)");
            }
            break;
        }
    }
    // Runs after the refill, so the larger size takes effect at the next loss. Starting from 5,
    // kill 20 makes it 6, and kill 21 leaves four out and sends two. Kill 80 brings it to 9, where
    // growth ends.
    if (maxEnemies < kMostShips && enemiesKilled % kKillsPerExtraShip == 0) {
        ++maxEnemies;
        // The next ship lost is replaced by two: say so, since the fleet grows without a sign.
        eng::Log::info("Enemy fleet grows: " + std::to_string(enemiesKilled) + " ships shot down, " + std::to_string(maxEnemies) +
                       " at a time from now on");
    }
}

} // namespace game
