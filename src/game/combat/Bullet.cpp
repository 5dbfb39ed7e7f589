/*
 * Runs one flight of a pooled bullet: OnSpawned starts the lifetime timer, a collision or the
 * timer despawns it, and OnDespawned clears its motion.
 */
#include "game/combat/Bullet.h"

#include "engine/kit/ObjectPool.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/BulletPool.h"
#include "game/combat/DamageMessages.h"

namespace game {

RS_REGISTER_COMPONENT(Bullet)

void Bullet::reflect(eng::Reflector<Bullet>& r) {
    r.field("ImpactEffect", &Bullet::ImpactEffect)
        .field("TargetLayer", &Bullet::TargetLayer)
        .field("DamageAmount", &Bullet::DamageAmount)
        .field("DestroyTime", &Bullet::DestroyTime);
    r.handler("OnSpawned", &Bullet::OnSpawned).handler("OnDespawned", &Bullet::OnDespawned);
}

void Bullet::OnSpawned() {
    // Drops a timer still running from before, so one flight has one countdown.
    stopAllRoutines();
    startRoutine(Expire());
}

eng::Routine Bullet::Expire() {
    co_await eng::wait(DestroyTime);
    eng::ObjectPool::despawn(&gameObject());
}

void Bullet::OnDespawned() {
    // Angular velocity is cleared too, or the next shot would start with this one's spin.
    if (eng::Rigidbody* rb = getComponent<eng::Rigidbody>()) {
        rb->setVelocity(glm::vec3(0.0f));
        rb->setAngularVelocity(glm::vec3(0.0f));
    }
}

void Bullet::onCollisionEnter(const eng::Collision& collision) {
    // One hit per flight: a step can report several contacts before the bullet is put away.
    if (!gameObject().activeInHierarchy() || !collision.gameObject) return;
    eng::GameObject& other = *collision.gameObject;
    const glm::vec3 at = transform().position();
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
    const int layer = other.layer();
    // The range test keeps the shift defined. A TargetLayer of 256 has only bit 8 set, so only
    // layer 8 takes damage.
    if (layer >= 0 && layer < 32 && (TargetLayer & (1 << layer)) != 0) {
        if (ImpactEffect) vbullet::spawn(ImpactEffect, at, none);
        damage::sendBulletHit(other, DamageAmount);
    } else if (ImpactEffect) {
        eng::instantiate(ImpactEffect, at, none);
    }
    // Runs for hits and misses alike, and lets the active check above reject later contacts.
    eng::ObjectPool::despawn(&gameObject());
}

} // namespace game
