/*
 * Serves effects from a pool per template, keyed by the template's path and created on first use.
 */
#include "game/endless/Effects.h"

#include "engine/kit/ObjectPool.h"

namespace game {

eng::GameObject* SpawnEffect(const eng::Prefab& effect, const glm::vec3& position, double lifetime) {
    if (!effect) return nullptr;
    const std::string pool = "Effects/" + effect.path();
    if (!eng::ObjectPool::exists(pool) && !eng::ObjectPool::create(pool, effect, 2)) return nullptr;
    eng::GameObject* o = eng::ObjectPool::spawn(pool, position);
    // The return is scheduled right away, so a caller must not rely on the pointer after the
    // lifetime.
    if (o) eng::ObjectPool::despawn(o, lifetime);
    return o;
}

} // namespace game
