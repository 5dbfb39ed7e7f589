#pragma once
// The kind of a hit box: which limb (or weapon) of a robot it sits on. Stored as its number.
#include <cstdint>

namespace game {

enum class ColliderType : int32_t { RightHand = 0, LeftHand = 1, RightKick = 2, LeftKick = 3, Sword = 4, Base = 5 };

} // namespace game
