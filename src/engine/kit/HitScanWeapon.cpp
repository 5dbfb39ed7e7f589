/*
 * Resolves a whole shot within one call. fire passes the canFire gate, spends ammunition and sets
 * the next shot time, then walks the ray's hits for the first object that belongs to neither the
 * weapon nor its shooter. The tracer and onFire come before the impact effect and the weapon
 * rules, and a miss still counts as a shot.
 */
#include "engine/kit/HitScanWeapon.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/kit/WeaponRules.h"

namespace eng {

RS_REGISTER_COMPONENT(HitScanWeapon)

void HitScanWeapon::reflect(Reflector<HitScanWeapon>& r) {
    r.field("muzzle", &HitScanWeapon::muzzle)
        .field("range", &HitScanWeapon::range)
        .field("mask", &HitScanWeapon::mask)
        .field("damage", &HitScanWeapon::damage)
        .field("fireRate", &HitScanWeapon::fireRate)
        .field("ammunition", &HitScanWeapon::ammunition)
        .field("owner", &HitScanWeapon::owner)
        .field("tracerEffect", &HitScanWeapon::tracerEffect)
        .field("tracerTime", &HitScanWeapon::tracerTime)
        .field("impactEffect", &HitScanWeapon::impactEffect)
        .field("autoFire", &HitScanWeapon::autoFire)
        .field("onFire", &HitScanWeapon::onFire);
    r.method("Fire", &HitScanWeapon::Fire);
}

GameObject* HitScanWeapon::shooter() const { return owner ? owner.get() : &gameObject(); }

bool HitScanWeapon::canFire() const {
    // Only a count of exactly 0 blocks; negative counts pass as endless. The 1e-9 lets a shot
    // through when rounding leaves the clock a hair short of the due time.
    return enabled() && gameObject().activeInHierarchy() && ammunition != 0 && Time::time() + 1e-9 >= nextShotAt_;
}

bool HitScanWeapon::fire(RaycastHit* hitOut) {
    if (!canFire()) return false;
    if (ammunition > 0) --ammunition;
    // Counted from now rather than from the last due time, so idle time saves up no extra shots.
    // At 8 per second the next is due 0.125 s later.
    if (fireRate > 0.0f) nextShotAt_ = Time::time() + 1.0 / fireRate;

    const Transform& at = muzzle ? muzzle->transform() : transform();
    const glm::vec3 from = at.position();
    const glm::vec3 dir = at.forward();
    const float reach = range > 0.0f ? range : 0.0f;
    RaycastHit struck;
    GameObject* target = nullptr;
    for (const RaycastHit& hit : Physics::raycastAll(from, dir, reach, mask, QueryTriggerInteraction::Ignore)) {
        GameObject* o = weapon::struckObject(hit);
        if (!o || weapon::isWithin(*o, &gameObject()) || weapon::isWithin(*o, shooter())) continue;
        struck = hit;
        target = o;
        break;
    }
    const float length = target ? struck.distance : reach;
    if (tracerEffect && length > 0.0f) {
        // Centred halfway and stretched by the length: for a 20 m ray the tracer sits 10 m out
        // with its z scale multiplied by 20.
        if (GameObject* t = instantiate(tracerEffect, from + dir * (0.5f * length), math::lookRotation(dir))) {
            glm::vec3 s = t->transform().localScale();
            t->transform().setLocalScale({s.x, s.y, s.z * length});
            destroy(t, tracerTime);
        }
    }
    onFire.invoke();
    if (hitOut) *hitOut = struck;
    if (!target) return true;
    if (impactEffect) {
        glm::quat rot(1.0f, 0.0f, 0.0f, 0.0f);
        // Turns the effect's +y onto the surface normal; a near-zero normal cannot be normalised
        // and leaves it unrotated.
        if (glm::length(struck.normal) > 1e-4f) rot = glm::quat(glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(struck.normal));
        instantiate(impactEffect, struck.point, rot);
    }
    weaponRules().hitScanHit(*this, *target, struck);
    return true;
}

void HitScanWeapon::update() {
    if (autoFire) fire();
}

} // namespace eng
