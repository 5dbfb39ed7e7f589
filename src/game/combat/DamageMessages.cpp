/*
 * Delivers one hit as several named messages in a fixed order, watching whether the target
 * survives each one.
 */
#include "game/combat/DamageMessages.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"

namespace game::damage {

void sendMeleeHit(eng::GameObject& target) {
    // A receiver may destroy the target while handling a message, so later sends test this handle
    // first.
    eng::Ref<eng::GameObject> alive(&target);
    target.sendMessage(TakeDamage, eng::Payload(DamagePack{MeleeDamage, {}}));
    if (alive) target.sendMessage(RecieveDamage, eng::Payload(static_cast<float>(MeleeDamage)));
    if (alive) target.sendMessage(ApplyDamage, eng::Payload(DamagePack{MeleeDamage, {}}));
}

void sendPowerHit(eng::GameObject& target) {
    eng::Ref<eng::GameObject> alive(&target);
    target.sendMessage(TakeDamage, eng::Payload(DamagePack{MeleeDamage, {}}));
    if (alive) target.sendMessage(RecieveDamage, eng::Payload(static_cast<float>(MeleeDamage)));
}

void sendBulletHit(eng::GameObject& target, float amount) {
    eng::Ref<eng::GameObject> alive(&target);
    target.sendMessage(RecieveDamage, eng::Payload(amount));
    // Truncated toward zero; amounts beyond the integer range are held at its ends.
    const float t = std::trunc(std::isfinite(amount) ? amount : 0.0f);
    const float lo = static_cast<float>(std::numeric_limits<int>::min());
    // The largest int would round up to 2^31 as a float, and converting that back is undefined. So
    // 12.9 gives 12, -3.7 gives -3, 3e9 gives 2147483520, and NaN or infinity gives 0.
    const float hi = 2147483520.0f; // the largest float below 2^31
    const int whole = static_cast<int>(std::fmax(lo, std::fmin(hi, t)));
    if (alive) target.sendMessage(TakeDamage, eng::Payload(DamagePack{whole, {}}));
}

} // namespace game::damage
