#pragma once
// The arena of the enemy tests with what the drones, pursuers, water creatures and spaceships
// need beside it: spawners built in place, enemies from the game's prefabs, and counts of what
// is alive.
#include "EnemyRig.h"
#include "engine/kit/ObjectPool.h"
#include "engine/kit/ProjectileLauncher.h"
#include "game/enemies/DroneEnemySpawner.h"
#include "game/enemies/EnemyHealthManager.h"
#include "game/enemies/FlyingAIPathfinding.h"
#include "game/enemies/SpaceShipEnemySpawner.h"
#include "game/enemies/SpaceShipHeath.h"

namespace game::test {

class EnemyKinds : public EnemyArena {
protected:
    void SetUp() override {
        EnemyArena::SetUp();
        DroneEnemySpawner::instance.reset();
        SpaceShipEnemySpawner::instance.reset();
    }

    // A drone spawner with spawn points at the positions given (player at the origin).
    DroneEnemySpawner* droneSpawner(const std::string& prefab, const std::vector<glm::vec3>& points, float minRange = 20.0f,
                                    float maxRange = 100.0f) {
        eng::GameObject* o = eng::GameObject::create("Spawner");
        eng::GameObject* holder = eng::GameObject::create("SpawnPoints", o);
        for (size_t i = 0; i < points.size(); ++i)
            eng::GameObject::create("Point" + std::to_string(i), holder)->transform().setPosition(points[i]);
        auto* s = o->addComponent<DroneEnemySpawner>();
        s->SpawnPoints = eng::Ref<eng::GameObject>(holder);
        s->DroneObject = eng::Prefab(prefab);
        s->minRange = minRange;
        s->maxRange = maxRange;
        return s;
    }
    // The enemies the spawner has out now (active children other than its spawn points).
    static std::vector<eng::GameObject*> alive(const DroneEnemySpawner& s) {
        std::vector<eng::GameObject*> out;
        for (eng::GameObject* c : s.transform().children())
            if (c->name() != "SpawnPoints" && c->activeSelf()) out.push_back(c);
        return out;
    }
    static int explosions(const eng::World& w) {
        int n = 0;
        for (eng::GameObject* root : w.allRoots())
            if (root->name() == "EnemyExplosion" || root->name() == "RocketExplosion") ++n;
        return n;
    }
};

} // namespace game::test
