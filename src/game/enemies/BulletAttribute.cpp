#include "game/enemies/BulletAttribute.h"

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
}

void BulletAttribute::awake() { eng::destroy(&gameObject(), kLifetime); }

void BulletAttribute::onTriggerEnter(eng::Collider& other) {
    if (spent_) return;
    const bool target = (targetLayerMask & (1 << other.gameObject().layer())) != 0;
    // Trigger volumes (coin rings, zones) are no things a bullet can hit: it flies on through.
    if (!target && other.isTrigger()) return;
    spent_ = true;
    if (!target) {
        eng::destroy(&gameObject());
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
    eng::destroy(&gameObject(), DestroyTime);
}

} // namespace game
