#pragma once
// The endless run's effects come from one family of object pools, "Effects", one pool per
// effect template, so that a pickup or a smashed car reuses an effect instead of building one.
#include "engine/core/Document.h"
#include "engine/core/GameObject.h"

namespace game {

// Spawns the effect at the position with no rotation and puts it back after `lifetime`
// seconds; nothing for an empty template.
eng::GameObject* SpawnEffect(const eng::Prefab& effect, const glm::vec3& position, double lifetime = 3.0);

} // namespace game
