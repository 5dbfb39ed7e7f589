/*
 * Finds the enemy's brain once in awake, then turns the first matching trigger contact of each
 * arming into either an event or a GiveDamage call on that brain.
 */
#include "game/combat/AIHitBoxDamage.h"

#include "engine/physics/Collider.h"

namespace game {

namespace {
// The brain or one of its kinds (the shooting robots' brain derives from it).
bool isBrain(const eng::TypeInfo* t) {
    for (; t; t = t->base)
        if (t->name == "BaseBehaviour") return true;
    return false;
}
} // namespace

RS_REGISTER_COMPONENT(AIHitBoxDamage)

void AIHitBoxDamage::reflect(eng::Reflector<AIHitBoxDamage>& r) {
    r.field("layerMask", &AIHitBoxDamage::layerMask);
}

void AIHitBoxDamage::awake() {
    // Climbs from this object towards the root, so the nearest brain wins; a Control already set
    // skips the search.
    for (eng::Transform* t = &transform(); t && !Control; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (isBrain(&c->typeInfo())) {
                Control = eng::Ref<eng::Component>(c.get());
                break;
            }
}

void AIHitBoxDamage::onTriggerEnter(eng::Collider& other) {
    if ((layerMask & (1 << other.gameObject().layer())) == 0 || !Attack) return;
    // Disarmed before the event or call, so a handler that arms the box again is not overwritten.
    Attack = false;
    if (IsSpecial) {
        TriggerEnter.invoke();
        return;
    }
    if (eng::Component* brain = Control.get()) brain->callMethod("GiveDamage", eng::json::array({DamageAmount}));
}

} // namespace game
