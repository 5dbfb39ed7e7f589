/*
 * Registers the component; its flag and getter are inline in the header.
 */
#include "game/player/WaterInteractible.h"

namespace game {
RS_REGISTER_COMPONENT(WaterInteractible)
} // namespace game
