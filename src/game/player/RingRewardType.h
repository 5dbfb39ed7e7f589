#pragma once
// What a ring pays: score toward the kill target, or coins.
#include "engine/core/Reflect.h"

namespace game {

enum class RingRewardType : int {
    Score = 0,
    Coins = 1,
};

} // namespace game

// Rings and scripts pass the type by its number when they call UpdateReward by name.
template <>
struct eng::ArgTraits<game::RingRewardType> {
    static constexpr const char* name = "int";
    static game::RingRewardType get(const json& j) {
        return static_cast<game::RingRewardType>(j.is_number() ? static_cast<int>(j.get<double>()) : 0);
    }
    static bool accepts(const json& j) { return j.is_number_integer(); }
};
