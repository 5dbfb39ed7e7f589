#pragma once
#include "game/core/Enums.h"

#include <glm/vec3.hpp>

namespace game {

class Helper {
public:
    // The side of a contact from its normal: z decides FRONT/BACK first, then x decides
    // RIGHT/LEFT; y is ignored, so TOP and BOTTOM never come back. A zero (or NaN) z and x
    // give NONE.
    static CollisionDirection FindCollisionDirection(glm::vec3 normal);

    // value + amount, held at the ends of int instead of wrapping: a balance or a counter that
    // overflowed would be saved, hash and all, as a negative number.
    static int SaturatingAdd(int value, long long amount);
};

} // namespace game
