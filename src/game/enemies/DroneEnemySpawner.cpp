/*
 * Places groups of enemies at spawn points and counts them down as deaths are reported.
 * SpawnDrones draws a size, walks the points and leaves in spawnedCount what it really placed;
 * CheckSpawning lowers that count and asks for a new group once it is used up. Spawned enemies get
 * this object as their parent, which is how a dying one finds the spawner to report to.
 */
#include "game/enemies/DroneEnemySpawner.h"

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/kit/ObjectPool.h"
#include "engine/kit/PathMover.h"
#include "game/core/GameManager.h"
#include "game/player/Handler.h"

namespace game {

RS_REGISTER_COMPONENT(DroneEnemySpawner)

namespace {
constexpr double kFirstWaveDelay = 2.0; // real seconds, so the level's start has settled
}

void DroneEnemySpawner::reflect(eng::Reflector<DroneEnemySpawner>& r) {
    r.field("minRange", &DroneEnemySpawner::minRange)
        .field("maxRange", &DroneEnemySpawner::maxRange)
        .field("SpawnPoints", &DroneEnemySpawner::SpawnPoints)
        .field("DroneObject", &DroneEnemySpawner::DroneObject)
        .field("SpawnRange", &DroneEnemySpawner::SpawnRange)
        .field("spawnedCount", &DroneEnemySpawner::spawnedCount);
    r.method("SpawnDrones", &DroneEnemySpawner::SpawnDrones).method("CheckSpawning", &DroneEnemySpawner::CheckSpawning);
}

void DroneEnemySpawner::onEnable() { instance = eng::Ref<DroneEnemySpawner>(this); }

void DroneEnemySpawner::start() { startRoutine(FirstWave()); }

eng::Routine DroneEnemySpawner::FirstWave() {
    co_await eng::waitRealtime(kFirstWaveDelay);
    // Outside the war levels the first wave waits for the first death reported here.
    if (GameManager::Instance().CurrentMode == ModeType::WarMode) SpawnDrones();
}

// The name comes from the prefab's path, so spawners with the same DroneObject share one pool.
std::string DroneEnemySpawner::poolName() const { return "Enemies:" + DroneObject.path(); }

std::vector<glm::vec3> DroneEnemySpawner::pathOf(const eng::GameObject& point) {
    std::vector<glm::vec3> path;
    if (point.transform().childCount() == 0) return path;
    const eng::Transform* holder = point.transform().child(0);
    for (const eng::GameObject* waypoint : holder->children()) path.push_back(waypoint->transform().position());
    return path;
}

void DroneEnemySpawner::SpawnDrones() {
    // The upper bound is exclusive: a SpawnRange of 3 gives 3, 4 or 5.
    spawnedCount = eng::Random::range(SpawnRange, 2 * SpawnRange);
    Handler* handler = Handler::Instance.get();
    eng::GameObject* player = handler ? handler->PlayerTarget.get() : nullptr;
    eng::GameObject* points = SpawnPoints.get();
    if (!player || !points || !DroneObject) {
        // Each later death report can lead back here, so the flag keeps the warning to one per
        // spawner.
        if (!reportedNoPlayer_) {
            reportedNoPlayer_ = true;
            eng::Log::warning(gameObject().path() + ": DroneEnemySpawner needs the handler's player, SpawnPoints and DroneObject; no wave");
        }
        // With the count at 0 the next report takes it to -1, which still passes the test in
        // CheckSpawning, so the wave is tried again.
        spawnedCount = 0;
        return;
    }
    const std::string pool = poolName();
    if (!eng::ObjectPool::exists(pool) && !eng::ObjectPool::create(pool, DroneObject)) {
        spawnedCount = 0;
        return;
    }
    const glm::vec3 from = player->transform().position();
    int spawned = 0;
    for (const eng::GameObject* point : points->transform().children()) {
        // Points are taken in child order, so when more lie in the band than the wave needs, the
        // later ones stay empty.
        if (spawned >= spawnedCount) break;
        const float d = glm::distance(from, point->transform().position());
        // Both ends are exclusive: with the defaults, a point exactly 20 or 150 units away is
        // passed over.
        if (!(d > minRange && d < maxRange)) continue;
        eng::GameObject* enemy = eng::ObjectPool::spawn(pool, point->transform().position(), glm::quat(1, 0, 0, 0), &gameObject());
        // A failed spawn does not count towards the wave; the next point gets its turn instead.
        if (!enemy) continue;
        ++spawned;
        if (auto* mover = enemy->getComponent<eng::PathMover>()) {
            std::vector<glm::vec3> path = pathOf(*point);
            // A point without waypoints leaves the mover with the path it already has.
            if (!path.empty()) mover->setPath(std::move(path));
        }
    }
    // Too few points in the band: the wave is what could be placed (perhaps none, and then the
    // next reported death tries again).
    spawnedCount = spawned;
}

void DroneEnemySpawner::CheckSpawning() {
    // A wave of 3 goes to 2, 1 and 0, and the third report starts the next wave within this same
    // call.
    --spawnedCount;
    if (spawnedCount <= 0) SpawnDrones();
}

} // namespace game
