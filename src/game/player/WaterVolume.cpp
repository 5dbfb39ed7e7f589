/*
 * Sets the robot's Water flag when it enters the trigger and clears it on leaving; the robot's own
 * update acts on it. Colliders whose own object has no TPUserControl are ignored.
 */
#include "game/player/WaterVolume.h"

#include "engine/physics/Collider.h"
#include "game/player/TPUserControl.h"

namespace game {

RS_REGISTER_COMPONENT(WaterVolume)

void WaterVolume::reflect(eng::Reflector<WaterVolume>&) {}

namespace {
TPUserControl* robotOf(eng::Collider& other) { return other.gameObject().getComponent<TPUserControl>(); }
} // namespace

void WaterVolume::onTriggerEnter(eng::Collider& other) {
    if (TPUserControl* robot = robotOf(other)) robot->Water = true;
}

void WaterVolume::onTriggerExit(eng::Collider& other) {
    if (TPUserControl* robot = robotOf(other)) robot->Water = false;
}

} // namespace game
