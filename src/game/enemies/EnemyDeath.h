#pragma once
// What every kind of enemy does at its death besides its own bookkeeping: the explosion left
// where it fell, and the word to the spawner that keeps its kind coming.
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"

namespace game {
class DroneEnemySpawner;
}

namespace game::enemy {

// Copies the explosion template at the enemy's pose and plays its particle bursts.
void explode(const eng::Prefab& effect, const eng::Transform& at);
// One template of the list, chosen uniformly; nothing for an empty list.
void explodeAny(const std::vector<eng::Prefab>& effects, const eng::Transform& at);

// The drone spawner that spawned this enemy (its parent chain holds it), or null.
DroneEnemySpawner* spawnerOf(const eng::GameObject& enemy);

// Calls a method of the named component on the object, if the object carries it. Enemies
// reach the spawners of the handler this way, so a scene without a spawner simply skips it.
void callOn(eng::GameObject* object, const char* component, const char* method);

} // namespace game::enemy
