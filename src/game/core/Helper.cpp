/*
 * Classifies a contact normal by fixed axis priority and adds amounts to an int within its range.
 */
#include "game/core/Helper.h"

#include <algorithm>
#include <climits>

namespace game {

CollisionDirection Helper::FindCollisionDirection(glm::vec3 normal) {
    if (normal.z > 0.0f) return CollisionDirection::FRONT;
    if (normal.z < 0.0f) return CollisionDirection::BACK;
    if (normal.x > 0.0f) return CollisionDirection::RIGHT;
    if (normal.x < 0.0f) return CollisionDirection::LEFT;
    return CollisionDirection::NONE;
}

int Helper::SaturatingAdd(int value, long long amount) {
    // Cutting amount to twice the int range keeps the 64-bit sum from overflowing: INT_MAX +
    // LLONG_MAX becomes 3 * INT_MAX, then INT_MAX.
    const long long sum = static_cast<long long>(value) + std::clamp(amount, static_cast<long long>(INT_MIN) * 2,
                                                                      static_cast<long long>(INT_MAX) * 2);
    return static_cast<int>(std::clamp(sum, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

} // namespace game
