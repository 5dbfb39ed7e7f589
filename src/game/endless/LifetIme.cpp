#include "game/endless/LifetIme.h"

namespace game {
RS_REGISTER_COMPONENT(LifetIme)
} // namespace game
