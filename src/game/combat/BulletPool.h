#pragma once
// The pool "VBullet" that the guns draw from: the robot's bullets, the enemy robots' shots and
// the effects they leave.
// An engine pool holds copies of one template, so "VBullet" is a family of pools, one per
// template, named "VBullet/<prefab path>" and made on the first spawn of that template. Every
// pooled object hears "OnSpawned" and "OnDespawned"; eng::ObjectPool::despawn puts any of them
// back (and destroys an object that no pool made).
#include <string>

#include "engine/core/Document.h"
#include "engine/core/GameObject.h"

namespace game::vbullet {

inline constexpr const char* PoolName = "VBullet";

// The engine pool that holds copies of the template.
std::string poolFor(const eng::Prefab& prefab);
// An active copy of the template at the pose, or null (with one error) when no template is set
// or it cannot be built.
eng::GameObject* spawn(const eng::Prefab& prefab, const glm::vec3& position, const glm::quat& rotation);

} // namespace game::vbullet
