#include "game/player/BikePickupTrigger.h"

#include "engine/physics/Collider.h"
#include "game/player/Handler.h"

namespace game {

RS_REGISTER_COMPONENT(BikePickupTrigger)

void BikePickupTrigger::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& entering = other.gameObject();
    if (!entering.compareTag("Player")) return;
    Handler* handler = Handler::Instance.get();
    if (!handler) return;
    // Only the robot on foot (the form that carries the walking character) takes the offer;
    // its colliders may sit on the robot object or on parts below it.
    if (!handler->PlayerRobot || !entering.transform().isChildOf(handler->PlayerRobot->transform())) return;
    handler->ActiveBikePanel();
}

} // namespace game
