/*
 * Lets one contact through per arming, and raises the event if the box is special.
 */
#include "game/combat/HitBoxDamage.h"

#include "engine/physics/Collider.h"

namespace game {

RS_REGISTER_COMPONENT(HitBoxDamage)

void HitBoxDamage::reflect(eng::Reflector<HitBoxDamage>& r) {
    r.field("Attack", &HitBoxDamage::Attack)
        .field("IsSpecial", &HitBoxDamage::IsSpecial)
        .field("Type", &HitBoxDamage::Type)
        .field("TriggerEnter", &HitBoxDamage::TriggerEnter)
        .field("DamageAmount", &HitBoxDamage::DamageAmount)
        .field("LayerNumber", &HitBoxDamage::LayerNumber);
}

void HitBoxDamage::onTriggerEnter(eng::Collider& other) {
    // LayerNumber is a single layer index compared for equality, not a mask: 8 means layer 8.
    if (other.gameObject().layer() != LayerNumber || !Attack) return;
    Attack = false;
    if (IsSpecial) TriggerEnter.invoke();
}

} // namespace game
