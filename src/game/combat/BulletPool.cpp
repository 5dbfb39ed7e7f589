/*
 * Maps each bullet or effect template to its own engine pool and spawns from it, creating the pool
 * on first demand.
 */
#include "game/combat/BulletPool.h"

#include "engine/core/Log.h"
#include "engine/kit/ObjectPool.h"

namespace game::vbullet {

std::string poolFor(const eng::Prefab& prefab) { return std::string(PoolName) + "/" + prefab.path(); }

eng::GameObject* spawn(const eng::Prefab& prefab, const glm::vec3& position, const glm::quat& rotation) {
    if (!prefab) {
        eng::Log::error(std::string("Pool \"") + PoolName + "\": nothing to spawn, the template is not set");
        return nullptr;
    }
    const std::string name = poolFor(prefab);
    // Creation runs only when the name is unknown; if it fails, the caller gets null and must
    // check.
    if (!eng::ObjectPool::exists(name) && !eng::ObjectPool::create(name, prefab)) return nullptr;
    return eng::ObjectPool::spawn(name, position, rotation);
}

} // namespace game::vbullet
