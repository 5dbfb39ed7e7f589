/*
 * Polls the character's grounded flag and fires one radial hit per landing. DoRadialDamage is also
 * reflected, and a direct call neither checks nor changes the landing latch.
 */
#include "game/combat/RadialDamage.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/DamageMessages.h"

namespace game {

RS_REGISTER_COMPONENT(RadialDamage)

void RadialDamage::reflect(eng::Reflector<RadialDamage>& r) {
    r.field("_Radius", &RadialDamage::_Radius)
        .field("EnemyMask", &RadialDamage::EnemyMask)
        .field("ExplosionForce", &RadialDamage::ExplosionForce)
        .field("UpwardModifier", &RadialDamage::UpwardModifier)
        .field("DamageAmount", &RadialDamage::DamageAmount);
    r.method("DoRadialDamage", &RadialDamage::DoRadialDamage);
}

void RadialDamage::start() { character = eng::Ref<TPCharacter>(getComponent<TPCharacter>()); }

void RadialDamage::update() {
    const TPCharacter* c = character.get();
    if (!c) return;
    if (c->m_IsGrounded) {
        // Despite its name, canBlast is true once the blast has fired; leaving the ground resets
        // it.
        if (!canBlast) {
            DoRadialDamage();
            canBlast = true;
        }
    } else {
        canBlast = false;
    }
}

void RadialDamage::DoRadialDamage() {
    const glm::vec3 centre = transform().position();
    // Handles, not pointers: a receiver may take colliders away while it is hit.
    std::vector<eng::Ref<eng::Collider>> found;
    // One entry per collider returned, so an object with two colliders in range is handled twice.
    for (eng::Collider* c : eng::Physics::overlapSphere(centre, _Radius, EnemyMask)) found.emplace_back(c);
    for (auto& ref : found) {
        eng::Collider* c = ref.get();
        // Skips a collider that an earlier receiver in this loop destroyed.
        if (!c) continue;
        eng::GameObject& object = c->gameObject();
        // The same centre and radius serve the overlap query and the force, so both cover one
        // sphere.
        if (auto* rb = object.getComponent<eng::Rigidbody>())
            rb->addExplosionForce(ExplosionForce, centre, _Radius, UpwardModifier);
        else
            object.sendMessage(damage::RecieveDamage, eng::Payload(DamageAmount));
    }
}

} // namespace game
