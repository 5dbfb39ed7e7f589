#include "game/enemies/State.h"

// The enumeration has no code of its own; this unit keeps the header compiled on its own.
namespace game {
static_assert(static_cast<int32_t>(State::Dead) == 5, "states are stored by number in content");
} // namespace game
