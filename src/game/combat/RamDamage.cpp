/*
 * Measures the ground speed of a collision with an object of the target tag, turns it into whole
 * hit points in damageAt, and sends them to that object as a damage message.
 */
#include "game/combat/RamDamage.h"

#include <cmath>

#include "engine/physics/Collision.h"
#include "game/combat/DamageMessages.h"

namespace game {

RS_REGISTER_COMPONENT(RamDamage)

void RamDamage::reflect(eng::Reflector<RamDamage>& r) {
    using T = RamDamage;
    r.field("minSpeed", &T::minSpeed).field("damagePerSpeed", &T::damagePerSpeed).field("targetTag", &T::targetTag);
}

int RamDamage::damageAt(float speed) const {
    if (!std::isfinite(speed) || speed < minSpeed) return 0;
    // With the default values 5 m/s gives 300; capping the product at one million keeps the
    // rounded result within int.
    return static_cast<int>(std::lround(std::fmin(speed * damagePerSpeed, 1.0e6f)));
}

void RamDamage::onCollisionEnter(const eng::Collision& collision) {
    if (!enabled() || !collision.gameObject || !collision.gameObject->compareTag(targetTag)) return;
    // Along the ground only: landing on a robot from a jump is not a ram.
    const glm::vec3 v = collision.relativeVelocity;
    const int hit = damageAt(std::sqrt(v.x * v.x + v.z * v.z));
    if (hit > 0) collision.gameObject->sendMessage(damage::TakeDamage, eng::Payload(DamagePack{hit, {}}));
}

} // namespace game
