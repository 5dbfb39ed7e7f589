/*
 * Registers the drone's three components and sends 1000 damage to the shared Handler when the
 * drone touches a trigger tagged Water; without a Handler the contact does nothing.
 */
#include "game/player/DroneMovement.h"

#include "engine/physics/Collider.h"
#include "game/combat/DamagePack.h"
#include "game/player/Handler.h"

namespace game {

RS_REGISTER_COMPONENT(DroneMovement)
RS_REGISTER_COMPONENT(DroneCamera)
RS_REGISTER_COMPONENT(DronePropelers)

void DroneMovement::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().tag() != "Water") return;
    if (Handler* h = Handler::Instance.get()) {
        DamagePack pack;
        pack.Damage = 1000;
        h->TakeDamage(pack);
    }
}

} // namespace game
