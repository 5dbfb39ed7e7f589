/*
 * Counts hit points down and carries out death once: event, then effect, then removal. The dead
 * flag blocks further damage until Revive clears it.
 */
#include "engine/kit/WeaponHealth.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

RS_REGISTER_COMPONENT(WeaponHealth)

void WeaponHealth::reflect(Reflector<WeaponHealth>& r) {
    r.field("maxHitPoints", &WeaponHealth::maxHitPoints)
        .field("destroyOnDeath", &WeaponHealth::destroyOnDeath)
        .field("deathEffect", &WeaponHealth::deathEffect)
        .field("onDeath", &WeaponHealth::onDeath);
    r.method("ApplyDamage", &WeaponHealth::ApplyDamage).method("Revive", &WeaponHealth::Revive);
    r.handler("ApplyDamage", &WeaponHealth::ApplyDamage);
}

// A maximum below 1 is logged and raised to 1, so the object starts alive.
void WeaponHealth::awake() {
    if (maxHitPoints < 1) {
        Log::error(gameObject().path() + ": WeaponHealth.maxHitPoints must be at least 1");
        maxHitPoints = 1;
    }
    hitPoints_ = maxHitPoints;
}

void WeaponHealth::Revive() {
    hitPoints_ = std::max(1, maxHitPoints);
    dead_ = false;
    lastAttacker_ = {};
}

void WeaponHealth::applyDamage(int amount, GameObject* attacker) {
    if (dead_ || amount < 1) return;
    // A hit without an attacker clears the former one.
    lastAttacker_ = Ref<GameObject>(attacker);
    // Stops at zero: 50 damage on 30 points leaves 0.
    hitPoints_ = amount >= hitPoints_ ? 0 : hitPoints_ - amount;
    if (hitPoints_ > 0) return;
    // Set before the event, so damage dealt by a handler cannot start a second death.
    dead_ = true;
    onDeath.invoke();
    if (deathEffect) instantiate(deathEffect, transform().position(), transform().rotation());
    if (destroyOnDeath) destroy(&gameObject());
}

} // namespace eng
