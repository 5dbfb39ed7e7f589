#include "engine/kit/EffectProjectile.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/kit/ObjectPool.h"
#include "engine/kit/WeaponRules.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

RS_REGISTER_COMPONENT(EffectProjectile)

void EffectProjectile::reflect(Reflector<EffectProjectile>& r) {
    r.field("speed", &EffectProjectile::speed)
        .field("lifetime", &EffectProjectile::lifetime)
        .field("radius", &EffectProjectile::radius)
        .field("mask", &EffectProjectile::mask)
        .field("trailEffect", &EffectProjectile::trailEffect)
        .field("trailInterval", &EffectProjectile::trailInterval)
        .field("endEffect", &EffectProjectile::endEffect);
}

// A pooled or cloned effect starts a fresh flight every time it is switched on.
void EffectProjectile::onEnable() {
    hit_.clear();
    age_ = 0.0f;
    sinceTrail_ = 0.0f;
    done_ = false;
}

void EffectProjectile::fixedUpdate() {
    if (done_) return;
    const float dt = Time::deltaTime();
    const glm::vec3 from = transform().position();
    const glm::vec3 dir = transform().forward();
    const float distance = std::max(0.0f, speed) * dt;
    if (distance > 0.0f) {
        // Gathered first: a rule may destroy or move what it hurts.
        std::vector<Ref<GameObject>> fresh;
        auto note = [&](GameObject* o) {
            if (!o || weapon::isWithin(*o, &gameObject())) return;
            Ref<GameObject> ref(o);
            if (std::find(hit_.begin(), hit_.end(), ref) != hit_.end()) return;
            hit_.push_back(ref);
            fresh.push_back(ref);
        };
        // A cast does not see what its sphere already overlaps where it starts (the blast was
        // spawned inside it, or it touched it exactly at the end of the last step): ask for that.
        if (radius > 0.0f)
            for (Collider* c : Physics::overlapSphere(from, radius, mask, QueryTriggerInteraction::Ignore)) {
                Rigidbody* rb = c->attachedRigidbody();
                note(rb ? &rb->gameObject() : &c->gameObject());
            }
        const auto hits = radius > 0.0f ? Physics::sphereCastAll(from, radius, dir, distance, mask, QueryTriggerInteraction::Ignore)
                                        : Physics::raycastAll(from, dir, distance, mask, QueryTriggerInteraction::Ignore);
        for (const RaycastHit& h : hits) note(weapon::struckObject(h));
        const WeaponRules& rules = weaponRules();
        for (auto& ref : fresh)
            if (GameObject* o = ref.get(); o && o->activeInHierarchy()) rules.effectHit(*this, *o);
        if (done_ || !gameObject().activeInHierarchy()) return;
        transform().setPosition(from + dir * distance);
    }
    age_ += dt;
    if (age_ >= lifetime) finish();
}

void EffectProjectile::update() {
    if (done_ || !trailEffect || !(trailInterval > 0.0f)) return;
    sinceTrail_ += Time::deltaTime();
    if (sinceTrail_ < trailInterval) return;
    sinceTrail_ = 0.0f;
    instantiate(trailEffect, transform().position(), transform().rotation());
}

void EffectProjectile::finish() {
    done_ = true;
    if (endEffect) instantiate(endEffect, transform().position(), transform().rotation());
    ObjectPool::despawn(&gameObject());
}

} // namespace eng
