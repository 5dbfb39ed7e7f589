/*
 * Copies the three gradient colours into the current environment and leaves its other settings
 * alone.
 */
#include "game/core/SkyColours.h"

#include "engine/scene3d/Environment.h"

namespace game {

void SkyColours::apply() const {
    eng::Environment& e = eng::Environment::current();
    e.skyTop = top;
    e.skyHorizon = horizon;
    e.skyBottom = bottom;
}

} // namespace game
