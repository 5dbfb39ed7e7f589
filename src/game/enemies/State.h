#pragma once
// The six states of an enemy robot's brain. Stored as their numbers in content.
#include <cstdint>

namespace game {

enum class State : int32_t { Idle = 0, Rampage = 1, Patrol = 2, Chase = 3, Attack = 4, Dead = 5 };

} // namespace game
