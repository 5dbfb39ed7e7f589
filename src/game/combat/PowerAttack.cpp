/*
 * Sends a power hit to objects on the masked layers as they enter.
 */
#include "game/combat/PowerAttack.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/combat/DamageMessages.h"

namespace game {

RS_REGISTER_COMPONENT(PowerAttack)

void PowerAttack::reflect(eng::Reflector<PowerAttack>& r) { r.field("_Mask", &PowerAttack::_Mask); }

void PowerAttack::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& target = other.gameObject();
    // There is no arming or latch, so each matching entry sends another hit.
    if ((_Mask & (1 << target.layer())) == 0) return;
    eng::Log::debug("enemememememmeeyyy");
    damage::sendPowerHit(target);
}

} // namespace game
