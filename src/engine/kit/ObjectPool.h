#pragma once
// Object pools by name: a pool keeps inactive copies of one template (a prefab or an object)
// and hands them out instead of building new ones. A spawned object hears the message
// "OnSpawned" (its whole subtree), a returned one "OnDespawned" before it is put away.
#include <string>
#include <string_view>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"

namespace eng {

class ObjectPool {
public:
    // Defines (or redefines) a pool and builds `preload` copies now.
    static bool create(const std::string& name, const Prefab& prefab, int preload = 0);
    static bool create(const std::string& name, GameObject& original, int preload = 0);
    static bool exists(std::string_view name);

    // An active copy at the pose, or null (with one error) for an unknown pool.
    static GameObject* spawn(std::string_view name, const glm::vec3& position, const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                             GameObject* parent = nullptr);
    // Puts the object back after `delay` scaled seconds (at the end of that frame). Objects
    // that no pool made are destroyed instead.
    static void despawn(GameObject* object, double delay = 0.0);
    static bool isSpawned(const GameObject* object);

    static int countInactive(std::string_view name);
    static int countActive(std::string_view name);
};

} // namespace eng
