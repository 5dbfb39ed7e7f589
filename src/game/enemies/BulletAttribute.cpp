#include "game/enemies/BulletAttribute.h"

#include "engine/kit/ObjectPool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/DamagePack.h"
#include "game/player/Handler.h"

namespace game {

RS_REGISTER_COMPONENT(BulletAttribute)

void BulletAttribute::reflect(eng::Reflector<BulletAttribute>& r) {
    r.field("targetLayerMask", &BulletAttribute::targetLayerMask)
        .field("DestroyTime", &BulletAttribute::DestroyTime)
        .field("HitEffect", &BulletAttribute::HitEffect);
    r.handler("OnSpawned", &BulletAttribute::OnSpawned).handler("OnDespawned", &BulletAttribute::OnDespawned);
}

void BulletAttribute::OnSpawned() {
    spent_ = false;
    // A bullet back from its pool shows its body again and not the last hit's effect.
    if (transform().childCount() > 0) transform().child(0)->gameObject().setActive(true);
    if (eng::GameObject* fx = HitEffect.get(); fx && fx != &gameObject()) fx->setActive(false);
    stopAllRoutines();
    startRoutine(GoAfter(kLifetime));
}

void BulletAttribute::OnDespawned() {
    if (auto* body = getComponent<eng::Rigidbody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
}

void BulletAttribute::start() {
    if (!eng::ObjectPool::isSpawned(&gameObject())) startRoutine(GoAfter(kLifetime));
}

eng::Routine BulletAttribute::GoAfter(double seconds) {
    co_await eng::wait(seconds);
    eng::ObjectPool::despawn(&gameObject());
}

void BulletAttribute::onTriggerEnter(eng::Collider& other) {
    if (spent_) return;
    const bool target = (targetLayerMask & (1 << other.gameObject().layer())) != 0;
    // Trigger volumes (coin rings, zones) are no things a bullet can hit: it flies on through.
    if (!target && other.isTrigger()) return;
    spent_ = true;
    if (!target) {
        eng::ObjectPool::despawn(&gameObject());
        return;
    }
    // Every bullet costs the player the same, whoever fired it.
    if (Handler* handler = Handler::Instance.get()) handler->TakeDamage(DamagePack{1, {}});
    if (eng::GameObject* fx = HitEffect.get()) fx->setActive(true);
    if (auto* body = getComponent<eng::Rigidbody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
    if (transform().childCount() > 0) transform().child(0)->gameObject().setActive(false);
    // Its life still runs: whichever ends first, the fade or the life, takes it away.
    startRoutine(GoAfter(DestroyTime));
}

} // namespace game
