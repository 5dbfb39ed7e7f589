/*
 * Fetches the effects record kept as an extension of the current world.
 */
#include "engine/scene3d/ScreenEffects.h"

#include "engine/core/World.h"

namespace eng {

ScreenEffects& ScreenEffects::current() { return World::current().extension<ScreenEffects>(); }

} // namespace eng
