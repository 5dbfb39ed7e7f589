#include "game/core/Helper.h"

namespace game {

CollisionDirection Helper::FindCollisionDirection(glm::vec3 normal) {
    if (normal.z > 0.0f) return CollisionDirection::FRONT;
    if (normal.z < 0.0f) return CollisionDirection::BACK;
    if (normal.x > 0.0f) return CollisionDirection::RIGHT;
    if (normal.x < 0.0f) return CollisionDirection::LEFT;
    return CollisionDirection::NONE;
}

} // namespace game
